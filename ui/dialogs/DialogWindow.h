// What the four dialogs share: a modal window placed in twips, its position
// keys, the help context opened by F1, the keys Enter and Esc as each dialog
// defines them, and the close box, which asks the owner to destroy the dialog.
#pragma once

#include <QDialog>
#include <functional>

#include "settings/WindowKeys.h"
#include "ui/controls/FontRule.h"

class QPushButton;

namespace ravolk {
struct Settings;
}

namespace ravolk::ui {

class DialogWindow : public QDialog {
  Q_OBJECT
 public:
  // The dialog keeps its place (and size, where it is sizable) in `keys`.
  DialogWindow(QWidget* parent, int helpContext, platform::SettingsStore& store,
               const WindowKeys& keys);

  // Each time the dialog is shown (the about box sets its texts only once).
  virtual void Form_Activate() {}
  // After each change of size: the sizable dialogs lay their controls out.
  virtual void Form_Resize() {}
  // When the dialog is destroyed: writes its position keys.
  virtual void Form_QueryUnload();

  int helpContext() const { return helpContext_; }
  void setHelpHandler(std::function<void(int)> handler) { help_ = std::move(handler); }

  // True after the user closed the window with its close box: the owner then
  // destroys it (which saves its position).
  bool closedByCloseBox() const { return closedByCloseBox_; }

  // Client size in twips.
  double clientWidthTwips() const;
  double clientHeightTwips() const;

 protected:
  // Reads the window's position keys and moves (and sizes) the window.
  void restoreGeometryKeys();
  // A dialog the user cannot size, of this client size.
  void makeFixedSize(double widthTwips, double heightTwips);

  // Enter presses the focused button, or else the default button when it is
  // enabled; Esc presses the cancel button. Either may be null.
  void setEnterButton(QPushButton* button) { enterButton_ = button; }
  void setEscapeButton(QPushButton* button) { escapeButton_ = button; }
  // A button of ours: never an implicit default of the dialog.
  QPushButton* makeButton(QWidget* parent, const QString& caption);

  // Places a control by its design geometry in twips (relative to its parent).
  void placeTwips(QWidget* control, double left, double top, double width, double height) const;
  int px(double twips) const;  // horizontal twips -> pixels
  int py(double twips) const;  // vertical twips -> pixels
  double tx(int pixels) const;
  double ty(int pixels) const;
  // A control's length in whole twips, as the resize rules take them.
  int wholeTx(int pixels) const;
  int wholeTy(int pixels) const;

  static UserFont userFont(const Settings& settings);

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int helpContext_;
  platform::SettingsStore& store_;
  const WindowKeys keys_;
  std::function<void(int)> help_;
  QPushButton* enterButton_ = nullptr;
  QPushButton* escapeButton_ = nullptr;
  bool closedByCloseBox_ = false;
};

}  // namespace ravolk::ui
