// Batch runs from the window: without the library, with the real one,
// cancelled after a folder, and closed while running.
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/basRavolk.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"
#include "ui/controls/MenuBarRows.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

namespace {
// The starting values are the opposite of what a run should show, so a field that is never filled
// in fails the test instead of passing it.
struct RunStateSeen {
  bool captured = false;
  bool ok = true, cancel = false, left = true, right = true, anyMenu = true;
};

// Looks at the window from inside the run's first event processing.
void captureRunState(frmMain& w, RunStateSeen& seen) {
  // The zero timer needs an event loop. The test is blocked inside btnOk->click() by then, so it
  // fires when the run itself processes events. Call this before the click, and keep `seen` alive
  // until the run is over, as it is held by reference.
  QTimer::singleShot(0, &w, [&w, &seen] {
    seen.captured = true;
    seen.ok = w.btnOk->isEnabled();
    seen.cancel = w.btnCancel->isEnabled();
    seen.left = w.pnlMainLeft->isEnabled();
    seen.right = w.pnlMainRight->isEnabled();
    // Cleared first because it starts as true; after the loop one enabled menu item is enough to
    // make it true again.
    seen.anyMenu = false;
    for (QAction* a : w.menuRows->items()) seen.anyMenu = seen.anyMenu || a->isEnabled();
  });
}

// Clicks the cancel button (or the close box) as soon as the run log shows
// `line` for the `nth` time; the click is handled at the run's next poll.
void whenLogShows(frmMain& w, const QString& line, int nth, std::function<void()> action) {
  // The counter is shared because the connected lambda outlives this function and has to keep
  // counting between insertions.
  auto count = std::make_shared<int>(0);
  QObject::connect(w.lstExec->model(), &QAbstractItemModel::rowsInserted, &w,
                   [&w, line, nth, count, action](const QModelIndex&, int first, int) {
                     // rowsInserted comes after the row is in the model, so its text can be read
                     // here. Only the first row of an insertion is looked at, which suits a log
                     // that grows a line at a time.
                     if (w.lstExec->item(first)->text() != line) return;
                     // Testing for equality runs the action once, even if the line shows up again
                     // later. The zero timer keeps the action out of the insertion signal and
                     // leaves it to the run's next event processing.
                     if (++*count == nth) QTimer::singleShot(0, &w, action);
                   });
}
}  // namespace

// btnOk->click() returns only when the whole run is over. Whatever has to happen during a run is
// therefore arranged before the click, and the log, the list and the buttons are examined after
// it.
class BatchRunWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void batchRunWithoutLibrary();
  void batchRunWithRealLibrary();
  void cancelAfterFolderK();
  void closeDuringRunFinishesTheFolderAndSaves();
};

void BatchRunWindowTest::batchRunWithoutLibrary() {
  Session s(false);
  s.drives.makeFolder("C:\\Src\\One");
  s.drives.makeFolder("C:\\Src\\Two");
  frmMain& w = s.start();
  QVERIFY(s.queueSourceFolders(w));
  // Selected only so that the check after the run can show that the selection was cleared.
  selectRows(w.lstDirIn, {0});
  w.lstExec->addItem(QStringLiteral("old line"));  // a run starts with an empty log

  RunStateSeen seen;
  captureRunState(w, seen);
  ModalAnswerer answers;
  w.btnOk->click();
  QVERIFY(seen.captured);
  QVERIFY(!seen.ok && seen.cancel && !seen.left && !seen.right && !seen.anyMenu);
  // One failure line for each of the two folders, then the closing line; "old line" is gone.
  // Folders that failed stay in the batch list, as the check below shows.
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

void BatchRunWindowTest::batchRunWithRealLibrary() {
  // QSKIP leaves the slot at once, so it stands before the session that asks for the real library.
  if (!realLibraryBuilt()) QSKIP("libunlha32.so is not part of this build");
  Session s(true);
  s.drives.writeFile("C:\\Src\\Photos 97\\a.txt", "hello hello hello hello");
  s.drives.writeFile("C:\\Src\\Photos 97\\sub\\b.txt", std::string(5000, 'b'));
  s.drives.writeFile("C:\\Src\\notes\\c.txt", "c");
  frmMain& w = s.start();
  // Checked before the run, so that a library that did not load is reported here and not as a
  // puzzling compression failure later.
  QCOMPARE(basRavolk::instance().Archiver.DllFound, kTrue);
  QVERIFY(s.queueSourceFolders(w));
  QCOMPARE(w.ltbDirListIn->count(), 2);
  ModalAnswerer answers;
  w.btnOk->click();
  QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join("; ")));
  // The failure text carries the whole log and the archiver's output, because the last line alone
  // would not tell why a folder failed.
  QVERIFY2(w.lstExec->item(w.lstExec->count() - 1)->text() == QStringLiteral("全て終了しました"),
           qPrintable(texts(w.lstExec).join(" | ") + " / " + QString::fromStdString(basRavolk::instance().Archiver.outputText())));
  QCOMPARE(w.lstExec->item(0)->text(), QStringLiteral("[ C:\\Src\\notes ]"));
  // A folder leaves the batch list once it is archived, so an empty list means that both
  // succeeded.
  QVERIFY2(w.ltbDirListIn->count() == 0,
           qPrintable(texts(w.lstExec).join(" | ") + " / " +
                      QString::fromStdString(basRavolk::instance().Archiver.outputText())));
  QVERIFY(!w.btnOk->isEnabled());
  // The archive takes the folder's name in capitals: notes becomes NOTES.LZH.
  for (const char* name : {"NOTES.LZH", "PHOTOS 97.LZH"}) {
    const std::string bytes = hostFileBytes(s.drives.hostPath(std::string("D:\\Arc\\") + name));
    // The size comes first because substr(2, 3) throws on a string shorter than two bytes.
    QVERIFY2(bytes.size() > 22, name);
    QCOMPARE(bytes.substr(2, 3), std::string("-lh"));  // an LZH member header
  }
  // An LZH header keeps the member's name uncompressed, so a plain search of the bytes finds it.
  const std::string photos = hostFileBytes(s.drives.hostPath("D:\\Arc\\PHOTOS 97.LZH"));
  QVERIFY(photos.find("b.txt") != std::string::npos);  // sub-folders too (SubDir 1)
  QVERIFY(w.lblDirOut->text().contains(QStringLiteral("M Free)")));
}

