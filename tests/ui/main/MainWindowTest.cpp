// The main window driven as a user drives it: start-up, panes, the batch
// list, batch runs, job-list files, the log's export, fonts and shutdown.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/basRavolk.h"
#include "platform/DriveMap.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TempDrives.h"
#include "tests/support/TempSettingsHome.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/controls/FontDialog.h"
#include "ui/controls/MenuBarRows.h"
#include "ui/controls/Panel.h"
#include "ui/controls/PictureButton.h"
#include "ui/controls/Twips.h"
#include "ui/controls/WindowGeometry.h"
#include "ui/dialogs/HelpViewer.h"
#include "ui/main/QtTranslations.h"
#include "ui/main/frmMain.h"

using namespace ravolk;
using namespace ravolk::ui;
using ravolk::test::ModalAnswerer;
using ravolk::test::TempDrives;
using ravolk::test::TempSettingsHome;

namespace {

// Messages are compared as whole strings, so character widths matter: the job question writes its
// word for file in half-width katakana, the log question in full-width. The two are therefore
// separate constants and cannot be merged.
const QString kLimitMessage = QStringLiteral("連続で実行できるファイル数は最大１０００までです。");
const QString kJobOverwrite = QStringLiteral("ﾌｧｲﾙが存在しています。上書きしてよろしいですか。");
const QString kLogOverwrite = QStringLiteral("ファイルが存在しています。上書きしてよろしいですか。");

bool realLibraryBuilt() {
  return std::filesystem::exists(std::string(RAVOLK_BUILD_BIN_DIR) + "/libunlha32.so");
}

// RAVOLK_SYSTEM_DIR for one test: the build's bin folder (the real archiver
// library) or an empty folder (no library).
class SystemDir {
 public:
  // empty_ is already constructed when this body runs, so its path can be used. setenv copies the
  // string, so the temporary UTF-8 bytes need to last just to the end of that call.
  explicit SystemDir(bool withLibrary) {
    if (const char* old = std::getenv("RAVOLK_SYSTEM_DIR")) saved_ = old;
    ::setenv("RAVOLK_SYSTEM_DIR", withLibrary ? RAVOLK_BUILD_BIN_DIR : empty_.path().toUtf8().constData(), 1);
  }
  // An unset variable and one set to an empty text are told apart: saved_ holds a value for the
  // second and none for the first.
  ~SystemDir() {
    if (saved_) ::setenv("RAVOLK_SYSTEM_DIR", saved_->c_str(), 1);
    else ::unsetenv("RAVOLK_SYSTEM_DIR");
  }

 private:
  QTemporaryDir empty_;
  std::optional<std::string> saved_;
};

// One program start: its own drives, settings home and module state.
struct Session {
  explicit Session(bool withLibrary = false) : system(withLibrary) {}
  // The order of these members matters. Drives, settings home and system folder exist before the
  // store and the window are made, and destruction runs in reverse, so the window goes first while
  // the store it was given still exists.
  TempDrives drives;
  TempSettingsHome home;
  SystemDir system;
  platform::IniSettingsStore store;
  std::unique_ptr<frmMain> window;

  // May be called again in one test to play a restart. The module is one object for the whole
  // process, so its settings and job name go back to defaults first; earlier settings that a
  // second window shows have come through the store. The new window is built before the old one is
  // destroyed, and references to the old one are invalid afterwards.
  frmMain& start(const std::string& commandLine = {}) {
    basRavolk& module = basRavolk::instance();
    module.Settings = Settings{};
    module.JobFileName.clear();
    window = std::make_unique<frmMain>(store, module);
    window->Form_Load(commandLine);
    return *window;
  }
  // An absent key reads as the marker text given here, which lets a test tell a missing entry from
  // one with a value such as 0.
  std::string read(const char* key) { return store.read(kSettingsApplication, kSettingsSection, key, "<none>"); }

