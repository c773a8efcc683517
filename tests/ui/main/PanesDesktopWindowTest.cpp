// The panes as a desktop user expects them: folders dropped from a file
// manager, and folder lists that follow the disk.
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <filesystem>

#include "engine/basRavolk.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

namespace {

// Drags host paths over `target` and drops them there, as a file manager
// does; true when the target took the drag.
bool dropHostPaths(QWidget* target, const QStringList& hostPaths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : hostPaths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QString host(Session& s, const char* windowsPath) { return QString::fromStdString(s.drives.hostPath(windowsPath)); }

}  // namespace

class PanesDesktopWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void foldersDroppedOnTheBatchListAreAddedByTheAddRules();
  void droppedOnAFullListShowsTheLimitOnce();
  void folderDroppedOnTheOutputPaneBecomesTheOutputFolder();
  void panesFollowFoldersMadeAndRemovedElsewhere();
};

void PanesDesktopWindowTest::foldersDroppedOnTheBatchListAreAddedByTheAddRules() {
  Session s;
  s.drives.makeFolder("C:\\Data\\Photos 97");
  s.drives.makeFolder("D:\\Letters");
  s.drives.writeFile("C:\\Data\\notes.txt", "a file, not a folder");
  QTemporaryDir outside;  // on the host, but the test's drives do not cover it
  frmMain& w = s.start();
  w.DirList_Add(QStringLiteral("D:\\Letters"));
  w.Button_Check();

  QVERIFY(dropHostPaths(w.ltbDirListIn->viewport(),
                        {host(s, "C:\\Data\\Photos 97"), host(s, "C:\\Data\\notes.txt"), outside.path(),
                         host(s, "D:\\Letters"), host(s, "C:\\Data")}));
  // Drive paths as the file system spells them, no duplicate, no file.
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"D:\\Letters", "C:\\Data\\Photos 97", "C:\\Data"}));
  QVERIFY(w.btnOk->isEnabled());

  // Only files (or nothing a drive covers): the drag is refused.
  QVERIFY(!dropHostPaths(w.ltbDirListIn->viewport(), {host(s, "C:\\Data\\notes.txt"), outside.path()}));
  QCOMPARE(w.ltbDirListIn->count(), 3);
}

void PanesDesktopWindowTest::droppedOnAFullListShowsTheLimitOnce() {
  Session s;
  s.drives.makeFolder("C:\\One");
  s.drives.makeFolder("C:\\Two");
  frmMain& w = s.start();
  for (int i = 0; i < frmMain::kBatchListLimit - 1; ++i) w.ltbDirListIn->addItem(QStringLiteral("C:\\F%1").arg(i));
  ModalAnswerer answers;
  answers.thenButton(QMessageBox::Ok);
  QVERIFY(dropHostPaths(w.ltbDirListIn->viewport(), {host(s, "C:\\One"), host(s, "C:\\Two")}));
  QCOMPARE(w.ltbDirListIn->count(), frmMain::kBatchListLimit);
  QCOMPARE(w.ltbDirListIn->item(frmMain::kBatchListLimit - 1)->text(), QStringLiteral("C:\\One"));
  QCOMPARE(answers.texts(), QStringList{QStringLiteral("連続で実行できるファイル数は最大１０００までです。")});
  QVERIFY(answers.unexpected().isEmpty());
}

void PanesDesktopWindowTest::folderDroppedOnTheOutputPaneBecomesTheOutputFolder() {
  Session s;
  s.drives.makeFolder("D:\\Arc\\Done");
  frmMain& w = s.start();
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'C');
  QVERIFY(dropHostPaths(w.dlbDirOut->viewport(), {host(s, "D:\\Arc\\Done"), host(s, "D:\\Arc")}));
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Arc\\Done"));  // the first one
  QCOMPARE(w.dlbDriveOut->driveLetter(), 'D');
  QCOMPARE(w.txbDirOutPath->text(), QStringLiteral("D:\\Arc\\Done\\"));
  QVERIFY(w.lblDirOut->text().startsWith(QStringLiteral("圧縮ﾌｧｲﾙ格納ﾌｫﾙﾀﾞ")));

  // Not while a batch runs: the panes are disabled then.
  w.pnlMainRight->setEnabled(false);
  QVERIFY(!dropHostPaths(w.dlbDirOut->viewport(), {host(s, "D:\\Arc")}));
  QCOMPARE(w.dlbDirOut->path(), QStringLiteral("D:\\Arc\\Done"));
}

void PanesDesktopWindowTest::panesFollowFoldersMadeAndRemovedElsewhere() {
  Session s;
  for (const char* name : {"C:\\Src\\Alpha", "C:\\Src\\Beta", "C:\\Src\\Gamma", "D:\\Arc"}) s.drives.makeFolder(name);
  frmMain& w = s.start();
  QVERIFY(w.dlbDirIn->setPath(QStringLiteral("C:\\Src")));
  QVERIFY(w.dlbDriveOut->setDrive(QStringLiteral("D:")) && w.dlbDirOut->setPath(QStringLiteral("D:\\Arc")));
  selectRows(w.lstDirIn, {1});  // Beta
  w.dlbDirIn->setListIndex(1);  // Beta highlighted in the folder list

  std::filesystem::create_directory(s.drives.hostPath("C:\\Src\\Delta"));
  std::filesystem::remove(s.drives.hostPath("C:\\Src\\Alpha"));
  std::filesystem::create_directory(s.drives.hostPath("D:\\Arc\\New"));
  QTRY_VERIFY_WITH_TIMEOUT(texts(w.lstDirIn) == (QStringList{"Beta", "Delta", "Gamma"}), 1000);
  QCOMPARE(w.lstDirIn->selectedItems().size(), 1);
  QCOMPARE(w.lstDirIn->selectedItems().first()->text(), QStringLiteral("Beta"));
  QCOMPARE(w.dlbDirIn->list(w.dlbDirIn->listIndex()), QStringLiteral("C:\\Src\\Beta"));
  QCOMPARE(w.dlbDirIn->path(), QStringLiteral("C:\\Src"));
  QTRY_COMPARE_WITH_TIMEOUT(w.dlbDirOut->list(0), QStringLiteral("D:\\Arc\\New"), 1000);

  // A file made there is no folder: nothing is read again or lost.
  s.drives.writeFile("C:\\Src\\readme.txt", "x");
  QTest::qWait(300);
  QCOMPARE(texts(w.lstDirIn), (QStringList{"Beta", "Delta", "Gamma"}));
  QCOMPARE(w.lstDirIn->selectedItems().size(), 1);
}

QTEST_MAIN(PanesDesktopWindowTest)
#include "PanesDesktopWindowTest.moc"
