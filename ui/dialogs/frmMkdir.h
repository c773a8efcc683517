// The new-folder dialog: makes one folder inside the main window's output
// folder and moves the output pane into it.
#pragma once

#include <string>

#include "ui/controls/MessageBoxes.h"
#include "ui/dialogs/DialogWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ravolk::ui {

class MainWindowAccess;
class Panel;

class frmMkdir : public DialogWindow {
  Q_OBJECT
 public:
  frmMkdir(QWidget* parent, const Settings& settings, platform::SettingsStore& store,
           MainWindowAccess& main);

  void Form_Activate() override;
  void Form_Resize() override;

  // -1 when the name may be used; 0 after telling the user why not.
  int16_t Name_Check(const QString& name);

  std::string BaseDir;
  int FixedHeight = 0;  // pixels: the client height as loaded

  Panel* pnlMkdirUp;
  QLabel* lblMkdirGen;
  QLabel* lblMkdirGenDir;
  QLabel* lblMkdirName;
  QLineEdit* tbxMkdir;
  Panel* pnlMkdirDown;
  QPushButton* btnCancel;
  QPushButton* btnOk;

 private:
  void Form_Load();
  void tbxMkdir_Change();
  void btnOK_Click();
  void btnCancel_Click();

  const Settings& settings_;
  MainWindowAccess& main_;
  WindowMessages messages_{this};  // boxes in front of this dialog
};

}  // namespace ravolk::ui