  // The run tests' set-up: output pane at D:\Arc (made here), source pane at
  // C:\Src, and every sub-folder of C:\Src added to the batch list.
  bool queueSourceFolders(frmMain& w) {
    // The caller must have made C:\Src beforehand, because just the output folder is made here. A
    // false result from a pane returns before anything is queued.
    drives.makeFolder("D:\\Arc");
    if (!w.dlbDriveOut->setDrive(QStringLiteral("D:")) || !w.dlbDirOut->setPath(QStringLiteral("D:\\Arc")))
      return false;
    if (!w.dlbDirIn->setPath(QStringLiteral("C:\\Src"))) return false;
    w.btnAllAdd->click();
    return true;
  }
};

QStringList texts(const QListWidget* list) {
  QStringList result;
  for (int i = 0; i < list->count(); ++i) result << list->item(i)->text();
  return result;
}

// Replaces the selection. Rows count from 0 and must exist, since item() gives null for one out of
// range.
void selectRows(QListWidget* list, std::initializer_list<int> rows) {
  list->clearSelection();
  for (int row : rows) list->item(row)->setSelected(true);
}

// Binary mode keeps CR LF pairs as they are. A file that cannot be opened gives an empty string,
// the same as an empty file.
std::string hostFileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A file dialog answered with a host path (or cancelled with an empty one).
std::function<void(QWidget*)> fileDialogAnswer(const QString& hostPath, QStringList* seenFilters = nullptr,
                                               QString* seenSuffix = nullptr) {
  // The path is copied into the handler, but the two out-pointers are copied as pointers: the
  // variables behind them must live until the dialog has been answered. A failed QVERIFY in here
  // leaves just this lambda, not the test.
  return [=](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    QVERIFY(dialog);
    if (seenFilters) *seenFilters = dialog->nameFilters();
    if (seenSuffix) *seenSuffix = dialog->defaultSuffix();
    if (hostPath.isEmpty()) {
      dialog->reject();
      return;
    }
    // The full name typed into the dialog's name field, as a user may.
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The field is found by the object name it has in Qt's own dialog; a platform's native dialog
    // would not be answered this way.
    QVERIFY(nameField);
    // The preset name is selected in the file list; typing replaces it.
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) view->clearSelection();
    nameField->setText(hostPath);
    // accept() is protected in QFileDialog, so the slot is called by name; the dialog then runs
    // its own checks on the typed name.
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, in one process. They share the
// module object, so a slot begins from a fresh Session and reset settings and does not rely on
// what an earlier one left behind.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void controlsCaptionsAndMenus();
  void firstStartWithEmptySettings();
  void uninstallSwitch_data();
  void uninstallSwitch();

  void notReadyDriveLeavesThePaneAlone();
  void subFolderListAndFolderKeys();
  void outputPathIsShortened();
  void freeSpaceLabelFollowsTheDriveOnly();
  void copyButtonsMoveFoldersBetweenPanes();

  void addingRefusesDuplicatesAndClearsSelection();
  void limitOf1000Entries();
  void removingEntries();
  void buttonCheckFollowsTheList();

  void batchRunWithoutLibrary();
  void batchRunWithRealLibrary();
  void cancelAfterFolderK();
  void closeDuringRunFinishesTheFolderAndSaves();

  void jobListSaveAndOpenRoundTrip();
  void cancelledDialogsKeepTheJobFile();
  void logCopyToClipboard();
  void logSave();

  void commandLineFolders();
  void commandLineJobFile();
  void closeAndRestartRestoresPanesGeometryAndOptions();

  void fontMenu();
  void layoutFollowsTheClientArea();
  void activationClearsSubFolderSelection();
  void helpMenuAndF1();
  void standardTextsInJapanese();
};

// --- controls, captions, start-up ----------------------------------------------

void MainWindowTest::controlsCaptionsAndMenus() {
  Session s;
  frmMain& w = s.start();
  QCOMPARE(w.windowTitle(), QStringLiteral("Ravolk for Win32"));
  QCOMPARE(w.btnOk->text(), QStringLiteral("圧縮開始"));
  QCOMPARE(w.btnCancel->text(), QStringLiteral("圧縮中断"));
  QCOMPARE(w.lblDirIn->text(), QStringLiteral("圧縮ﾌｫﾙﾀﾞ"));
  // Just the start is compared, because the caption can go on with the drive's free space.
  QVERIFY(w.lblDirOut->text().startsWith(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ")));
  QVERIFY(w.txbDirOutPath->isReadOnly());
  QCOMPARE(w.lstDirIn->selectionMode(), QAbstractItemView::ExtendedSelection);
  QCOMPARE(w.ltbDirListIn->selectionMode(), QAbstractItemView::ExtendedSelection);
  QCOMPARE(w.lstExec->selectionMode(), QAbstractItemView::SingleSelection);
  for (PictureButton* b : {w.btnOneAdd, w.btnAllAdd, w.btnOneDel, w.btnAllDel, w.btnDirCopy,
                           w.btnDirOutCopy, w.btnDirInCopy}) {
    QVERIFY(b->text().isEmpty());
  }
  QCOMPARE(w.btnOneAdd->picture(), Picture::ChevronDown);
  QCOMPARE(w.btnAllDel->picture(), Picture::DoubleCross);
  QCOMPARE(w.btnDirInCopy->picture(), Picture::SmallChevronLeft);
  // The two copy buttons sit on the pane they read from: btnDirInCopy is on the right and sets the
  // source pane, btnDirOutCopy is on the left and sets the output pane.
  QCOMPARE(w.btnDirInCopy->parentWidget(), w.pnlMainRight);
  QCOMPARE(w.btnDirOutCopy->parentWidget(), w.pnlMainLeft);

  QStringList bar;
  for (QAction* a : w.menuRows->items()) bar << a->text();
  // The ampersands are part of the comparison, so the access keys are checked along with captions
  // and order.
  QCOMPARE(bar, (QStringList{"E(&x)it", "Fon(&t)", "(&F)ile", "(&L)og", "(&O)ption", "(&D)efault",
                             "M(&k)dir", "(&H)elp", "(&A)bout"}));
  QStringList file, log;
  // Caption and shortcut are joined so that one comparison covers both; nothing after the equals
  // sign means no shortcut, as for the two log items.
  for (QAction* a : w.mnuFile->actions()) file << a->text() + "=" + a->shortcut().toString();
  for (QAction* a : w.mnuLog->actions()) log << a->text() + "=" + a->shortcut().toString();
  QCOMPARE(file, (QStringList{"(&O)pen=Ctrl+O", "(&S)ave=Ctrl+S", "Save(&A)s=Ctrl+A"}));
  QCOMPARE(log, (QStringList{"Log(&C)opy=", "Log(&S)ave="}));

  // Tab order: the controls on the panels that Tab reaches, in focus-chain order.
  QList<QWidget*> order;
  // The focus chain is a ring, so the walk starts at dlbDriveIn and ends on meeting it again.
  QWidget* next = w.dlbDriveIn;
  do {
    // Requires a Panel as direct parent, which leaves out widgets inside a compound control and
    // those outside the panels; they are in the chain too.
    if ((next->focusPolicy() & Qt::TabFocus) && qobject_cast<Panel*>(next->parentWidget())) order << next;
    next = next->nextInFocusChain();
  } while (next != w.dlbDriveIn);
  QCOMPARE(order, (QList<QWidget*>{w.dlbDriveIn, w.dlbDirIn, w.lstDirIn, w.btnOneAdd, w.btnAllAdd,
                                   w.ltbDirListIn, w.dlbDriveOut, w.dlbDirOut, w.lstExec, w.btnOk,
                                   w.btnCancel, w.btnOneDel, w.btnAllDel}));
  for (QWidget* out : std::initializer_list<QWidget*>{w.btnDirCopy, w.btnDirOutCopy, w.btnDirInCopy,
                                                      w.txbDirOutPath, w.lblDirIn, w.lblDirOut}) {
    QVERIFY(!(out->focusPolicy() & Qt::TabFocus));
  }
}

void MainWindowTest::firstStartWithEmptySettings() {
  Session s;
  frmMain& w = s.start();
  // A first start has no saved folders, so both panes are expected at the drive map's current one.
  const QString current = QString::fromStdString(platform::DriveMap::instance().currentDirectory());
  QCOMPARE(w.dlbDirIn->path(), current);
  QCOMPARE(w.dlbDirOut->path(), current);
  QCOMPARE(w.lstExec->count(), 0);
  QVERIFY(!w.btnOk->isEnabled());
  QVERIFY(!w.btnCancel->isEnabled());
  QVERIFY(!w.mnuSave->isEnabled() && !w.mnuSaveAs->isEnabled());
  QVERIFY(w.mnuOpen->isEnabled());
  QVERIFY(w.isVisible());
  // 100, 100 and 5000 x 5000 twips.
  QCOMPARE(w.pos(), QPoint(twipsToPixelsX(&w, 100), twipsToPixelsY(&w, 100)));
  QCOMPARE(w.size(), QSize(twipsToPixelsX(&w, 5000), twipsToPixelsY(&w, 5000)));
  QCOMPARE(basRavolk::instance().JobFileName, std::string());
  // Session's default leaves RAVOLK_SYSTEM_DIR on an empty folder, so no library is found even
  // where the build has one.
  QCOMPARE(basRavolk::instance().Archiver.DllFound, kFalse);
}

// Qt Test calls this before uninstallSwitch and then runs that slot once for each row. The rows
// differ in letter case as well as in the answer, so two runs cover both spellings of the switch.
void MainWindowTest::uninstallSwitch_data() {
  QTest::addColumn<QString>("commandLine");
  QTest::addColumn<bool>("yes");
  QTest::newRow("/u, Yes") << QStringLiteral("/u") << true;
  QTest::newRow("/U, No") << QStringLiteral("/U") << false;
}

void MainWindowTest::uninstallSwitch() {
  QFETCH(QString, commandLine);
  QFETCH(bool, yes);
  Session s;
  // One entry is written beforehand so that a deletion can be seen: after Yes it reads as missing,
  // after No it is still 0.
  s.store.write(kSettingsApplication, kSettingsSection, "SubDir", "0");
  ModalAnswerer answers;
  answers.thenButton(yes ? QMessageBox::Yes : QMessageBox::No);
  basRavolk::instance().Settings = Settings{};
  // The window is made by hand, because Session::start discards the result of Form_Load, which is
  // what counts here. Declared after the Session, it is destroyed before the store it was given.
  frmMain w(s.store, basRavolk::instance());
  QVERIFY(!w.Form_Load(commandLine.toStdString()));
  QVERIFY(!w.isVisible());
  QCOMPARE(answers.texts(), QStringList{QStringLiteral("Ravolkで使用したレジストリを削除します")});
  QCOMPARE(s.read("SubDir"), yes ? std::string("<none>") : std::string("0"));
  QCOMPARE(s.read("Main_Left"), std::string("<none>"));  // nothing written either way
}

// --- panes -------------------------------------------------------------------

void MainWindowTest::notReadyDriveLeavesThePaneAlone() {
  Session s;
  s.drives.makeFolder("D:\\Work");
  frmMain& w = s.start();
  QVERIFY(w.dlbDriveIn->setDrive(QStringLiteral("D:")));
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("D:\\Work")));
  w.dlbDriveIn->setCurrentIndex(2);  // the user picks e:, which is not ready
  // Index 1 is d: and 2 is e:. The choice of e: is taken back, so drive list and folder list still
  // agree on D:.
  QCOMPARE(w.dlbDriveIn->driveLetter(), 'D');
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("D:\\Work"));

