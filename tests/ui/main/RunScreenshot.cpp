// Saves pictures of the main window at its design width while a batch run
// archives a long folder (the progress display under the log) and after the
// run, for the documentation:
//   run_screenshot DURING.png [AFTER.png]
// Run it on a display (Xvfb is enough) with the fontconfig alias of
// "ＭＳ 明朝" installed (scripts/run-window.sh does that). Its drives, folders
// and settings home are temporary; the real library is taken from the build.
#include <QApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>

#include "engine/basRavolk.h"
#include "tests/support/SampleText.h"
#include "tests/ui/main/MainWindowSession.h"
#include "ui/controls/Twips.h"

using namespace ravolk;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    fprintf(stderr, "usage: run_screenshot DURING.png [AFTER.png]\n");
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  const QString after = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  ::setenv("UNLHA_THREADS", "1", 1);  // slow enough to be caught at work
  test::Session s(true);
  for (int i = 0; i < 8; ++i) {
    s.drives.writeFile("C:\\Src\\Photos 97\\roll" + std::to_string(10 + i) + ".txt",
                       test::wordsText(8u << 20, 1997 + i));
  }
  s.drives.writeFile("C:\\Src\\Letters\\to-ann.txt", "Dear Ann");
  s.drives.writeFile("C:\\Src\\資料\\会議メモ.txt", "memo");
  ui::frmMain& w = s.start();
  if (!s.queueSourceFolders(w)) return 1;
  w.resize(ui::twipsToPixelsX(&w, 6075), ui::twipsToPixelsY(&w, 6300));
  w.show();

  bool saved = false;
  QTimer shooter;
  shooter.setInterval(50);
  QObject::connect(&shooter, &QTimer::timeout, [&] {
    if (!w.isRunning() || w.progressBar->value() < 300) return;
    shooter.stop();
    saved = w.grab().save(output);
  });
  QTimer::singleShot(500, [&] {
    shooter.start();
    w.btnOk->click();
    QApplication::processEvents();  // the layout without the progress display
    if (!after.isEmpty()) saved = saved && w.grab().save(after);
    app.quit();
  });
  app.exec();
  return saved ? 0 : 1;
}
