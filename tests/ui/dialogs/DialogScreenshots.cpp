// Saves a picture of each dialog as a PNG, for the documentation:
//   dialog_screenshots OUTPUT_FOLDER
// Run it on a display (Xvfb is enough) with the fontconfig alias of
// "ＭＳ 明朝" installed (scripts/run-window.sh does that), so the captions
// show in the design face. It uses the host's own folders on drive C: and a
// settings home of its own.
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "engine/basRavolk.h"
#include "platform/DriveMap.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TempSettingsHome.h"
#include "tests/ui/dialogs/DialogTestSupport.h"

using namespace ravolk;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    fprintf(stderr, "usage: dialog_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  ::setenv("RAVOLK_DRIVES", "C=/", 1);
  platform::DriveMap::reset();
  test::TempSettingsHome home;
  platform::IniSettingsStore store;
  // The default folders dialog at its design size, so its lists show a few rows.
  store.write(kSettingsApplication, kSettingsSection, "Default_Width", "4815");
  store.write(kSettingsApplication, kSettingsSection, "Default_Height", "6060");

  basRavolk shared;
  shared.Settings.IN_DIR = "C:\\usr\\share";
  shared.Settings.OUT_DIR = "C:\\usr\\share\\doc";
  shared.Settings.TMP_DIR = "C:\\var\\tmp";
  shared.Archiver.Dll_Check();

  test::FakeMainWindow main;
  main.folder = "C:\\usr\\share\\doc";
  ui::DialogSet set(nullptr, main, store, shared);
  const std::pair<ui::DialogId, const char*> dialogs[] = {
      {ui::DialogId::Option, "option-dialog.png"},
      {ui::DialogId::Default, "default-dialog.png"},
      {ui::DialogId::Mkdir, "mkdir-dialog.png"},
      {ui::DialogId::About, "about-dialog.png"}};
  int failures = 0;
  for (const auto& [id, name] : dialogs) {
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    QTimer::singleShot(300, [&, path] {
      QWidget* dialog = set.dialog(id);
      if (!dialog || !dialog->grab().save(path)) ++failures;
      dialog->hide();
    });
    set.show(id);
  }
  return failures == 0 ? 0 : 1;
}