  w.dlbDriveOut->setCurrentIndex(1);  // d: in the output pane
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\"));  // the drive's current folder
  // The amount of free space depends on the host, so the comparison stops at the bracket.
  QVERIFY(w.lblDirOut->text().startsWith(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ (")));
  w.dlbDriveOut->setCurrentIndex(2);
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
}

void MainWindowTest::subFolderListAndFolderKeys() {
  Session s;
  s.drives.makeFolder("C:\\Data\\Photos\\Summer");
  s.drives.makeFolder("C:\\Data\\Photos\\Winter");
  s.drives.makeFolder("C:\\Empty");
  frmMain& w = s.start();
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\")));
  QCOMPARE(texts(w.lstDirIn), (QStringList{"Data", "Empty"}));
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Empty")));
  QCOMPARE(w.lstDirIn->count(), 0);

  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Data\\Photos")));
  QCOMPARE(texts(w.lstDirIn), (QStringList{"Summer", "Winter"}));
  w.dlbDirIn->setFocus();
  QTest::keyClick(w.dlbDirIn, Qt::Key_Backspace);  // the folder itself highlighted: its parent
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data"));
  // Index 0 is the first sub-folder, here Photos; topIndex() further on stands for the root of the
  // drive.
  w.dlbDirIn->setListIndex(0);
  QTest::keyClick(w.dlbDirIn, Qt::Key_Return);
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data\\Photos"));
  w.dlbDirIn->setListIndex(w.dlbDirIn->topIndex());  // C:\ highlighted: nothing above it
  QTest::keyClick(w.dlbDirIn, Qt::Key_Backspace);
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data\\Photos"));

  // A folder that vanished cannot be opened: nothing changes.
  w.dlbDirIn->setListIndex(1);
  // Winter was highlighted while it still existed, so Enter acts on an entry whose folder has gone
  // from the disk.
  std::filesystem::remove(s.drives.hostPath("C:\\Data\\Photos\\Winter"));
  QTest::keyClick(w.dlbDirIn, Qt::Key_Return);
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data\\Photos"));

  // focusWidget() is null while no window of the application is active, so the focus check below
  // needs this first.
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.dlbDriveIn->setFocus();
  QTest::keyClick(w.dlbDriveIn, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.dlbDirIn));
}

void MainWindowTest::outputPathIsShortened() {
  Session s;
  s.drives.makeFolder("D:\\A\\B\\C\\Deep");
  frmMain& w = s.start();
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")));
  QVERIFY(w.dlbDirOut->setPath(QStringLiteral("d:\\a\\b\\c\\deep")));
  // Given in lower case, the path comes back as spelled on disk. Of A, B, C and Deep the first and
  // last stay, the middle ones become three dots, and a backslash closes the text.
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\A\\...\\Deep\\"));
  // The shortening is for display: outputFolder() still gives the whole path, without the closing
  // backslash.
  QCOMPARE(w.outputFolder(), std::string("D:\\A\\B\\C\\Deep"));
  QVERIFY(w.dlbDirOut->setPath(QStringLiteral("D:\\A")));
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\A\\"));
}

void MainWindowTest::freeSpaceLabelFollowsTheDriveOnly() {
  Session s;
  s.drives.makeFolder("D:\\Out\\Sub");
  frmMain& w = s.start();
  // A marker text shows whether the label was written: if it is still there afterwards, nothing
  // replaced it.
  const QString stale = QStringLiteral("stale");
  w.lblDirOut->setText(stale);
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")));
  QVERIFY(w.lblDirOut->text().startsWith(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ")));

  // Opening folders on the same drive rewrites the path, not the label.
  w.lblDirOut->setText(stale);
  QVERIFY(w.dlbDirOut->setPath(QStringLiteral("D:\\Out")));
  w.dlbDirOut->setListIndex(0);
  w.dlbDirOut->setFocus();
  QTest::keyClick(w.dlbDirOut, Qt::Key_Return);
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Out\\Sub"));
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\Out\\Sub\\"));
  QCOMPARE(w.lblDirOut->text(), stale);
}

void MainWindowTest::copyButtonsMoveFoldersBetweenPanes() {
  Session s;
  s.drives.makeFolder("C:\\Data\\Photos");
  s.drives.makeFolder("D:\\Photos");
  s.drives.makeFolder("D:\\Arc");
  frmMain& w = s.start();
  w.DirList_Add(QStringLiteral("C:\\Data\\Photos"));
  w.DirList_Add(QStringLiteral("D:\\Photos"));
  w.ltbDirListIn->setCurrentRow(0);
  w.btnDirCopy->click();
  // The pane opens the parent of the entry, so that the entry itself turns up among the
  // sub-folders: C:\Data\Photos opens C:\Data, which lists Photos.
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data"));
  QVERIFY(w.lstDirIn->findItems(QStringLiteral("Photos"), Qt::MatchExactly).size() == 1);
  w.ltbDirListIn->setCurrentRow(1);
  w.btnDirCopy->click();
  // This entry lies on another drive, so the drive list has to switch as well. The parent of
  // D:\Photos is the root, which keeps its backslash.
  QCOMPARE(w.dlbDriveIn->driveLetter(), 'D');
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("D:\\"));

  // No current entry: the pane stays.
  w.ltbDirListIn->setCurrentRow(-1);
  w.btnDirCopy->click();
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("D:\\"));

  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("D:\\Arc")));
  w.btnDirOutCopy->click();
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Arc"));
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\Arc\\"));

  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("C:")) && w.dlbDirOut->setPath(QStringLiteral("C:\\Data")));
  w.btnDirInCopy->click();
  QCOMPARE(w.dlbDriveIn->driveLetter(), 'C');
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data"));
}

// --- batch list --------------------------------------------------------------

void MainWindowTest::addingRefusesDuplicatesAndClearsSelection() {
  Session s;
  s.drives.makeFolder("C:\\WINDOWS");
  s.drives.makeFolder("C:\\data");
  frmMain& w = s.start();
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\")));
  w.btnAllAdd->click();
  // The second click offers the same folders again; entries already listed are refused, so two
  // remain.
  w.btnAllAdd->click();
  // data stands before WINDOWS, so letter case does not count in the sorting; by character codes
  // the capital W would come first.
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\data", "C:\\WINDOWS"}));
  QVERIFY(w.lstDirIn->selectedItems().isEmpty());

  w.btnAllDel->click();
  w.btnOneAdd->click();  // nothing selected: nothing added, Button_Check still runs
  QCOMPARE(w.ltbDirListIn->count(), 0);
  QVERIFY(!w.btnOk->isEnabled());
  selectRows(w.lstDirIn, {1});
  w.btnOneAdd->click();
  QCOMPARE(texts(w.ltbDirListIn), QStringList{"C:\\WINDOWS"});
  QVERIFY(w.lstDirIn->selectedItems().isEmpty());
  QVERIFY(w.btnOk->isEnabled());

  // A sub-folder that vanished meanwhile is passed over without a message.
  std::filesystem::remove(s.drives.hostPath("C:\\data"));
  // No answer is queued, so a dialog that appeared would be recorded as unexpected.
  ModalAnswerer answers;
  w.btnAllAdd->click();
  QCOMPARE(texts(w.ltbDirListIn), QStringList{"C:\\WINDOWS"});
  QVERIFY(answers.unexpected().isEmpty());
}

