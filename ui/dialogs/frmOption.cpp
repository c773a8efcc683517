/*
 * Shows four archive switches as check boxes and writes them into the caller's Settings object
 * when the OK button is pressed. The constructor builds and wires the controls, and Form_Activate
 * loads the current values into the boxes. From then on chk_Click and btnInit_Click mark the
 * dialog as changed and enable OK, and btnOK_Click stores the boxes only if that mark is set.
 * SubDir, Hiddn and Jibun are stored as 1 or 0 but UCase as a -1 or 0 truth value, so it passes
 * through its own pair of converters.
 */
#include "ui/dialogs/frmOption.h"

#include <QCheckBox>
#include <QPushButton>

#include "settings/Settings.h"
#include "ui/controls/Panel.h"

namespace ravolk::ui {
namespace {

// Check state of a 0/1 setting. Anything but 1 shows the box off, as the
// command builder archives sub-folders (and the rest) only for 1.
Qt::CheckState checkFromInt(int16_t value) { return value == 1 ? Qt::Checked : Qt::Unchecked; }
// Gives strictly 0 or 1: a stored 2 shows as off and becomes 0 the next time changed settings are
// accepted.
int16_t intFromCheck(const QCheckBox* box) { return box->checkState() == Qt::Checked ? 1 : 0; }

}  // namespace

frmOption::frmOption(QWidget* parent, Settings& settings, platform::SettingsStore& store)
    : DialogWindow(parent, 10000, store, kOptionWindowKeys), settings_(settings) {
  setWindowTitle(QStringLiteral("Option"));
  makeFixedSize(4860, 2190);

  pnlOption = new Panel(this);
  placeTwips(pnlOption, 0, 0, 4860, 2175);
  chkSubDir = new QCheckBox(pnlOption);
  placeTwips(chkSubDir, 120, 120, 4575, 255);
  chkHiddn = new QCheckBox(QStringLiteral("隠し・システム属性も圧縮する"), pnlOption);
  placeTwips(chkHiddn, 120, 480, 4455, 255);
  chkJibun = new QCheckBox(pnlOption);
  placeTwips(chkJibun, 120, 840, 4575, 255);
  chkUCase = new QCheckBox(QStringLiteral("自動作成するファイル名は大文字"), pnlOption);
  placeTwips(chkUCase, 120, 1200, 4575, 255);
  btnOk = makeButton(pnlOption, QStringLiteral("設定"));
  placeTwips(btnOk, 3600, 1680, 1095, 360);
  btnCancel = makeButton(pnlOption, QStringLiteral("ｷｬﾝｾﾙ"));
  placeTwips(btnCancel, 2400, 1680, 1095, 360);
  btnInit = makeButton(pnlOption, QStringLiteral("初期値"));
  placeTwips(btnInit, 120, 1680, 1095, 375);

  // Tab order: the three upper boxes, the buttons, then the upper-case box.
  setTabOrder(chkSubDir, chkHiddn);
  setTabOrder(chkHiddn, chkJibun);
  setTabOrder(chkJibun, btnOk);
  setTabOrder(btnOk, btnCancel);
  setTabOrder(btnCancel, btnInit);
  setTabOrder(btnInit, chkUCase);

  for (QCheckBox* box : {chkSubDir, chkHiddn, chkJibun, chkUCase})
    connect(box, &QCheckBox::stateChanged, this, [this] { chk_Click(); });
  connect(btnInit, &QPushButton::clicked, this, [this] { btnInit_Click(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOK_Click(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

  Form_Load();
}

// Only -1 counts as true here: -1 gives 1, while 0 and even 1 give 0.
int frmOption::BoolToCheck(int16_t value) { return value == -1 ? 1 : 0; }
// Expects the 0 or 1 of intFromCheck, not a raw Qt state: Qt::Checked is 2 and would give 0.
int16_t frmOption::CheckToBool(int state) { return state == 1 ? -1 : 0; }

void frmOption::Form_Load() {
  const UserFont font = userFont(settings_);
  for (QWidget* w : std::initializer_list<QWidget*>{this, pnlOption, chkJibun, chkSubDir, chkHiddn,
                                                    chkUCase, btnCancel, btnInit, btnOk})
    applyUserFont(w, font);
  restoreGeometryKeys();
  chkSubDir->setText(QStringLiteral("サブフォルダも圧縮する"));
  chkJibun->setText(QStringLiteral("圧縮ファイルに現在のフォルダ名を含む"));
}

void frmOption::Form_Activate() {
  chkSubDir->setCheckState(checkFromInt(settings_.SubDir));
  chkHiddn->setCheckState(checkFromInt(settings_.Hiddn));
  chkJibun->setCheckState(checkFromInt(settings_.Jibun));
  chkUCase->setCheckState(BoolToCheck(settings_.UCase) == 1 ? Qt::Checked : Qt::Unchecked);
  // Has to follow the four setCheckState calls: each one that alters a box fires chk_Click, which
  // would leave the dialog marked as changed with OK enabled.
  SettingChanged = kFalse;
  btnOk->setEnabled(false);
}

void frmOption::chk_Click() {
  SettingChanged = kTrue;
  btnOk->setEnabled(true);
}

void frmOption::btnInit_Click() {
  // Marked directly, because boxes that already hold their defaults emit no stateChanged and
  // chk_Click would then not run.
  SettingChanged = kTrue;
  btnOk->setEnabled(true);
  chkSubDir->setCheckState(Qt::Checked);
  chkHiddn->setCheckState(Qt::Unchecked);
  chkJibun->setCheckState(Qt::Unchecked);
  chkUCase->setCheckState(Qt::Checked);
}

void frmOption::btnOK_Click() {
  if (SettingChanged) {
    settings_.SubDir = intFromCheck(chkSubDir);
    settings_.Hiddn = intFromCheck(chkHiddn);
    settings_.Jibun = intFromCheck(chkJibun);
    settings_.UCase = CheckToBool(intFromCheck(chkUCase)) != 0 ? kTrue : kFalse;
  }
  accept();
}

void frmOption::btnCancel_Click() { reject(); }

}  // namespace ravolk::ui
