// The archive options dialog: the four check boxes behind SubDir, Hiddn,
// Jibun and UCase. Settings change only when "設定" is pressed.
#pragma once

#include <cstdint>

#include "ui/dialogs/DialogWindow.h"

class QCheckBox;
class QPushButton;

namespace ravolk::ui {

class Panel;

class frmOption : public DialogWindow {
  Q_OBJECT
 public:
  frmOption(QWidget* parent, Settings& settings, platform::SettingsStore& store);

  void Form_Activate() override;

  static int BoolToCheck(int16_t value);
  static int16_t CheckToBool(int state);

  int16_t SettingChanged = 0;

  Panel* pnlOption;
  QCheckBox* chkSubDir;
  QCheckBox* chkHiddn;
  QCheckBox* chkJibun;
  QCheckBox* chkUCase;
  QPushButton* btnOk;
  QPushButton* btnCancel;
  QPushButton* btnInit;

 private:
  void Form_Load();
  void chk_Click();  // one behaviour for all four check boxes
  void btnInit_Click();
  void btnOK_Click();
  void btnCancel_Click();

  Settings& settings_;
};

}  // namespace ravolk::ui