void MainWindowTest::limitOf1000Entries() {
  Session s;
  for (const char* name : {"N1", "N2", "N3", "N4", "N5"}) s.drives.makeFolder(std::string("C:\\New\\") + name);
  frmMain& w = s.start();
  // 999 invented paths, Old0 to Old998, leave a single free place. DirList_Add does not ask
  // whether a folder exists, so nothing has to be made on disk.
  for (int i = 0; i < 999; ++i) w.DirList_Add(QStringLiteral("C:\\Old%1").arg(i));
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\New")));
  selectRows(w.lstDirIn, {0, 1, 2, 3, 4});
  {
    ModalAnswerer answers;
    // One answer is queued although four of the five folders do not fit: the message comes once
    // for the whole click.
    answers.thenButton(QMessageBox::Ok);
    w.btnOneAdd->click();
    QCOMPARE(answers.texts(), QStringList{kLimitMessage});
    QVERIFY(answers.unexpected().isEmpty());
  }
  QCOMPARE(w.ltbDirListIn->count(), 1000);
  // Folders are taken in list order, so N1 gets index 999, the 1000th place, and N2 to N5 are left
  // out.
  QCOMPARE(w.ltbDirListIn->item(999)->text(), QStringLiteral("C:\\New\\N1"));
  QVERIFY(w.lstDirIn->selectedItems().isEmpty());
  {
    // Full: every add shows the message, even for a folder already listed.
    ModalAnswerer answers;
    answers.thenButton(QMessageBox::Ok);
    selectRows(w.lstDirIn, {0});
    w.btnOneAdd->click();
    QCOMPARE(answers.texts(), QStringList{kLimitMessage});
  }
  QCOMPARE(w.ltbDirListIn->count(), 1000);
}

void MainWindowTest::removingEntries() {
  Session s;
  frmMain& w = s.start();
  for (const char* e : {"C:\\A", "C:\\B", "C:\\C", "C:\\D", "C:\\E"}) w.DirList_Add(QString::fromLatin1(e));
  // Button_Check sets the buttons by the list's contents. A click() on a disabled button does
  // nothing, so this must come before the first removal.
  w.Button_Check();
  // B, C and E go. Row numbers shift as rows are taken out: deleting row 1 and then row 2 from the
  // top would hit B and then D, so the result A, D shows that the shift is dealt with.
  selectRows(w.ltbDirListIn, {1, 2, 4});
  w.btnOneDel->click();
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\A", "C:\\D"}));
  selectRows(w.ltbDirListIn, {0, 1});
  w.btnOneDel->click();
  QCOMPARE(w.ltbDirListIn->count(), 0);
  for (QObject* o : std::initializer_list<QObject*>{w.btnOk, w.btnOneDel, w.btnAllDel}) {
    QVERIFY(!static_cast<QWidget*>(o)->isEnabled());
  }
  QVERIFY(!w.mnuSave->isEnabled() && !w.mnuSaveAs->isEnabled());
}

void MainWindowTest::buttonCheckFollowsTheList() {
  Session s;
  frmMain& w = s.start();
  w.DirList_Add(QStringLiteral("C:\\A"));
  w.DirList_Add(QStringLiteral("C:\\A"));  // equal text: not added
  w.DirList_Add(QStringLiteral("c:\\a"));  // letter case counts
  QCOMPARE(w.ltbDirListIn->count(), 2);
  w.Button_Check();
  QVERIFY(w.btnOk->isEnabled() && w.btnOneDel->isEnabled() && w.btnAllDel->isEnabled());
  QVERIFY(w.mnuSave->isEnabled() && w.mnuSaveAs->isEnabled());
  QVERIFY(w.btnOneAdd->isEnabled() && w.btnAllAdd->isEnabled() && w.btnDirCopy->isEnabled());
  w.btnAllDel->click();
  QVERIFY(!w.btnOk->isEnabled() && !w.mnuSaveAs->isEnabled());
  QVERIFY(w.btnOneAdd->isEnabled());  // not touched
}

// --- batch runs --------------------------------------------------------------

namespace {
// The starting values are the opposite of what a run should show, so a state that was not looked
// at fails the checks; captured tells in addition whether the look took place.
struct RunStateSeen {
  bool captured = false;
  bool ok = true, cancel = false, left = true, right = true, anyMenu = true;
};

// Looks at the window from inside the run's first event processing.
void captureRunState(frmMain& w, RunStateSeen& seen) {
  // A zero timer fires at the next event processing. The click on btnOk starts and finishes the
  // run inside one call, so a timer set just before the click fires within the run. seen is held
  // by reference and must outlive the timer.
  QTimer::singleShot(0, &w, [&w, &seen] {
    seen.captured = true;
    seen.ok = w.btnOk->isEnabled();
    seen.cancel = w.btnCancel->isEnabled();
    seen.left = w.pnlMainLeft->isEnabled();
    seen.right = w.pnlMainRight->isEnabled();
    seen.anyMenu = false;
    for (QAction* a : w.menuRows->items()) seen.anyMenu = seen.anyMenu || a->isEnabled();
  });
}

// Clicks the cancel button (or the close box) as soon as the run log shows
// `line` for the `nth` time; the click is handled at the run's next poll.
void whenLogShows(frmMain& w, const QString& line, int nth, std::function<void()> action) {
  // The counter is shared because the lambda's operator() is const: it can raise the number behind
  // the pointer but could not change an int captured by value.
  auto count = std::make_shared<int>(0);
  QObject::connect(w.lstExec->model(), &QAbstractItemModel::rowsInserted, &w,
                   [&w, line, nth, count, action](const QModelIndex&, int first, int) {
                     if (w.lstExec->item(first)->text() != line) return;
                     // The timer takes the action out of the insertion signal, so the window is
                     // not clicked or closed while its list is still adding a row. Testing for
                     // equality with nth makes it happen once, however many matching lines follow.
                     if (++*count == nth) QTimer::singleShot(0, &w, action);
                   });
}
}  // namespace

void MainWindowTest::batchRunWithoutLibrary() {
  Session s(false);
  s.drives.makeFolder("C:\\Src\\One");
  s.drives.makeFolder("C:\\Src\\Two");
  frmMain& w = s.start();
  QVERIFY(s.queueSourceFolders(w));
  selectRows(w.lstDirIn, {0});
  w.lstExec->addItem(QStringLiteral("old line"));  // a run starts with an empty log

  RunStateSeen seen;
  // Has to be set up before the click, since the click returns after the run is over.
  captureRunState(w, seen);
  ModalAnswerer answers;
  w.btnOk->click();
  QVERIFY(seen.captured);
  // During the run the cancel button is usable; the panes are locked as a whole, so their controls
  // need no separate check.
  QVERIFY(!seen.ok && seen.cancel && !seen.left && !seen.right && !seen.anyMenu);
  // Either folder gives one failure line and the run goes on past the first, ending with the line
  // for a finished run and not the one for a cancelled run.
  QCOMPARE(texts(w.lstExec), (QStringList{"　圧縮できませんでした", "　圧縮できませんでした", "全て終了しました"}));
  QCOMPARE(w.lstExec->currentRow(), 2);  // the newest line highlighted
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\Src\\One", "C:\\Src\\Two"}));
  QVERIFY(w.ltbDirListIn->selectedItems().isEmpty());
  QVERIFY(w.lstDirIn->selectedItems().isEmpty());
  QVERIFY(w.btnOk->isEnabled() && !w.btnCancel->isEnabled());
  QVERIFY(w.pnlMainLeft->isEnabled() && w.pnlMainRight->isEnabled());
  for (QAction* a : w.menuRows->items()) QVERIFY(a->isEnabled());
  QCOMPARE(w.CancelFlag, int16_t(0));
  QVERIFY(answers.unexpected().isEmpty());
}

