// The source and output panes: drives, folder lists, the output path, free
// space, the copy buttons, and activation clearing the sub-folder selection.
#include <QApplication>
#include <QtTest>

#include <filesystem>

#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

// Drives the source and output panes of a started main window and checks that drive box, folder
// list, sub-folder list, path box and free-space label stay in step. Each slot builds its own
// Session, makes its folders before start(), changes a pane through a call, a key or a click, and
// reads the result from the other controls. Where a folder lies on another drive, the drive is set
// before the path. The copy buttons tie the batch list and the two panes together; activation is
// reached by opening and closing the options dialog.
class PanesWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void notReadyDriveLeavesThePaneAlone();
  void subFolderListAndFolderKeys();
  void outputPathIsShortened();
  void freeSpaceLabelFollowsTheDriveOnly();
  void copyButtonsMoveFoldersBetweenPanes();
  void activationClearsSubFolderSelection();
};

void PanesWindowTest::notReadyDriveLeavesThePaneAlone() {
  Session s;
  s.drives.makeFolder("D:\\Work");
  frmMain& w = s.start();
  QVERIFY(w.dlbDriveIn->setDrive(QStringLiteral("D:")));
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("D:\\Work")));
  // Goes through the box's index, as a user's pick does: 1 is d:, 2 is e:. The refused pick has to
  // restore D and also leave D:\Work open, not fall back to the root.
  w.dlbDriveIn->setCurrentIndex(2);  // the user picks e:, which is not ready
  QCOMPARE(w.dlbDriveIn->driveLetter(), 'D');
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("D:\\Work"));

  // The source pane still has D:\Work open, yet the output pane starts at D:\, so a folder opened
  // in one pane does not become the other's starting point.
  w.dlbDriveOut->setCurrentIndex(1);  // d: in the output pane
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\"));  // the drive's current folder
  QVERIFY(w.lblDirOut->text().startsWith(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ (")));
  w.dlbDriveOut->setCurrentIndex(2);
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
}

void PanesWindowTest::subFolderListAndFolderKeys() {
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
  // Index 0 is the first sub-folder of the open folder, here Photos under C:\Data.
  w.dlbDirIn->setListIndex(0);
  QTest::keyClick(w.dlbDirIn, Qt::Key_Return);
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data\\Photos"));
  // Backspace goes by the highlighted row, not the open folder: C:\Data\Photos has a parent, but
  // the root is highlighted, so the path stays.
  w.dlbDirIn->setListIndex(w.dlbDirIn->topIndex());  // C:\ highlighted: nothing above it
  QTest::keyClick(w.dlbDirIn, Qt::Key_Backspace);
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data\\Photos"));

  // A folder that vanished cannot be opened: nothing changes.
  w.dlbDirIn->setListIndex(1);
  // Removed behind the window's back, with the key following at once, so the Winter row is still
  // highlighted when Return tries to open it.
  std::filesystem::remove(s.drives.hostPath("C:\\Data\\Photos\\Winter"));
  QTest::keyClick(w.dlbDirIn, Qt::Key_Return);
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data\\Photos"));

  w.activateWindow();
  // focusWidget() is null while no window of the application is active, so the focus check below
  // needs this wait.
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.dlbDriveIn->setFocus();
  QTest::keyClick(w.dlbDriveIn, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.dlbDirIn));
}

void PanesWindowTest::outputPathIsShortened() {
  Session s;
  s.drives.makeFolder("D:\\A\\B\\C\\Deep");
  frmMain& w = s.start();
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")));
  QVERIFY(w.dlbDirOut->setPath(QStringLiteral("d:\\a\\b\\c\\deep")));
  // The drive, the first folder and the last folder stay, and B\C becomes "...". The lower-case
  // path passed in comes back spelled as on the disk.
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\A\\...\\Deep\\"));
  // The shortened text is for display; code that needs the real folder has to ask outputFolder().
  QCOMPARE(w.outputFolder(), std::string("D:\\A\\B\\C\\Deep"));
  QVERIFY(w.dlbDirOut->setPath(QStringLiteral("D:\\A")));
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\A\\"));
}

void PanesWindowTest::freeSpaceLabelFollowsTheDriveOnly() {
  Session s;
  s.drives.makeFolder("D:\\Out\\Sub");
  frmMain& w = s.start();
  // A marker no pane would write itself: if it is still there, the label was not touched.
  const QString stale = QStringLiteral("stale");
  w.lblDirOut->setText(stale);
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")));
  QVERIFY(w.lblDirOut->text().startsWith(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ")));

  // Opening folders on the same drive rewrites the path, not the label.
  w.lblDirOut->setText(stale);
  QVERIFY(w.dlbDirOut->setPath(QStringLiteral("D:\\Out")));
  // Row 0 is Sub. Opening it by key covers the second way of changing folder, after setPath().
  w.dlbDirOut->setListIndex(0);
  w.dlbDirOut->setFocus();
  QTest::keyClick(w.dlbDirOut, Qt::Key_Return);
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Out\\Sub"));
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\Out\\Sub\\"));
  QCOMPARE(w.lblDirOut->text(), stale);
}

void PanesWindowTest::copyButtonsMoveFoldersBetweenPanes() {
  Session s;
  s.drives.makeFolder("C:\\Data\\Photos");
  s.drives.makeFolder("D:\\Photos");
  s.drives.makeFolder("D:\\Arc");
  frmMain& w = s.start();
  w.DirList_Add(QStringLiteral("C:\\Data\\Photos"));
  w.DirList_Add(QStringLiteral("D:\\Photos"));
  w.ltbDirListIn->setCurrentRow(0);
  w.btnDirCopy->click();
  // The entry's parent is opened, so that the folder itself shows up in the sub-folder list.
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data"));
  QVERIFY(w.lstDirIn->findItems(QStringLiteral("Photos"), Qt::MatchExactly).size() == 1);
  w.ltbDirListIn->setCurrentRow(1);
  w.btnDirCopy->click();
  QCOMPARE(w.dlbDriveIn->driveLetter(), 'D');
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("D:\\"));

  // No current entry: the pane stays.
  w.ltbDirListIn->setCurrentRow(-1);
  w.btnDirCopy->click();
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("D:\\"));

  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("D:\\Arc")));
  // Unlike btnDirCopy, this takes the open folder itself, not its parent, and brings the drive
  // along.
  w.btnDirOutCopy->click();
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Arc"));
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\Arc\\"));

  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("C:")) && w.dlbDirOut->setPath(QStringLiteral("C:\\Data")));
  w.btnDirInCopy->click();
  QCOMPARE(w.dlbDriveIn->driveLetter(), 'C');
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Data"));
}

void PanesWindowTest::activationClearsSubFolderSelection() {
  Session s;
  s.drives.makeFolder("C:\\Data\\One");
  frmMain& w = s.start();
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Data")));
  selectRows(w.lstDirIn, {0});
  // Made after the list was read, so the count tells whether the list was read again.
  s.drives.makeFolder("C:\\Data\\Two");
  w.CancelFlag = -1;
  ModalAnswerer answers;
  // Queued before trigger(), which does not return until the modal dialog is gone. hide() closes
  // it without unloading it, as isLoaded() confirms.
  answers.then([](QWidget* d) { d->hide(); });  // the options dialog, closed with its buttons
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

QTEST_MAIN(PanesWindowTest)
#include "PanesWindowTest.moc"
