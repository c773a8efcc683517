// The folder panes follow the disk: folders that another program makes or
// removes appear and disappear by themselves, and what the user had
// highlighted, selected and scrolled to stays.
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>

#include "tests/ui/main/MainWindowSession.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

namespace {

// Goes through the rows from top to bottom instead of using selectedItems(), whose order is not
// promised, so the result can be compared with a list in row order.
QStringList selectedTexts(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->isSelected()) out << list->item(i)->text();
  }
  return out;
}

QStringList subFolders(const FolderList* list) {
  QStringList out;
  for (int i = 0; i < list->listCount(); ++i) out << list->list(i);
  return out;
}

}  // namespace

class LivePanesWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void sourcePaneFollowsFoldersKeepingHighlightAndSelection();
  void scrollPositionStays();
  void shownFolderVanishingAndComingBack();
};

void LivePanesWindowTest::sourcePaneFollowsFoldersKeepingHighlightAndSelection() {
  Session s;
  for (const char* name : {"A", "B", "C", "D"}) s.drives.makeFolder(std::string("C:\\Data\\") + name);
  frmMain& w = s.start();
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Data")));
  w.dlbDirIn->setListIndex(2);  // C
  selectRows(w.lstDirIn, {1, 3});  // B and D
  // NoUpdate moves the current row to D without touching the selection; a plain setCurrentRow(3)
  // would drop B and leave D alone selected.
  w.lstDirIn->setCurrentRow(3, QItemSelectionModel::NoUpdate);
  // The spy starts after setPath, so that call's own signal is not counted and a later one would
  // come from the refresh.
  QSignalSpy folderChanges(w.dlbDirIn, &FolderList::changed);

  std::filesystem::remove(s.drives.hostPath("C:\\Data\\A"));
  s.drives.makeFolder("C:\\Data\\Bb");
  s.drives.writeFile("C:\\Data\\notes.txt", "a file is not listed");
  const QStringList expected{"C:\\Data\\B", "C:\\Data\\Bb", "C:\\Data\\C", "C:\\Data\\D"};
  // QTRY_COMPARE keeps the event loop turning until the values match or its time runs out, which
  // lets the pane notice the disk without a refresh call from the test.
  QTRY_COMPARE(subFolders(w.dlbDirIn), expected);
  QCOMPARE(texts(w.lstDirIn), (QStringList{"B", "Bb", "C", "D"}));

  QCOMPARE(w.dlbDirIn->list(w.dlbDirIn->listIndex()), QStringLiteral("C:\\Data\\C"));
  QCOMPARE(w.dlbDirIn->selectedItems().size(), 1);
  // B moved from row 1 to row 0 when A went. A selection kept by the row numbers 1 and 3 would now
  // read Bb and D.
  QCOMPARE(selectedTexts(w.lstDirIn), (QStringList{"B", "D"}));
  QCOMPARE(w.lstDirIn->currentItem()->text(), QStringLiteral("D"));
  QCOMPARE(folderChanges.count(), 0);  // the folder shown did not change

  // The highlighted folder itself vanishes: a neighbour takes the highlight.
  std::filesystem::remove(s.drives.hostPath("C:\\Data\\C"));
  QTRY_COMPARE(w.dlbDirIn->listCount(), 3);
  QVERIFY(w.dlbDirIn->listIndex() >= w.dlbDirIn->topIndex());
  QCOMPARE(w.dlbDirIn->selectedItems().size(), 1);
  QCOMPARE(selectedTexts(w.lstDirIn), (QStringList{"B", "D"}));

  // The output pane follows as well.
  QVERIFY(w.dlbDirOut->setPath(QStringLiteral("C:\\Data")));
  s.drives.makeFolder("C:\\Data\\E");
  // B, Bb, D and the new E: C is gone, so E is the fourth entry, index 3.
  QTRY_COMPARE(w.dlbDirOut->listCount(), 4);
  QCOMPARE(w.dlbDirOut->list(3), QStringLiteral("C:\\Data\\E"));
}

void LivePanesWindowTest::scrollPositionStays() {
  Session s;
  for (int i = 10; i < 70; ++i) s.drives.makeFolder("C:\\Many\\F" + std::to_string(i));
  frmMain& w = s.start();
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Many")));
  // The cast gives both pointers one type, which the braced list needs.
  for (QListWidget* list : {static_cast<QListWidget*>(w.dlbDirIn), w.lstDirIn}) {
    QScrollBar* bar = list->verticalScrollBar();
    QTRY_VERIFY2(bar->maximum() > 20, "the fixture must make both lists scroll");
    bar->setValue(20);
  }
  s.drives.makeFolder("C:\\Many\\F99");
  // 60 folders, F10 to F69, plus F99, which sorts last, so no row above it shifts.
  QTRY_COMPARE(w.lstDirIn->count(), 61);
  QTest::qWait(50);  // the lists lay their rows out again
  QCOMPARE(w.dlbDirIn->verticalScrollBar()->value(), 20);
  QCOMPARE(w.lstDirIn->verticalScrollBar()->value(), 20);
}

void LivePanesWindowTest::shownFolderVanishingAndComingBack() {
  Session s;
  s.drives.makeFolder("D:\\Arc\\Old\\x");
  frmMain& w = s.start();
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")));
  QVERIFY(w.dlbDirOut->setPath(QStringLiteral("D:\\Arc\\Old")));
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("D:\\Arc\\Old")));
  const QString shownPath = w.txbDirOutPath->text();

  // Removes the parent along with the shown folder, so both panes lose the path they stand on and
  // not just an entry in it.
  std::filesystem::remove_all(s.drives.hostPath("D:\\Arc"));
  QTRY_COMPARE(w.dlbDirOut->listCount(), 0);
  QTRY_COMPARE(w.lstDirIn->count(), 0);
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Arc\\Old"));  // still shown, as after a refresh
  QCOMPARE(w.txbDirOutPath->text(), shownPath);

  // It is made again, two levels deep: both panes notice.
  s.drives.makeFolder("D:\\Arc\\Old\\y");
  QTRY_COMPARE(subFolders(w.dlbDirOut), QStringList{"D:\\Arc\\Old\\y"});
  QTRY_COMPARE(texts(w.lstDirIn), QStringList{"y"});
}

QTEST_MAIN(LivePanesWindowTest)
#include "LivePanesWindowTest.moc"