void MainWindowTest::batchRunWithRealLibrary() {
  if (!realLibraryBuilt()) QSKIP("libunlha32.so is not part of this build");
  Session s(true);
  // The space in Photos 97 checks that the path stays one name on its way into the library, and
  // sub that the archive goes below the first level.
  s.drives.writeFile("C:\\Src\\Photos 97\\a.txt", "hello hello hello hello");
  s.drives.writeFile("C:\\Src\\Photos 97\\sub\\b.txt", std::string(5000, 'b'));
  s.drives.writeFile("C:\\Src\\notes\\c.txt", "c");
  frmMain& w = s.start();
  QCOMPARE(basRavolk::instance().Archiver.DllFound, kTrue);
  QVERIFY(s.queueSourceFolders(w));
  QCOMPARE(w.ltbDirListIn->count(), 2);
  ModalAnswerer answers;
  w.btnOk->click();
  QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join("; ")));
  // If the last line is another one, the failure message shows the whole log and the library's own
  // output, which tell more than a bare comparison.
  QVERIFY2(w.lstExec->item(w.lstExec->count() - 1)->text() == QStringLiteral("全て終了しました"),
           qPrintable(texts(w.lstExec).join(" | ") + " / " + QString::fromStdString(basRavolk::instance().Archiver.outputText())));
  QCOMPARE(w.lstExec->item(0)->text(), QStringLiteral("[ C:\\Src\\notes ]"));
  // A folder leaves the batch list once it has been archived, so a run without failures empties it
  // and btnOk goes off.
  QVERIFY2(w.ltbDirListIn->count() == 0,
           qPrintable(texts(w.lstExec).join(" | ") + " / " +
                      QString::fromStdString(basRavolk::instance().Archiver.outputText())));
  QVERIFY(!w.btnOk->isEnabled());
  // The archive takes the folder's name in capitals with LZH added: notes becomes NOTES.LZH.
  for (const char* name : {"NOTES.LZH", "PHOTOS 97.LZH"}) {
    const std::string bytes = hostFileBytes(s.drives.hostPath(std::string("D:\\Arc\\") + name));
    QVERIFY2(bytes.size() > 22, name);
    QCOMPARE(bytes.substr(2, 3), std::string("-lh"));  // an LZH member header
  }
  const std::string photos = hostFileBytes(s.drives.hostPath("D:\\Arc\\PHOTOS 97.LZH"));
  // File names stand uncompressed in the member headers, so a plain search of the bytes finds one.
  QVERIFY(photos.find("b.txt") != std::string::npos);  // sub-folders too (SubDir 1)
  QVERIFY(w.lblDirOut->text().contains(QStringLiteral("M Free)")));
}

void MainWindowTest::cancelAfterFolderK() {
  const bool real = realLibraryBuilt();
  Session s(real);
  for (const char* name : {"F1", "F2", "F3", "F4", "F5"}) {
    s.drives.writeFile(std::string("C:\\Src\\") + name + "\\x.txt", name);
  }
  frmMain& w = s.start();
  QVERIFY(s.queueSourceFolders(w));
  // Folder 2 (k = 2 counted from 1) is being archived when the user clicks.
  const QString folderLine = real ? QStringLiteral("　圧縮中です") : QStringLiteral("　圧縮できませんでした");
  // folderLine appears once for each folder attempted: the line at the start of archiving with the
  // library, the failure line without it. Its second appearance therefore marks folder 2 in both
  // cases.
  whenLogShows(w, folderLine, 2, [&w] { QTest::mouseClick(w.btnCancel, Qt::LeftButton); });
  w.btnOk->click();
  QCOMPARE(w.lstExec->item(w.lstExec->count() - 1)->text(), QStringLiteral("中断しました"));
  const QStringList log = texts(w.lstExec);
  QCOMPARE(log.count(folderLine), 2);  // folder 3 was never attempted
  if (real) {
    // Cancelling does not break off the folder in progress: F2 ends normally, and the run stops
    // before F3.
    QCOMPARE(log.count(QStringLiteral("　圧縮正常終了しました")), 2);
    QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\Src\\F3", "C:\\Src\\F4", "C:\\Src\\F5"}));
    QVERIFY(!std::filesystem::exists(s.drives.hostPath("D:\\Arc\\F3.LZH")));
  } else {
    // Without the library no folder succeeds, so none of the five leaves the list.
    QCOMPARE(w.ltbDirListIn->count(), 5);
  }
  // The flag is back at 0 after the run, so the next one does not start out cancelled.
  QCOMPARE(w.CancelFlag, int16_t(0));
}

void MainWindowTest::closeDuringRunFinishesTheFolderAndSaves() {
  const bool real = realLibraryBuilt();
  Session s(real);
  for (const char* name : {"F1", "F2", "F3"}) s.drives.writeFile(std::string("C:\\Src\\") + name + "\\x.txt", name);
  frmMain& w = s.start();
  QVERIFY(s.queueSourceFolders(w));
  const QString folderLine = real ? QStringLiteral("　圧縮中です") : QStringLiteral("　圧縮できませんでした");
  // Starts as true, the wrong value, so the check also fails if the close was not tried.
  bool closedDuringRun = true;
  // close() returns false when the window refuses its close event. The reference to the local
  // variable holds because the run, and this action with it, ends before the click on btnOk
  // returns.
  whenLogShows(w, folderLine, 1, [&w, &closedDuringRun] { closedDuringRun = w.close(); });
  w.btnOk->click();
  QVERIFY(!closedDuringRun);  // refused while the folder was being written ...
  QVERIFY(!w.isVisible());    // ... and done once the run had stopped
  QCOMPARE(w.lstExec->item(w.lstExec->count() - 1)->text(), QStringLiteral("中断しました"));
  QCOMPARE(texts(w.lstExec).count(folderLine), 1);
  if (real) {
    QVERIFY(std::filesystem::exists(s.drives.hostPath("D:\\Arc\\F1.LZH")));
    QVERIFY(!std::filesystem::exists(s.drives.hostPath("D:\\Arc\\F2.LZH")));
  }
  // The delayed close saves as an ordinary one does: both panes' folders and the window state are
  // in the store.
  QCOMPARE(s.read("OldDir_Out"), std::string("D:\\Arc"));
  QCOMPARE(s.read("OldDir_In"), std::string("C:\\Src"));
  QVERIFY(s.read("Main_WindowState") != "<none>");
}

// --- files -------------------------------------------------------------------