void BatchRunWindowTest::cancelAfterFolderK() {
  const bool real = realLibraryBuilt();
  Session s(real);
  for (const char* name : {"F1", "F2", "F3", "F4", "F5"}) {
    s.drives.writeFile(std::string("C:\\Src\\") + name + "\\x.txt", name);
  }
  frmMain& w = s.start();
  QVERIFY(s.queueSourceFolders(w));
  // Folder 2 (k = 2 counted from 1) is being archived when the user clicks.
  const QString folderLine = real ? QStringLiteral("　圧縮中です") : QStringLiteral("　圧縮できませんでした");
  // The click arrives while folder 2 is in hand, and that folder is still finished. With the
  // library F1 and F2 leave the list and F3 to F5 remain; without it nothing is archived, so all
  // five stay.
  whenLogShows(w, folderLine, 2, [&w] { QTest::mouseClick(w.btnCancel, Qt::LeftButton); });
  w.btnOk->click();
  QCOMPARE(w.lstExec->item(w.lstExec->count() - 1)->text(), QStringLiteral("中断しました"));
  const QStringList log = texts(w.lstExec);
  QCOMPARE(log.count(folderLine), 2);  // folder 3 was never attempted
  if (real) {
    QCOMPARE(log.count(QStringLiteral("　圧縮正常終了しました")), 2);
    QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\Src\\F3", "C:\\Src\\F4", "C:\\Src\\F5"}));
    QVERIFY(!std::filesystem::exists(s.drives.hostPath("D:\\Arc\\F3.LZH")));
  } else {
    QCOMPARE(w.ltbDirListIn->count(), 5);
  }
  // The flag is reset after a cancelled run too, so it does not carry over into the next one.
  QCOMPARE(w.CancelFlag, int16_t(0));
}

void BatchRunWindowTest::closeDuringRunFinishesTheFolderAndSaves() {
  const bool real = realLibraryBuilt();
  Session s(real);
  for (const char* name : {"F1", "F2", "F3"}) s.drives.writeFile(std::string("C:\\Src\\") + name + "\\x.txt", name);
  frmMain& w = s.start();
  QVERIFY(s.queueSourceFolders(w));
  const QString folderLine = real ? QStringLiteral("　圧縮中です") : QStringLiteral("　圧縮できませんでした");
  // Starts as true so that the check below also fails if the close was never tried.
  bool closedDuringRun = true;
  // close() returns false when the window refuses to close, and that answer is kept for the check
  // after the run.
  whenLogShows(w, folderLine, 1, [&w, &closedDuringRun] { closedDuringRun = w.close(); });
  w.btnOk->click();
  QVERIFY(!closedDuringRun);  // refused while the folder was being written ...
  QVERIFY(!w.isVisible());    // ... and done once the run had stopped
  QCOMPARE(w.lstExec->item(w.lstExec->count() - 1)->text(), QStringLiteral("中断しました"));
  // Taken as the first press of the cancel button, and said so at once.
  QVERIFY(texts(w.lstExec).contains(QStringLiteral("中断を受け付けました。このフォルダの後で中断します")));
  // One folder line for three queued folders: the run stopped before F2 was started.
  QCOMPARE(texts(w.lstExec).count(folderLine), 1);
  if (real) {
    QVERIFY(std::filesystem::exists(s.drives.hostPath("D:\\Arc\\F1.LZH")));
    QVERIFY(!std::filesystem::exists(s.drives.hostPath("D:\\Arc\\F2.LZH")));
  }
  // These values are written as the window closes, so finding them shows that the delayed close
  // went through the normal saving.
  QCOMPARE(s.read("OldDir_Out"), std::string("D:\\Arc"));
  QCOMPARE(s.read("OldDir_In"), std::string("C:\\Src"));
  QVERIFY(s.read("Main_WindowState") != "<none>");
}

QTEST_MAIN(BatchRunWindowTest)
#include "BatchRunWindowTest.moc"
