// The batch list: adding, its limit, removing, and the buttons that follow it.
#include <QtTest>

#include <filesystem>

#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

namespace {

const QString kLimitMessage = QStringLiteral("連続で実行できるファイル数は最大１０００までです。");

}  // namespace

// Every slot builds its own Session and takes its window from start(), so no slot relies on the
// list contents another one left behind.
class BatchListWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void addingRefusesDuplicatesAndClearsSelection();
  void limitOf1000Entries();
  void removingEntries();
  void buttonCheckFollowsTheList();
};

void BatchListWindowTest::addingRefusesDuplicatesAndClearsSelection() {
  Session s;
  s.drives.makeFolder("C:\\WINDOWS");
  s.drives.makeFolder("C:\\data");
  frmMain& w = s.start();
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\")));
  // The first click lists both sub-folders. The second finds both already there, so the list must
  // still hold two entries and not four.
  w.btnAllAdd->click();
  w.btnAllAdd->click();
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\data", "C:\\WINDOWS"}));
  QVERIFY(w.lstDirIn->selectedItems().isEmpty());

  w.btnAllDel->click();
  w.btnOneAdd->click();  // nothing selected: nothing added, Button_Check still runs
  QCOMPARE(w.ltbDirListIn->count(), 0);
  QVERIFY(!w.btnOk->isEnabled());
  // Row 0 is C:\data and row 1 is C:\WINDOWS, in the order seen above.
  selectRows(w.lstDirIn, {1});
  w.btnOneAdd->click();
  QCOMPARE(texts(w.ltbDirListIn), QStringList{"C:\\WINDOWS"});
  QVERIFY(w.lstDirIn->selectedItems().isEmpty());
  QVERIFY(w.btnOk->isEnabled());

  // A sub-folder that vanished meanwhile is passed over without a message.
  std::filesystem::remove(s.drives.hostPath("C:\\data"));
  ModalAnswerer answers;
  // Both sub-folders are tried again: C:\data is gone from the disk and C:\WINDOWS is already
  // listed, so the list stays at one entry.
  w.btnAllAdd->click();
  QCOMPARE(texts(w.ltbDirListIn), QStringList{"C:\\WINDOWS"});
  QVERIFY(answers.unexpected().isEmpty());
}

void BatchListWindowTest::limitOf1000Entries() {
  Session s;
  for (const char* name : {"N1", "N2", "N3", "N4", "N5"}) s.drives.makeFolder(std::string("C:\\New\\") + name);
  frmMain& w = s.start();
  // Entries C:\Old0 to C:\Old998 leave exactly one free place. The folders do not exist, because
  // DirList_Add takes the text without looking for them.
  for (int i = 0; i < 999; ++i) w.DirList_Add(QStringLiteral("C:\\Old%1").arg(i));
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\New")));
  selectRows(w.lstDirIn, {0, 1, 2, 3, 4});
  {
    ModalAnswerer answers;
    // A single answer is queued for five selected folders. N1 takes place 1000, N2 meets the
    // limit, and adding must stop there: a message for each of N2 to N5 would give four texts
    // instead of one.
    answers.thenButton(QMessageBox::Ok);
    w.btnOneAdd->click();
    QCOMPARE(answers.texts(), QStringList{kLimitMessage});
    QVERIFY(answers.unexpected().isEmpty());
  }
  QCOMPARE(w.ltbDirListIn->count(), 1000);
  QCOMPARE(w.ltbDirListIn->item(999)->text(), QStringLiteral("C:\\New\\N1"));
  QVERIFY(w.lstDirIn->selectedItems().isEmpty());
  {
    // Full: every add shows the message, even for a folder already listed.
    ModalAnswerer answers;
    answers.thenButton(QMessageBox::Ok);
    // Row 0 is N1, which the block above put in the last place. Getting the message here means the
    // limit is tested before the duplicate check.
    selectRows(w.lstDirIn, {0});
    w.btnOneAdd->click();
    QCOMPARE(answers.texts(), QStringList{kLimitMessage});
  }
  QCOMPARE(w.ltbDirListIn->count(), 1000);
}

void BatchListWindowTest::removingEntries() {
  Session s;
  frmMain& w = s.start();
  for (const char* e : {"C:\\A", "C:\\B", "C:\\C", "C:\\D", "C:\\E"}) w.DirList_Add(QString::fromLatin1(e));
  // The entries came from direct DirList_Add calls, so the buttons are brought up to date before
  // the click; click() does nothing on a disabled button.
  w.Button_Check();
  // The gap is deliberate: rows 1, 2 and 4 are B, C and E. Removing by fixed row numbers from the
  // top would go wrong, since once B is gone row 2 is D.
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

void BatchListWindowTest::buttonCheckFollowsTheList() {
  Session s;
  frmMain& w = s.start();
  w.DirList_Add(QStringLiteral("C:\\A"));
  w.DirList_Add(QStringLiteral("C:\\A"));  // equal text: not added
  w.DirList_Add(QStringLiteral("c:\\a"));  // letter case counts
  // The first C:\A and the lower-case c:\a make two.
  QCOMPARE(w.ltbDirListIn->count(), 2);
  w.Button_Check();
  QVERIFY(w.btnOk->isEnabled() && w.btnOneDel->isEnabled() && w.btnAllDel->isEnabled());
  QVERIFY(w.mnuSave->isEnabled() && w.mnuSaveAs->isEnabled());
  QVERIFY(w.btnOneAdd->isEnabled() && w.btnAllAdd->isEnabled() && w.btnDirCopy->isEnabled());
  w.btnAllDel->click();
  QVERIFY(!w.btnOk->isEnabled() && !w.mnuSaveAs->isEnabled());
  QVERIFY(w.btnOneAdd->isEnabled());  // not touched
}

QTEST_MAIN(BatchListWindowTest)
#include "BatchListWindowTest.moc"