void MainWindowTest::jobListSaveAndOpenRoundTrip() {
  Session s;
  s.drives.makeFolder("D:\\ARC");
  s.drives.makeFolder("C:\\Jobs");
  frmMain& w = s.start();
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")) && w.dlbDirOut->setPath(QStringLiteral("D:\\ARC")));
  w.DirList_Add(QStringLiteral("C:\\DATA\\A"));
  // A comma in a path: the job file has one entry to a line, so this must come back whole.
  w.DirList_Add(QStringLiteral("C:\\a,b"));
  w.Button_Check();
  const QString jobHost = QString::fromStdString(s.drives.hostPath("C:\\Jobs\\job"));
  {
    // Ctrl+A is Save As even in a list, where it would select everything.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ltbDirListIn->setFocus();
    ModalAnswerer answers;
    answers.then(fileDialogAnswer({}));
    QTest::keyClick(w.ltbDirListIn, Qt::Key_A, Qt::ControlModifier);
    // Nothing pending means that the dialog did open and took its queued answer.
    QCOMPARE(answers.pending(), 0);
    QVERIFY(w.ltbDirListIn->selectedItems().isEmpty());
  }
  {
    // The path field takes no focus from a click, so Ctrl+A stays Save As
    // instead of selecting the field's text.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.ltbDirListIn->setFocus();
    QTest::mouseClick(w.txbDirOutPath, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.ltbDirListIn));
    ModalAnswerer answers;
    answers.then(fileDialogAnswer({}));
    // The key is sent to whatever has the focus, so it would reach the path field if the click had
    // moved the focus there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(answers.pending(), 0);
    QVERIFY(w.txbDirOutPath->selectedText().isEmpty());
  }
  {
    // Save with no current file, cancelled: nothing written.
    ModalAnswerer answers;
    answers.then(fileDialogAnswer({}));
    w.mnuSave->trigger();
    QCOMPARE(basRavolk::instance().JobFileName, std::string());
  }
  {
    ModalAnswerer answers;
    QStringList filters;
    QString suffix;
    answers.then(fileDialogAnswer(jobHost, &filters, &suffix));
    w.mnuSave->trigger();
    QCOMPARE(filters, QStringList{QStringLiteral("RavolkFile(*.RVK) (*.RVK)")});
    QCOMPARE(suffix, QStringLiteral("RVK"));
    QVERIFY(answers.unexpected().isEmpty());
  }
  // The dialog worked on a host path; the module keeps the matching drive path, with RVK added to
  // the typed name.
  QCOMPARE(basRavolk::instance().JobFileName, std::string("C:\\Jobs\\job.RVK"));
  const std::string jobFile = s.drives.hostPath("C:\\Jobs\\job.RVK");
  // The first line is the output folder, the rest are the entries in list order, and the last line
  // ends with CR LF too.
  QCOMPARE(hostFileBytes(jobFile), std::string("D:\\ARC\r\nC:\\DATA\\A\r\nC:\\a,b\r\n"));

  // Saving again asks; No leaves the file as it was.
  w.DirList_Add(QStringLiteral("C:\\More"));
  {
    ModalAnswerer answers;
    answers.thenButton(QMessageBox::No);
    // Save now has a current file, so it goes straight to the overwrite question without a file
    // dialog.
    w.mnuSave->trigger();
    QCOMPARE(answers.texts(), QStringList{kJobOverwrite});
  }
  QCOMPARE(hostFileBytes(jobFile), std::string("D:\\ARC\r\nC:\\DATA\\A\r\nC:\\a,b\r\n"));

  // Open it back into a window showing something else.
  w.btnAllDel->click();
  w.DirList_Add(QStringLiteral("C:\\Other"));
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("C:")) && w.dlbDirOut->setPath(QStringLiteral("C:\\")));
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(jobFile)));
    w.mnuOpen->trigger();
  }
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\ARC"));
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\DATA\\A", "C:\\a,b"}));  // no existence test
  QVERIFY(w.btnOk->isEnabled());

  // A job whose output folder is gone: the list stays, the name is taken.
  s.drives.writeFile("C:\\Jobs\\gone.RVK", "D:\\Gone\r\nC:\\X\r\n");
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Jobs\\gone.RVK"))));
    w.mnuOpen->trigger();
    QVERIFY(answers.unexpected().isEmpty());
  }
  // D:\Gone cannot be opened, and C:\X from the same file is not taken over either; the job's name
  // changes all the same.
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\DATA\\A", "C:\\a,b"}));
  QCOMPARE(basRavolk::instance().JobFileName, std::string("C:\\Jobs\\gone.RVK"));

  // A job of the output folder alone empties the list.
  s.drives.writeFile("C:\\Jobs\\only.RVK", "D:\\ARC\r\n");
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Jobs\\only.RVK"))));
    w.mnuOpen->trigger();
  }
  QCOMPARE(w.ltbDirListIn->count(), 0);
  QVERIFY(!w.btnOk->isEnabled() && !w.mnuSave->isEnabled() && !w.mnuSaveAs->isEnabled());
}

// Cancelling Open or Save As leaves the current job file and the job alone.
void MainWindowTest::cancelledDialogsKeepTheJobFile() {
  Session s;
  s.drives.makeFolder("C:\\Jobs");
  frmMain& w = s.start();
  w.DirList_Add(QStringLiteral("C:\\DATA\\A"));
  w.Button_Check();
  // This file is not made on disk, so its absence at the end of both passes shows that nothing was
  // written.
  const std::string kept = "C:\\Jobs\\kept.RVK";
  for (QAction* item : {w.mnuOpen, w.mnuSaveAs}) {
    basRavolk::instance().JobFileName = kept;
    ModalAnswerer answers;
    answers.then(fileDialogAnswer({}));
    item->trigger();
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(basRavolk::instance().JobFileName, kept);
    QCOMPARE(texts(w.ltbDirListIn), QStringList{QStringLiteral("C:\\DATA\\A")});
    QVERIFY(!std::filesystem::exists(s.drives.hostPath(kept)));
  }
}

void MainWindowTest::logCopyToClipboard() {
  Session s;
  s.drives.makeFolder("C:\\Src\\A");
  frmMain& w = s.start();
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QStringLiteral("earlier"));
  w.mnuLogCopy->trigger();  // empty log: the clipboard is emptied
  QCOMPARE(clipboard->text(), QString());

  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Src")));
  w.btnAllAdd->click();
  w.btnOk->click();  // no library: two lines
  w.mnuLogCopy->trigger();
  // Lines are joined with CR LF, and the last one has it as well.
  QCOMPARE(clipboard->text(), QStringLiteral("　圧縮できませんでした\r\n全て終了しました\r\n"));
  QCOMPARE(w.lstExec->count(), 2);  // the log itself is unchanged
}

void MainWindowTest::logSave() {
  Session s;
  s.drives.makeFolder("C:\\Src\\A");
  s.drives.makeFolder("C:\\Logs");
  frmMain& w = s.start();
  {
    // Empty log: the dialog is shown, nothing is written, nothing asked.
    s.drives.writeFile("C:\\Logs\\old.LOG", "keep");
    ModalAnswerer answers;
    QStringList filters;
    QString suffix;
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Logs\\old.LOG")), &filters, &suffix));
    w.mnuLogSave->trigger();
    QCOMPARE(answers.pending(), 0);
    // The chosen file exists, yet no overwrite question turns up: the empty log is noticed before
    // that, and old.LOG keeps its text.
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(filters, (QStringList{QStringLiteral("LogFile(*.LOG) (*.LOG)"),
                                   QStringLiteral("全てのファイル(*.*) (*)")}));
    QCOMPARE(suffix, QStringLiteral("LOG"));
    QCOMPARE(hostFileBytes(s.drives.hostPath("C:\\Logs\\old.LOG")), std::string("keep"));
  }
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Src")));
  w.btnAllAdd->click();
  w.btnOk->click();
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Logs\\run"))));
    w.mnuLogSave->trigger();
    QVERIFY(answers.unexpected().isEmpty());
  }
  const std::string expected = "\x81\x40\x88\xb3\x8f\x6b\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\r\n"
                               "\x91\x53\x82\xc4\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\r\n";
  QCOMPARE(hostFileBytes(s.drives.hostPath("C:\\Logs\\run.LOG")), expected);  // code page 932
  {
    ModalAnswerer answers;
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\Logs\\old.LOG"))));
    // Two answers in order: the file name, then No to the overwrite question.
    answers.thenButton(QMessageBox::No);
    w.mnuLogSave->trigger();
    QCOMPARE(answers.texts(), QStringList{kLogOverwrite});
    QCOMPARE(hostFileBytes(s.drives.hostPath("C:\\Logs\\old.LOG")), std::string("keep"));
  }
  {
    ModalAnswerer answers;
    // The folder NoSuch is not there, so the file cannot be created and the user gets one message.
    answers.then(fileDialogAnswer(QString::fromStdString(s.drives.hostPath("C:\\NoSuch\\x.LOG"))));
    answers.thenButton(QMessageBox::Ok);
    w.mnuLogSave->trigger();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("セーブできませんでした")});
    QVERIFY(!std::filesystem::exists(s.drives.hostPath("C:\\NoSuch\\x.LOG")));
  }
}

// --- command line and restart ------------------------------------------------

