#include "ui/dialogs/DialogWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "settings/Settings.h"
#include "ui/controls/Twips.h"
#include "ui/controls/WindowGeometry.h"

namespace ravolk::ui {

DialogWindow::DialogWindow(QWidget* parent, int helpContext, platform::SettingsStore& store,
                           const WindowKeys& keys)
    : QDialog(parent), helpContext_(helpContext), store_(store), keys_(keys) {
  // Modal to the main window only, so the help viewer beside it takes input.
  setWindowModality(Qt::WindowModal);
  // The design font; the user's font is applied over it when the dialog loads.
  setFont(designFont());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

QPushButton* DialogWindow::makeButton(QWidget* parent, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

int DialogWindow::px(double twips) const { return twipsToPixelsX(this, twips); }
int DialogWindow::py(double twips) const { return twipsToPixelsY(this, twips); }
double DialogWindow::tx(int pixels) const { return pixelsToTwipsX(this, pixels); }
double DialogWindow::ty(int pixels) const { return pixelsToTwipsY(this, pixels); }
int DialogWindow::wholeTx(int pixels) const { return static_cast<int>(roundHalfEven(tx(pixels))); }
int DialogWindow::wholeTy(int pixels) const { return static_cast<int>(roundHalfEven(ty(pixels))); }

void DialogWindow::placeTwips(QWidget* control, double left, double top, double width,
                              double height) const {
  control->setGeometry(px(left), py(top), px(width), py(height));
}

void DialogWindow::makeFixedSize(double widthTwips, double heightTwips) {
  // Only the hints named here: a title and a close box, no minimise or
  // maximise button from the window manager.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(px(widthTwips), py(heightTwips));
}

// Before the dialog is first shown, so the window manager puts its frame at
// the stored corner (a window already on the screen would be moved by its
// client area until the manager has framed it).
void DialogWindow::restoreGeometryKeys() {
  setWindowRectTwips(this, WindowRect_Read(store_, keys_, windowRectTwips(this)), keys_);
}

void DialogWindow::Form_QueryUnload() { WindowRect_Write(store_, keys_, windowRectTwips(this)); }

double DialogWindow::clientWidthTwips() const { return tx(width()); }
double DialogWindow::clientHeightTwips() const { return ty(height()); }

UserFont DialogWindow::userFont(const Settings& settings) {
  return UserFont{QString::fromStdString(settings.Font_Name), settings.Font_Size,
                  settings.Font_Bold != 0, settings.Font_Italic != 0};
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  const bool plain = event->modifiers() == Qt::NoModifier ||
                     (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
  if (!plain) {
    QDialog::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_F1:
      if (help_) help_(helpContext_);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      auto* focused = qobject_cast<QPushButton*>(focusWidget());
      QPushButton* target = focused ? focused : enterButton_;
      if (target && target->isEnabled() && target->isVisible()) target->click();
      return;
    }
    case Qt::Key_Escape:
      if (escapeButton_ && escapeButton_->isEnabled()) escapeButton_->click();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// The program only ever hides its dialogs, so a close is the close box.
void DialogWindow::closeEvent(QCloseEvent* event) {
  closedByCloseBox_ = true;
  QDialog::closeEvent(event);
}

void DialogWindow::showEvent(QShowEvent* event) {
  closedByCloseBox_ = false;
  QDialog::showEvent(event);
}

void DialogWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Form_Resize();
}

}  // namespace ravolk::ui
