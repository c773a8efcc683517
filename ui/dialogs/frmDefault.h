// The default folders dialog: the default source and output folders with
// their switches, and the work folder. Settings change only on "設定".
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ravolk::ui {

class DriveList;
class FolderList;
class Panel;

class frmDefault : public DialogWindow {
  Q_OBJECT
 public:
  frmDefault(QWidget* parent, Settings& settings, platform::SettingsStore& store);

  void Form_Activate() override;
  void Form_Resize() override;

  int16_t SettingChanged = 0;

  Panel* pnlDefaultIn;
  QCheckBox* cbxDriveIn;
  QLabel* lblDriveIn;
  DriveList* dlbDriveIn;
  FolderList* dlbDirIn;
  QLineEdit* txbDirInPath;

  Panel* pnlDefaultOut;
  QCheckBox* cbxDriveOut;
  QLabel* lblDriveOut;
  DriveList* dlbDriveOut;
  FolderList* dlbDirOut;
  QLineEdit* txbDirOutPath;

  Panel* pnlDefaultTmp;
  QLabel* lblDriveTmp;
  DriveList* dlbDriveTmp;
  FolderList* dlbDirTmp;
  QLineEdit* txbDirTmpPath;

  Panel* pnlDown;
  QPushButton* btnOk;
  QPushButton* btnCancel;

 private:
  // One folder pane: its controls are the public members above, which the
  // pane's builder and handlers reach through these references.
  struct Pane {
    Panel*& panel;
    QCheckBox*& check;  // stays null for the temporary pane
    QLabel*& label;
    DriveList*& drive;
    FolderList*& folder;
    QLineEdit*& text;
    QString caption;       // the label's fixed text
    bool showsFreeSpace;   // the label ends in the drive's free space
  };

  void Form_Load();
  void buildPane(Pane& pane, bool withCheck, int labelLeft, int labelWidth, int labelTop);
  void loadPane(Pane& pane, const std::string& folder, bool& replaced);
  void setPaneEnabled(Pane& pane, bool enabled);
  void setFreeSpaceLabel(Pane& pane);
  void markChanged();

  void cbxDrive_Click(Pane& pane);
  void dlbDrive_Change(Pane& pane);
  void dlbDir_Change(Pane& pane);
  void dlbDir_KeyPress(Pane& pane, int keyAscii);
  void dlbDrive_KeyPress(Pane& pane, int keyAscii);
  void btnOK_Click();
  void btnCancel_Click();

  static QString displayForm(const QString& folder);

  Settings& settings_;
  QCheckBox* noCheck_ = nullptr;  // the temporary pane's missing switch
  Pane in_;
  Pane out_;
  Pane tmp_;
};

}  // namespace ravolk::ui