void MainWindowTest::commandLineFolders() {
  Session s;
  s.drives.makeFolder("C:\\Alpha");
  s.drives.makeFolder("C:\\My Files");
  s.drives.makeFolder("D:\\Beta");
  // Taken word by word: c:\alpha becomes C:\Alpha as spelled on disk, quotes hold My Files
  // together, and /U, DATA and C: are passed over. C:\alpha at the end is listed a second time, so
  // the add buttons' duplicate check does not apply here. Among other words, /U does not start the
  // uninstall.
  frmMain& w = s.start("c:\\alpha  \"C:\\my files\" D:\\Beta /U DATA C: C:\\alpha");
  QCOMPARE(texts(w.ltbDirListIn),
           (QStringList{"C:\\Alpha", "C:\\My Files", "D:\\Beta", "C:\\Alpha"}));
  QVERIFY(w.btnOk->isEnabled());
  QCOMPARE(basRavolk::instance().JobFileName, std::string());

  // A second Session while the first still lives. Locals are destroyed in reverse order, so this
  // one puts back the environment it found before the first one does the same.
  Session unclosed;
  unclosed.drives.makeFolder("C:\\Alpha");
  frmMain& w2 = unclosed.start("C:\\Alpha \"C:\\Beta");
  // The quote before C:\Beta is not closed, and that voids the whole command line: even C:\Alpha,
  // which exists and stands before it, is not added.
  QCOMPARE(w2.ltbDirListIn->count(), 0);
  QVERIFY(!w2.btnOk->isEnabled());
}

void MainWindowTest::commandLineJobFile() {
  Session s;
  s.drives.makeFolder("C:\\A");
  s.drives.makeFolder("C:\\B");
  s.drives.makeFolder("D:\\ARC");
  s.drives.writeFile("C:\\JOBS\\x.rvk", "D:\\ARC\r\nC:\\DATA\\One\r\nC:\\DATA\\Two\r\n");
  frmMain& w = s.start("C:\\A C:\\JOBS\\x.rvk C:\\B");
  // The job file wins over the folders around it: C:\A and C:\B exist but are not in the list.
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\DATA\\One", "C:\\DATA\\Two"}));
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\ARC"));
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\ARC\\"));
  // The lower-case extension is recognised, and the file becomes the current job, so Save is
  // available.
  QCOMPARE(basRavolk::instance().JobFileName, std::string("C:\\JOBS\\x.rvk"));
  QVERIFY(w.mnuSave->isEnabled());
}

void MainWindowTest::closeAndRestartRestoresPanesGeometryAndOptions() {
  Session s;
  s.drives.makeFolder("C:\\In\\Here");
  s.drives.makeFolder("D:\\Out");
  {
    frmMain& w = s.start();
    QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\In\\Here")));
    QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")) && w.dlbDirOut->setPath(QStringLiteral("D:\\Out")));
    Settings& settings = basRavolk::instance().Settings;
    settings.Dir_In_Yuko = kFalse;   // open at the last folders
    settings.Dir_Out_Yuko = kFalse;
    settings.SubDir = 0;
    settings.Hiddn = 1;
    // Left, top, width and height in twips, the same four values that the restart has to give
    // back.
    setWindowRectTwips(&w, WindowRect{1500, 1200, 7500, 6000}, kMainWindowKeys);
    w.mnuExit->trigger();
    QVERIFY(!w.isVisible());
  }
  QCOMPARE(s.read("OldDir_In"), std::string("C:\\In\\Here"));
  QCOMPARE(s.read("Main_Left"), std::string("1500"));
  QCOMPARE(s.read("Main_Width"), std::string("7500"));
  QCOMPARE(s.read("Main_Height"), std::string("6000"));
  QCOMPARE(s.read("Main_WindowState"), std::string("0"));
  QCOMPARE(s.read("Lzh_Option"), std::string("u -+"));

  // start() has put the module's settings back to defaults, so the values checked from here on
  // were read from the store.
  frmMain& again = s.start();
  QCOMPARE(again.dlbDirIn->path(), QStringLiteral("C:\\In\\Here"));
  QCOMPARE(again.dlbDirOut->path(), QStringLiteral("D:\\Out"));
  QCOMPARE(again.dlbDriveOut->driveLetter(), 'D');
  QCOMPARE(again.pos(), QPoint(twipsToPixelsX(&again, 1500), twipsToPixelsY(&again, 1200)));
  QCOMPARE(again.size(), QSize(twipsToPixelsX(&again, 7500), twipsToPixelsY(&again, 6000)));
  QCOMPARE(basRavolk::instance().Settings.SubDir, int16_t(0));
  QCOMPARE(basRavolk::instance().Settings.Hiddn, int16_t(1));
  QCOMPARE(basRavolk::instance().Settings.Dir_In_Yuko, kFalse);

  // A saved folder that is gone falls back to the current folder, silently.
  again.close();
  std::filesystem::remove(s.drives.hostPath("D:\\Out"));
  // again refers to a destroyed window after this line, and third likewise after the next start.
  frmMain& third = s.start();
  QCOMPARE(third.dlbDirOut->path(), QString::fromStdString(platform::DriveMap::instance().currentDirectory()));
  QCOMPARE(third.dlbDirIn->path(), QStringLiteral("C:\\In\\Here"));

  // Closed maximised: the next start is maximised again.
  third.setWindowState(Qt::WindowMaximized);
  third.close();
  // The stored state is 0 for a normal window, as read above, and 2 for a maximised one.
  QCOMPARE(s.read("Main_WindowState"), std::string("2"));
  frmMain& fourth = s.start();
  QCOMPARE(windowStateCode(&fourth), int16_t(2));
}

// --- fonts, layout, activation -------------------------------------------------

void MainWindowTest::fontMenu() {
  Session s;
  QFontComboBox scalable;
  scalable.setFontFilters(QFontComboBox::ScalableFonts);
  // Takes a scalable font that this machine has, because a name that is not installed would be
  // replaced by another and upset the comparisons.
  const std::string installed = scalable.itemText(0).toStdString();
  frmMain& w = s.start();
  Settings& settings = basRavolk::instance().Settings;
  // Name and size are set to real values so that the dialog, accepted untouched, returns the font
  // it was opened with.
  settings.Font_Name = installed;
  settings.Font_Size = 9;
  {
    ModalAnswerer answers;
    answers.then([](QWidget* d) { d->hide(); });  // the about box, kept loaded
    w.mnuAbout->trigger();
    // The about box serves as a witness: whether it is still loaded tells in the steps below if a
    // font change dropped the dialogs.
    QVERIFY(w.dialogs().isLoaded(DialogId::About));
  }
  {
    // The same font again: no message, and the dialogs stay loaded.
    ModalAnswerer answers;
    answers.then([](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
    w.mnuFont->trigger();
    QCOMPARE(answers.pending(), 0);
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join("; ")));
    QCOMPARE(settings.Font_Name, installed);
    QCOMPARE(settings.Font_Size, int16_t(9));
    QVERIFY(w.dialogs().isLoaded(DialogId::About));
  }
  {
    ModalAnswerer answers;
    answers.then([](QWidget* d) {
      d->findChild<QCheckBox*>(QStringLiteral("italic"))->setChecked(true);
      static_cast<QDialog*>(d)->accept();
    });
    // The second answer is for the message that follows an actual change.
    answers.thenButton(QMessageBox::Ok);
    const bool italicBefore = w.lstExec->font().italic();
    w.mnuFont->trigger();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("メインフォームのフォントは次回より変更します。")});
    QCOMPARE(settings.Font_Italic, kTrue);
    QCOMPARE(w.lstExec->font().italic(), italicBefore);  // the open window keeps its font
    QVERIFY(!w.dialogs().isLoaded(DialogId::About));    // loaded afresh, in the new font
  }
  {
    ModalAnswerer answers;
    answers.then([](QWidget* d) {
      d->findChild<QCheckBox*>(QStringLiteral("bold"))->setChecked(true);
      static_cast<QDialog*>(d)->reject();
    });
    w.mnuFont->trigger();  // cancelled: nothing changes, no message
    QCOMPARE(answers.pending(), 0);
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(settings.Font_Bold, kFalse);
  }
  w.close();
  QCOMPARE(s.read("Font_Italic"), std::string("True"));
  QCOMPARE(s.read("Font_Name"), installed);
  // Next start: the new font is the window's and its controls'.
  frmMain& again = s.start();
  // w is invalid since the second start. Two lists, a button and a label stand for the window's
  // other controls.
  for (QWidget* c : std::initializer_list<QWidget*>{again.lstExec, again.btnOk, again.dlbDirIn, again.lblDirOut}) {
    QVERIFY(c->font().italic());
    QCOMPARE(c->font().pointSize(), 9);
    QCOMPARE(c->font().families().value(0), QString::fromStdString(installed));
  }
}

