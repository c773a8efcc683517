// A long folder in the window, with the real archiver library: the library
// call runs off the window's thread, the progress display follows it, and
// the cancel button answers at once (a second press stops the folder).
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "engine/basRavolk.h"
#include "tests/support/SampleText.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"

using namespace ravolk;
using namespace ravolk::ui;
using namespace ravolk::test;

namespace {

const QString kCancelTaken = QStringLiteral("中断を受け付けました。このフォルダの後で中断します");
const QString kStopFolder = QStringLiteral("このフォルダの圧縮を中止します");

// C:\Src\Big holds `files` files of 4 MB; C:\Src\Small one small file.
void makeFolders(Session& s, int files) {
  for (int i = 0; i < files; ++i)
    s.drives.writeFile("C:\\Src\\Big\\part" + std::to_string(i) + ".txt", wordsText(4 << 20, i));
  s.drives.writeFile("C:\\Src\\Small\\a.txt", "small");
}

// One library thread, so the folder takes long enough to be watched.
struct OneThread {
  OneThread() { ::setenv("UNLHA_THREADS", "1", 1); }
  ~OneThread() { ::unsetenv("UNLHA_THREADS"); }
};

// Counts paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class RunProgressWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void progressFollowsTheFolderAndTheWindowDraws();
  void secondCancelStopsTheFolderAndKeepsTheOldArchive();
};

void RunProgressWindowTest::progressFollowsTheFolderAndTheWindowDraws() {
  if (!realLibraryBuilt()) QSKIP("libunlha32.so is not part of this build");
  OneThread oneThread;
  Session s(true);
  makeFolders(s, 12);
  frmMain& w = s.start();
  QVERIFY(s.queueSourceFolders(w));
  QVERIFY(!w.statusBar()->isVisible());

  // Sampled while the run goes on: if the window's thread were busy in the
  // library, the timer would not fire until the folder was done.
  QStringList members;
  QList<int> values;
  int ticksWhilePacking = 0;
  PaintCounter paints(w.lstExec);
  int paintsBefore = -1;
  QTimer sampler;
  sampler.setInterval(20);
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (!w.isRunning()) return;
    const QStringList log = texts(w.lstExec);
    if (!log.contains(QStringLiteral("[ C:\\Src\\Big ]")) || log.contains(QStringLiteral("[ C:\\Src\\Small ]"))) return;
    if (paintsBefore < 0) paintsBefore = paints.paints;
    ++ticksWhilePacking;
    QVERIFY(w.statusBar()->isVisible());
    QVERIFY(!w.btnOk->isEnabled() && !w.pnlMainLeft->isEnabled() && !w.pnlMainRight->isEnabled());
    QVERIFY(!w.mnuFont->isEnabled() && !w.mnuExit->isEnabled());
    QVERIFY(w.btnCancel->isEnabled());
    if (w.progressLabel->text().isEmpty()) return;  // between two reports of the library
    members << w.progressLabel->text();
    values << w.progressBar->value();
    w.lstExec->update();
  });
  sampler.start();
  ModalAnswerer answers;
  w.btnOk->click();
  sampler.stop();

  QCOMPARE(texts(w.lstExec).last(), QStringLiteral("全て終了しました"));
  QVERIFY2(ticksWhilePacking >= 5, qPrintable(QString::number(ticksWhilePacking)));
  QVERIFY(paints.paints > paintsBefore + 1);  // the log was drawn again meanwhile
  QVERIFY(!members.isEmpty());
  for (const QString& member : members) QVERIFY2(member.startsWith(QStringLiteral("part")), qPrintable(member));
  // The bar moved forwards, and not only at the end.
  QVERIFY(std::is_sorted(values.begin(), values.end()));
  QVERIFY(std::any_of(values.begin(), values.end(), [&](int v) { return v > 0 && v < w.progressBar->maximum(); }));
  QVERIFY(!w.statusBar()->isVisible());
  QVERIFY(w.btnOk->isEnabled() == false && w.pnlMainLeft->isEnabled() && w.mnuFont->isEnabled());
  QVERIFY(answers.unexpected().isEmpty());
}

void RunProgressWindowTest::secondCancelStopsTheFolderAndKeepsTheOldArchive() {
  if (!realLibraryBuilt()) QSKIP("libunlha32.so is not part of this build");
  OneThread oneThread;
  Session s(true);
  ModalAnswerer answers;
  // A first run leaves the old archive of the big folder (one small file).
  s.drives.writeFile("C:\\Src\\Big\\old.txt", "the old archive's member");
  frmMain& w = s.start();
  QVERIFY(s.queueSourceFolders(w));
  w.btnOk->click();
  QCOMPARE(texts(w.lstExec).last(), QStringLiteral("全て終了しました"));
  const std::string oldArchive = hostFileBytes(s.drives.hostPath("D:\\Arc\\BIG.LZH"));
  QVERIFY(oldArchive.size() > 22);
  std::filesystem::remove(s.drives.hostPath("D:\\Arc\\SMALL.LZH"));
  makeFolders(s, 12);
  w.DirList_Add(QStringLiteral("C:\\Src\\Big"));
  w.DirList_Add(QStringLiteral("C:\\Src\\Small"));
  w.Button_Check();

  // Both presses while the big folder is being read.
  QStringList logAfterFirst, logAfterSecond;
  QTimer presser;
  presser.setInterval(10);
  QObject::connect(&presser, &QTimer::timeout, [&] {
    if (!w.isRunning() || !w.progressLabel->text().startsWith(QStringLiteral("part"))) return;
    presser.stop();
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    logAfterFirst = texts(w.lstExec);
    QTest::mouseClick(w.btnCancel, Qt::LeftButton);
    logAfterSecond = texts(w.lstExec);
  });
  presser.start();
  w.btnOk->click();

  QCOMPARE(logAfterFirst.value(logAfterFirst.size() - 1), kCancelTaken);  // at once
  QCOMPARE(logAfterSecond.value(logAfterSecond.size() - 1), kStopFolder);
  const QStringList log = texts(w.lstExec);
  QCOMPARE(log.mid(log.size() - 2), (QStringList{QStringLiteral("　圧縮できませんでした"), QStringLiteral("中断しました")}));
  QVERIFY(!log.contains(QStringLiteral("[ C:\\Src\\Small ]")));  // not attempted
  QCOMPARE(texts(w.ltbDirListIn), (QStringList{"C:\\Src\\Big", "C:\\Src\\Small"}));
  QVERIFY(hostFileBytes(s.drives.hostPath("D:\\Arc\\BIG.LZH")) == oldArchive);
  QStringList left;
  for (const auto& e : std::filesystem::directory_iterator(s.drives.hostPath("D:\\Arc")))
    left << QString::fromStdString(e.path().filename().string());
  QCOMPARE(left, QStringList{QStringLiteral("BIG.LZH")});  // no temporary file left behind
  QCOMPARE(w.CancelFlag, int16_t(0));
  QVERIFY(answers.unexpected().isEmpty());
}

QTEST_MAIN(RunProgressWindowTest)
#include "RunProgressWindowTest.moc"
