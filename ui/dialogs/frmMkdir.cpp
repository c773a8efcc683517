/*
 * Builds a small dialog that asks for a folder name, creates that folder under the main window's
 * output folder and points the main window at it. The constructor makes the controls, wires their
 * signals and ends with Form_Load, which needs them all to exist. Form_Activate captures the base
 * folder and empties the field, typing enables the OK button, and btnOK_Click checks the name,
 * creates the folder and closes. BaseDir is filled in by Form_Activate, so that has to run before
 * OK is pressed.
 */
#include "ui/dialogs/frmMkdir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/PathUtils.h"
#include "platform/FileSystem.h"
#include "settings/Settings.h"
#include "ui/controls/Panel.h"
#include "ui/dialogs/DialogSet.h"
#include "ui/dialogs/MkdirLayout.h"
#include "ui/dialogs/MkdirPath.h"

namespace ravolk::ui {
namespace {

const char* const kBackslashMessage = "フォルダ名には￥は使用できません";
const char* const kCreateFailedMessage = "ﾌｫﾙﾀﾞは作成できませんでした。";

}  // namespace

frmMkdir::frmMkdir(QWidget* parent, const Settings& settings, platform::SettingsStore& store,
                   MainWindowAccess& main)
    : DialogWindow(parent, 12000, store, kMkdirWindowKeys), settings_(settings), main_(main) {
  setWindowTitle(QStringLiteral("Mkdir"));
  resize(px(4575), py(1575));

  pnlMkdirUp = new Panel(this);
  placeTwips(pnlMkdirUp, 0, 0, 4575, 975);
  lblMkdirGen = new QLabel(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾃﾞｨﾚｸﾄﾘ："), pnlMkdirUp);
  placeTwips(lblMkdirGen, 120, 120, 1890, 180);
  lblMkdirGenDir = new QLabel(pnlMkdirUp);
  placeTwips(lblMkdirGenDir, 2400, 120, 1260, 180);
  lblMkdirName = new QLabel(QStringLiteral("作成ﾃﾞｨﾚｸﾄﾘ名："), pnlMkdirUp);
  placeTwips(lblMkdirName, 120, 480, 1350, 180);
  tbxMkdir = new QLineEdit(pnlMkdirUp);
  tbxMkdir->setMaxLength(255);
  placeTwips(tbxMkdir, 2400, 480, 2055, 270);
  QPalette white = tbxMkdir->palette();
  white.setColor(QPalette::Base, Qt::white);
  tbxMkdir->setPalette(white);

  pnlMkdirDown = new Panel(this);
  placeTwips(pnlMkdirDown, 0, 960, 4575, 615);
  btnCancel = makeButton(pnlMkdirDown, QStringLiteral("ｷｬﾝｾﾙ"));
  placeTwips(btnCancel, 2160, 120, 1095, 375);
  btnOk = makeButton(pnlMkdirDown, QStringLiteral("実行"));
  placeTwips(btnOk, 3360, 120, 1095, 375);
  setEnterButton(btnOk);
  setEscapeButton(btnCancel);

  setTabOrder(tbxMkdir, btnCancel);
  setTabOrder(btnCancel, btnOk);

  connect(tbxMkdir, &QLineEdit::textChanged, this, [this] { tbxMkdir_Change(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOK_Click(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

  Form_Load();
}

void frmMkdir::Form_Load() {
  // Taken before restoreGeometryKeys, so that a restored size cannot replace the design height
  // that is pinned below.
  FixedHeight = height();
  const UserFont font = userFont(settings_);
  for (QWidget* w : std::initializer_list<QWidget*>{this, pnlMkdirUp, tbxMkdir, lblMkdirGenDir,
                                                    lblMkdirName, lblMkdirGen, pnlMkdirDown, btnOk,
                                                    btnCancel})
    applyUserFont(w, font);
  restoreGeometryKeys();
  // The height is the design height whatever the user drags.
  setFixedHeight(FixedHeight);
  lblMkdirGen->setText(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ:"));
  lblMkdirName->setText(QStringLiteral("作成ﾌｫﾙﾀﾞ名："));
  lblMkdirGen->adjustSize();
  lblMkdirName->adjustSize();
}

void frmMkdir::Form_Activate() {
  // The long form is kept for building the new path; the label shows the Path_Short form of it.
  BaseDir = Path_Long(main_.outputFolder());
  lblMkdirGenDir->setText(QString::fromStdString(Path_Short(BaseDir)));
  lblMkdirGenDir->adjustSize();
  tbxMkdir->clear();
  tbxMkdir->setFocus();
  // clear() emits textChanged only when there was text to remove, so the button is disabled here
  // for a field that was already empty.
  btnOk->setEnabled(false);
}

void frmMkdir::tbxMkdir_Change() { btnOk->setEnabled(!tbxMkdir->text().isEmpty()); }

int16_t frmMkdir::Name_Check(const QString& name) {
  if (Mkdir_NameUsable(name.toStdString())) return kTrue;
  messages_.message(kBackslashMessage);
  return kFalse;
}

void frmMkdir::btnOK_Click() {
  const QString name = tbxMkdir->text();
  // Name_Check has already told the user why; the dialog stays open and the text is kept for
  // correction.
  if (Name_Check(name) == kFalse) {
    tbxMkdir->setFocus();
    return;
  }
  // With no resolvable output folder there is nowhere to create the folder:
  // refused like any failed creation, rather than made at a drive's root.
  const std::string path = Mkdir_Path(BaseDir, name.toStdString());
  // The empty test comes first, so makeDirectory is not called without a path.
  if (path.empty() || !platform::makeDirectory(path)) {
    messages_.message(kCreateFailedMessage);
  } else {
    main_.setOutputFolder(path);
    main_.Path_Check();
  }
  // Reached after a success and after a failed creation alike; only a refused name leaves the
  // dialog open.
  accept();
}

void frmMkdir::btnCancel_Click() { reject(); }

void frmMkdir::Form_Resize() {
  if (height() != FixedHeight) resize(width(), FixedHeight);
  // The panels follow the client width by their alignment.
  pnlMkdirUp->resize(width(), pnlMkdirUp->height());
  // The top is the window height less the panel's own, which keeps the buttons on the bottom edge:
  // at the design size 1575 - 615 = 960 twips.
  pnlMkdirDown->setGeometry(0, height() - pnlMkdirDown->height(), width(), pnlMkdirDown->height());

  MkdirLayoutInput in;
  in.clientWidth = clientWidthTwips();
  // The label's left edge serves for the name field too, as both are placed at 2400 twips.
  in.nameLeft = wholeTx(lblMkdirGenDir->x());
  in.okWidth = wholeTx(btnOk->width());
  in.okLeft = wholeTx(btnOk->x());
  in.cancelWidth = wholeTx(btnCancel->width());
  const MkdirLayout layout = Mkdir_Layout(in);
  // Mkdir_Layout answers in twips, hence the way back to pixels; an empty optional leaves its
  // control as it is.
  if (layout.nameWidth) tbxMkdir->resize(px(*layout.nameWidth), tbxMkdir->height());
  if (layout.okLeft) btnOk->move(px(*layout.okLeft), btnOk->y());
  if (layout.cancelLeft) btnCancel->move(px(*layout.cancelLeft), btnCancel->y());
}

}  // namespace ravolk::ui