void MainWindowTest::layoutFollowsTheClientArea() {
  Session s;
  frmMain& w = s.start();
  w.setWindowState(Qt::WindowNoState);
  QWidget* client = w.centralWidget();
  // The height outside the client area, such as the menu rows; it is added so that the client area
  // itself gets 5175 twips.
  const int extra = w.height() - client->height();
  w.resize(twipsToPixelsX(&w, 6075), twipsToPixelsY(&w, 5175) + extra);
  // Lets the resize arrive, since the controls are placed in answer to it.
  QCoreApplication::processEvents();
  QCOMPARE(client->width(), twipsToPixelsX(&w, 6075));
  // Half of 6075 is 3037.5, cut to 3037. The controls inside leave 120 free on either side: 3037 -
  // 240 = 2797.
  QCOMPARE(w.pnlMainLeft->width(), twipsToPixelsX(&w, 3037));
  QCOMPARE(w.pnlMainRight->x(), w.pnlMainLeft->width());
  QCOMPARE(w.pnlMainLeft->y(), w.pnlMainDown->height());
  QCOMPARE(w.pnlMainLeft->height(), client->height() - w.pnlMainDown->height());
  QCOMPARE(w.dlbDirIn->width(), twipsToPixelsX(&w, 2797));
  QCOMPARE(w.lstExec->width(), twipsToPixelsX(&w, 2797));
  // 4755 twips: the button is 1200 wide and ends 120 before the right edge.
  QCOMPARE(w.btnCancel->x(), twipsToPixelsX(&w, 6075 - 120 - 1200));
  QCOMPARE(w.btnOk->pos(), QPoint(twipsToPixelsX(&w, 120), twipsToPixelsY(&w, 120)));
  // The three lists share the left pane's height; the button row sits between.
  QCOMPARE(w.dlbDirIn->height(), w.lstDirIn->height());
  QCOMPARE(w.lstDirIn->height(), w.ltbDirListIn->height());
  QCOMPARE(w.dlbDirOut->height(), w.lstExec->height());
  // bottom() in Qt is the last row inside a rectangle, y + height - 1, so a control placed
  // directly below has a y one larger.
  QVERIFY(w.btnOneAdd->y() >= w.lstDirIn->geometry().bottom());
  QVERIFY(w.ltbDirListIn->y() >= w.btnOneAdd->geometry().bottom());
  QVERIFY(w.ltbDirListIn->geometry().bottom() < w.pnlMainLeft->height());
  QVERIFY(w.lstExec->geometry().bottom() < w.pnlMainRight->height());
  QCOMPARE(w.btnDirCopy->x(), w.btnDirOutCopy->x());
  QCOMPARE(w.btnAllDel->y(), w.btnOneAdd->y());

  // Wider: the panes and the cancel button follow.
  w.resize(w.width() + 150, w.height());
  QCoreApplication::processEvents();
  QCOMPARE(w.btnCancel->geometry().right() + 1, client->width() - twipsToPixelsX(&w, 120));
  QVERIFY(w.pnlMainLeft->width() > twipsToPixelsX(&w, 3037));

  // Too small: the places stay as they were.
  // (The menu bar's rows depend on the width, so its height is read again.)
  const QRect before = w.ltbDirListIn->geometry();
  // Leaves 10 pixels for the client area, too little for the panes' rows, so their places are not
  // worked out anew.
  w.resize(w.width(), w.height() - client->height() + 10);
  QCoreApplication::processEvents();
  QCOMPARE(w.ltbDirListIn->geometry().topLeft(), before.topLeft());
}

void MainWindowTest::activationClearsSubFolderSelection() {
  Session s;
  s.drives.makeFolder("C:\\Data\\One");
  frmMain& w = s.start();
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Data")));
  selectRows(w.lstDirIn, {0});
  s.drives.makeFolder("C:\\Data\\Two");
  // Set by hand, so that the 0 checked below must have been put there while the dialog was opened
  // and closed.
  w.CancelFlag = -1;
  ModalAnswerer answers;
  answers.then([](QWidget* d) { d->hide(); });  // the options dialog, closed with its buttons
  // Closing the options dialog brings the user back to the main window, and that return clears the
  // selection and the flag.
  w.mnuOption->trigger();
  QVERIFY(answers.unexpected().isEmpty());
  QVERIFY(w.dialogs().isLoaded(DialogId::Option));
  QVERIFY(w.lstDirIn->selectedItems().isEmpty());
  QCOMPARE(w.CancelFlag, int16_t(0));
  QCOMPARE(w.lstDirIn->count(), 1);  // the folder list itself is re-read by Path_Check only
  w.Path_Check();
  w.Form_Activate();
  QCOMPARE(texts(w.lstDirIn), (QStringList{"One", "Two"}));
}

void MainWindowTest::helpMenuAndF1() {
  Session s;
  frmMain& w = s.start();
  w.dialogs().setHelpFile(std::string(RAVOLK_BUILD_BIN_DIR) + "/RAVOLK.HLP");
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.ltbDirListIn->setFocus();
  QTest::keyClick(w.ltbDirListIn, Qt::Key_F1);  // the window's topic
  // One viewer serves the whole test: later requests change its topic and do not replace the
  // window, so the pointer stays good.
  auto* viewer = qobject_cast<HelpViewer*>(w.dialogs().helpWindow());
  QVERIFY(viewer && viewer->isVisible());
  QCOMPARE(viewer->currentTopic(), 5000);

  QMenuBar* firstRow = w.menuRows->rows().first();
  firstRow->setActiveAction(w.mnuFont);  // a highlighted menu item: its topic
  // The key goes to the menu row; with an item highlighted, its topic is shown instead of the
  // window's 5000.
  QTest::keyClick(firstRow, Qt::Key_F1);
  QCOMPARE(viewer->currentTopic(), 7000);
  firstRow->setActiveAction(nullptr);

  w.mnuHelp->trigger();  // the contents
  QCOMPARE(viewer->currentTopic(), -1);
}

void MainWindowTest::standardTextsInJapanese() {
  const QString before = QCoreApplication::translate("QPlatformTheme", "&Yes");
  // Translators installed on the application stay until removed, so a slot added after this one
  // would see Japanese standard texts.
  QVERIFY(QtTranslations_Install(*QCoreApplication::instance()));
  const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
  // contains() leaves room for an access key that the translation may add to the word.
  QVERIFY2(yes != before && yes.contains(QStringLiteral("はい")), qPrintable(yes));
  QVERIFY(QCoreApplication::translate("QFileDialog", "Open") != QStringLiteral("Open"));
}

// Supplies main() with an application object for widgets. The .moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
