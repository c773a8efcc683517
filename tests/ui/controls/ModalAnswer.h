// Answers modal boxes and dialogs that a tested call opens with exec():
// a timer waits for QApplication::activeModalWidget() and hands it over.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace ravolk::test {

class ModalAnswerer {
 public:
  // Each modal widget that appears, in order, is given to the next answer.
  void then(std::function<void(QWidget*)> answer) { answers_.push_back(std::move(answer)); }

  // A message box answered with `button`; its text is kept in texts().
  void thenButton(QMessageBox::StandardButton button) {
    then([this, button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) {
        unexpected_ << QStringLiteral("not a message box: ") + w->metaObject()->className();
        w->close();
        return;
      }
      texts_ << box->text();
      titles_ << box->windowTitle();
      icons_ << box->icon();
      box->button(button) ? box->button(button)->click() : box->done(button);
    });
  }

  ModalAnswerer() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }

  const QStringList& texts() const { return texts_; }
  const QStringList& titles() const { return titles_; }
  const QList<QMessageBox::Icon>& icons() const { return icons_; }
  // Modal widgets that came when no answer was left (closed), and misfits.
  const QStringList& unexpected() const { return unexpected_; }
  int pending() const { return static_cast<int>(answers_.size()); }

 private:
  void poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last_) return;
    last_ = modal;
    if (answers_.empty()) {
      unexpected_ << QStringLiteral("unexpected modal: ") + modal->metaObject()->className() +
                         QStringLiteral(" ") + modalText(modal);
      modal->close();
      return;
    }
    auto answer = std::move(answers_.front());
    answers_.erase(answers_.begin());
    answer(modal);
  }
  static QString modalText(QWidget* w) {
    if (auto* box = qobject_cast<QMessageBox*>(w)) return box->text();
    return w->windowTitle();
  }

  QTimer timer_;
  std::vector<std::function<void(QWidget*)>> answers_;
  QPointer<QWidget> last_;
  QStringList texts_, titles_, unexpected_;
  QList<QMessageBox::Icon> icons_;
};

}  // namespace ravolk::test
