// Start-up and shutdown: controls and menus, the first start, the uninstall
// switch, command lines, and what a restart brings back.
#include <QtTest>

#include <filesystem>

#include "engine/basRavolk.h"
#include "platform/DriveMap.h"
#include "settings/SettingsKeys.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"
#include "ui/controls/MenuBarRows.h"
#include "ui/controls/Twips.h"
#include "ui/controls/WindowGeometry.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

// Starts the main window with different settings and command lines, then checks its controls, the
// shared basRavolk instance and the settings store. Most slots go through Session::start(); the
// uninstall slot builds frmMain itself, because there Form_Load() has to return false and no
// window may appear. The restart slot depends on order: leaving a window writes the store, and the
// next start() in the same Session reads it back.
class StartupWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void controlsCaptionsAndMenus();
  void firstStartWithEmptySettings();
  void uninstallSwitch_data();
  void uninstallSwitch();
  void commandLineFolders();
  void commandLineJobFile();
  void closeAndRestartRestoresPanesGeometryAndOptions();
};

void StartupWindowTest::controlsCaptionsAndMenus() {
  Session s;
  frmMain& w = s.start();
  QCOMPARE(w.windowTitle(), QStringLiteral("Ravolk for Win32"));
  QCOMPARE(w.btnOk->text(), QStringLiteral("圧縮開始"));
  QCOMPARE(w.btnCancel->text(), QStringLiteral("圧縮中断"));
  QCOMPARE(w.lblDirIn->text(), QStringLiteral("圧縮ﾌｫﾙﾀﾞ"));
  QVERIFY(w.lblDirOut->text().startsWith(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ")));
  QVERIFY(w.txbDirOutPath->isReadOnly());
  QCOMPARE(w.lstDirIn->selectionMode(), QAbstractItemView::ExtendedSelection);
  QCOMPARE(w.ltbDirListIn->selectionMode(), QAbstractItemView::ExtendedSelection);
  QCOMPARE(w.lstExec->selectionMode(), QAbstractItemView::SingleSelection);
  // These buttons show a picture only; a caption would be drawn along with it.
  for (PictureButton* b : {w.btnOneAdd, w.btnAllAdd, w.btnOneDel, w.btnAllDel, w.btnDirCopy,
                           w.btnDirOutCopy, w.btnDirInCopy}) {
    QVERIFY(b->text().isEmpty());
  }
  QCOMPARE(w.btnOneAdd->picture(), Picture::ChevronDown);
  QCOMPARE(w.btnAllDel->picture(), Picture::DoubleCross);
  QCOMPARE(w.btnDirInCopy->picture(), Picture::SmallChevronLeft);
  // Each of these two buttons sits on the panel it copies from: btnDirInCopy is on the output side
  // and sends that folder to the source pane.
  QCOMPARE(w.btnDirInCopy->parentWidget(), w.pnlMainRight);
  QCOMPARE(w.btnDirOutCopy->parentWidget(), w.pnlMainLeft);

  QStringList bar;
  // The texts are compared with their & marks, so the access keys are pinned as well as the order.
  for (QAction* a : w.menuRows->items()) bar << a->text();
  QCOMPARE(bar, (QStringList{"E(&x)it", "Fon(&t)", "(&F)ile", "(&L)og", "(&O)ption", "(&D)efault",
                             "M(&k)dir", "(&H)elp", "(&A)bout"}));
  // Written as text=shortcut; nothing after the equals sign means the action has no shortcut.
  QStringList file, log;
  for (QAction* a : w.mnuFile->actions()) file << a->text() + "=" + a->shortcut().toString();
  for (QAction* a : w.mnuLog->actions()) log << a->text() + "=" + a->shortcut().toString();
  QCOMPARE(file, (QStringList{"(&O)pen=Ctrl+O", "(&S)ave=Ctrl+S", "Save(&A)s=Ctrl+A"}));
  QCOMPARE(log, (QStringList{"Log(&C)opy=", "Log(&S)ave="}));

  // Tab order: the controls on the panels that Tab reaches, in focus-chain order.
  QList<QWidget*> order;
  QWidget* next = w.dlbDriveIn;
  // The focus chain is a ring, so the walk ends when it is back at dlbDriveIn. The test comes last
  // because the first widget is also the stop mark.
  do {
    // The chain also holds inner widgets such as list viewports; only direct children of a Panel
    // count.
    if ((next->focusPolicy() & Qt::TabFocus) && qobject_cast<Panel*>(next->parentWidget())) order << next;
    next = next->nextInFocusChain();
  } while (next != w.dlbDriveIn);
  // The two delete buttons come last, after btnCancel, not next to the batch list they act on.
  QCOMPARE(order, (QList<QWidget*>{w.dlbDriveIn, w.dlbDirIn, w.lstDirIn, w.btnOneAdd, w.btnAllAdd,
                                   w.ltbDirListIn, w.dlbDriveOut, w.dlbDirOut, w.lstExec, w.btnOk,
                                   w.btnCancel, w.btnOneDel, w.btnAllDel}));
  // The element type is spelled out because the pointers have different classes and no common type
  // could be deduced.
  for (QWidget* out : std::initializer_list<QWidget*>{w.btnDirCopy, w.btnDirOutCopy, w.btnDirInCopy,
                                                      w.txbDirOutPath, w.lblDirIn, w.lblDirOut}) {
    QVERIFY(!(out->focusPolicy() & Qt::TabFocus));
  }
}

void StartupWindowTest::firstStartWithEmptySettings() {
  Session s;
  frmMain& w = s.start();
  // Taken from the drive map, not written out, so the check holds whatever the current folder is.
  const QString current = QString::fromStdString(platform::DriveMap::instance().currentDirectory());
  QCOMPARE(w.dlbDirIn->path(), current);
  QCOMPARE(w.dlbDirOut->path(), current);
  QCOMPARE(w.lstExec->count(), 0);
  // Nothing is in the batch list and no run is going on, so there is nothing to start, cancel or
  // save.
  QVERIFY(!w.btnOk->isEnabled());
  QVERIFY(!w.btnCancel->isEnabled());
  QVERIFY(!w.mnuSave->isEnabled() && !w.mnuSaveAs->isEnabled());
  QVERIFY(w.mnuOpen->isEnabled());
  QVERIFY(w.isVisible());
  // 100, 100 and 5000 x 5000 twips.
  QCOMPARE(w.pos(), QPoint(twipsToPixelsX(&w, 100), twipsToPixelsY(&w, 100)));
  // The pixel size depends on the screen: at 96 dpi a pixel is 15 twips, so 5000 twips are about
  // 333 pixels. Hence the expected value is converted too.
  QCOMPARE(w.size(), QSize(twipsToPixelsX(&w, 5000), twipsToPixelsY(&w, 5000)));
  QCOMPARE(basRavolk::instance().JobFileName, std::string());
  QCOMPARE(basRavolk::instance().Archiver.DllFound, kFalse);
}

void StartupWindowTest::uninstallSwitch_data() {
  // uninstallSwitch() runs once per row. The rows differ in letter case as well as in the answer,
  // so both spellings must bring up the question.
  QTest::addColumn<QString>("commandLine");
  QTest::addColumn<bool>("yes");
  QTest::newRow("/u, Yes") << QStringLiteral("/u") << true;
  QTest::newRow("/U, No") << QStringLiteral("/U") << false;
}

void StartupWindowTest::uninstallSwitch() {
  QFETCH(QString, commandLine);
  QFETCH(bool, yes);
  Session s;
  // Gives the store one value whose removal or survival can be seen afterwards.
  s.store.write(kSettingsApplication, kSettingsSection, "SubDir", "0");
  ModalAnswerer answers;
  answers.thenButton(yes ? QMessageBox::Yes : QMessageBox::No);
  // The instance is shared by all slots and may hold options from an earlier one.
  basRavolk::instance().Settings = Settings{};
  frmMain w(s.store, basRavolk::instance());
  // False for both answers: with the switch given, the program does not go on to a window even
  // after No.
  QVERIFY(!w.Form_Load(commandLine.toStdString()));
  QVERIFY(!w.isVisible());
  QCOMPARE(answers.texts(), QStringList{QStringLiteral("Ravolkで使用したレジストリを削除します")});
  QCOMPARE(s.read("SubDir"), yes ? std::string("<none>") : std::string("0"));
  QCOMPARE(s.read("Main_Left"), std::string("<none>"));  // nothing written either way
}

void StartupWindowTest::commandLineFolders() {
  Session s;
  s.drives.makeFolder("C:\\Alpha");
  s.drives.makeFolder("C:\\My Files");
  s.drives.makeFolder("D:\\Beta");
  // Two blanks count as one separator, and quotes keep "my files" together. /U among other words
  // does not ask about uninstalling, while DATA and the bare C: are skipped. Names take the disk's
  // spelling, and the repeated C:\alpha is listed again, although folders dropped on the list lose
  // their duplicates.
  frmMain& w = s.start("c:\\alpha  \"C:\\my files\" D:\\Beta /U DATA C: C:\\alpha");
  QCOMPARE(texts(w.ltbDirListIn),
           (QStringList{"C:\\Alpha", "C:\\My Files", "D:\\Beta", "C:\\Alpha"}));
  QVERIFY(w.btnOk->isEnabled());
  QCOMPARE(basRavolk::instance().JobFileName, std::string());

  Session unclosed;
  unclosed.drives.makeFolder("C:\\Alpha");
  // The last quote is never closed, which voids the whole line: C:\Alpha exists and stands before
  // the fault, yet is not added.
  frmMain& w2 = unclosed.start("C:\\Alpha \"C:\\Beta");
  QCOMPARE(w2.ltbDirListIn->count(), 0);
  QVERIFY(!w2.btnOk->isEnabled());
}

void StartupWindowTest::commandLineJobFile() {
  Session s;
  s.drives.makeFolder("C:\\A");
  s.drives.makeFolder("C:\\B");
  s.drives.makeFolder("D:\\ARC");
  // The first line is the output folder, the others are batch entries. D:\ARC exists so that the
  // pane can open it; the two entries are not made on the drive and are listed all the same.
  s.drives.writeFile("C:\\JOBS\\x.rvk", "D:\\ARC\r\nC:\\DATA\\One\r\nC:\\DATA\\Two\r\n");
  frmMain& w = s.start("C:\\A C:\\JOBS\\x.rvk C:\\B");
  // The job file wins over the folders named before and after it: C:\A and C:\B both exist but are
  // not listed.
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\DATA\\One", "C:\\DATA\\Two"}));
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\ARC"));
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\ARC\\"));
  QCOMPARE(basRavolk::instance().JobFileName, std::string("C:\\JOBS\\x.rvk"));
  QVERIFY(w.mnuSave->isEnabled());
}

void StartupWindowTest::closeAndRestartRestoresPanesGeometryAndOptions() {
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
    // The default is 1, so a restart that fell back to the defaults would show.
    settings.SubDir = 0;
    settings.Hiddn = 1;
    // Left, top, width and height in twips. All are multiples of 15, so at 96 dpi they are whole
    // pixels (100, 80, 500 and 400) and come back from the window without rounding.
    setWindowRectTwips(&w, WindowRect{1500, 1200, 7500, 6000}, kMainWindowKeys);
    w.mnuExit->trigger();
    QVERIFY(!w.isVisible());
  }
  // The stored text is checked before the restart, which tells a fault in writing from one in
  // reading.
  QCOMPARE(s.read("OldDir_In"), std::string("C:\\In\\Here"));
  QCOMPARE(s.read("Main_Left"), std::string("1500"));
  QCOMPARE(s.read("Main_Width"), std::string("7500"));
  QCOMPARE(s.read("Main_Height"), std::string("6000"));
  QCOMPARE(s.read("Main_WindowState"), std::string("0"));
  QCOMPARE(s.read("Lzh_Option"), std::string("u -+"));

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
  // Removed only after close() has saved D:\Out as the last folder, so the next start finds a path
  // with nothing behind it.
  std::filesystem::remove(s.drives.hostPath("D:\\Out"));
  frmMain& third = s.start();
  QCOMPARE(third.dlbDirOut->path(), QString::fromStdString(platform::DriveMap::instance().currentDirectory()));
  // The missing output folder must not cost the source pane its own saved folder.
  QCOMPARE(third.dlbDirIn->path(), QStringLiteral("C:\\In\\Here"));

  // Closed maximised: the next start is maximised again.
  third.setWindowState(Qt::WindowMaximized);
  third.close();
  // 2 stands for maximised, against the 0 stored for the normal window above.
  QCOMPARE(s.read("Main_WindowState"), std::string("2"));
  frmMain& fourth = s.start();
  QCOMPARE(windowStateCode(&fourth), int16_t(2));
}

QTEST_MAIN(StartupWindowTest)
#include "StartupWindowTest.moc"
