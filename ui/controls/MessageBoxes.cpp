/*
 * Shows modal boxes and waits in exec() for the answer. The two free functions do the work; the
 * WindowMessages overrides only convert the std::string, read as UTF-8, and add the stored parent.
 */
#include "ui/controls/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace ravolk::ui {

void showMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok,
                  parent);
  box.exec();
}

bool askYesNo(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kProgramTitle), text,
                  QMessageBox::Yes | QMessageBox::No, parent);
  // The program's own captions, whatever the platform's theme would say.
  box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
  box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
  box.setDefaultButton(QMessageBox::Yes);
  // Escape or the close box counts as No, the only button here with a rejecting role.
  return box.exec() == QMessageBox::Yes;
}

void WindowMessages::message(const std::string& text) {
  showMessage(parent_, QString::fromStdString(text));
}

bool WindowMessages::question(const std::string& text) {
  return askYesNo(parent_, QString::fromStdString(text));
}

}  // namespace ravolk::ui
