// The main window with a settings file it cannot read: one message box at
// start-up, the defaults, and the file left exactly as it is after closing.
#include <QAbstractButton>
#include <QtTest>
#include <filesystem>

#include "engine/basRavolk.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TempDrives.h"
#include "tests/support/TempSettingsHome.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "ui/main/frmMain.h"

using namespace ravolk;
using namespace ravolk::ui;

class SettingsFileWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void unreadableFileIsToldOnceAndLeftAlone();
  void handEditedFileShowsNoMessage();
};

namespace {

const QString kUnreadable = QStringLiteral(
    "設定ファイルを読み込めないため、既定の設定で起動します。ファイルはそのまま残し、書き換えません。");

// Own drives and settings home, with the settings file written by hand.
struct HandWrittenSettings {
  explicit HandWrittenSettings(const std::string& content) {
    std::filesystem::create_directories(home.storeFolder());
    test::writeHostFile(path, content);
  }
  test::TempDrives drives;
  test::TempSettingsHome home;
  platform::IniSettingsStore store;
  const std::string path = store.filePath(kSettingsApplication);
};

void startAndClose(platform::SettingsStore& store) {
  basRavolk& module = basRavolk::instance();
  module.Settings = Settings{};
  frmMain window(store, module);
  QVERIFY(window.Form_Load({}));
  window.show();
  window.close();
}

}  // namespace

void SettingsFileWindowTest::unreadableFileIsToldOnceAndLeftAlone() {
  const std::string content = "[Ravolk Win32]\nSubDir=0\nFont_Name=\x82\x6C\x82\x72\n";
  HandWrittenSettings s(content);

  test::ModalAnswerer answers;
  answers.thenButton(QMessageBox::Ok);
  startAndClose(s.store);
  QCOMPARE(answers.texts(), QStringList{kUnreadable + "\n" + QString::fromStdString(s.path) +
                                        QStringLiteral(": not UTF-8 text")});
  QVERIFY(answers.unexpected().isEmpty());
  QCOMPARE(basRavolk::instance().Settings.SubDir, int16_t{1});  // the default, not the file's 0
  QCOMPARE(test::readHostFile(s.path), content);
  QCOMPARE(std::distance(std::filesystem::directory_iterator(s.home.storeFolder()),
                         std::filesystem::directory_iterator()),
           1);
}

void SettingsFileWindowTest::handEditedFileShowsNoMessage() {
  HandWrittenSettings s("[ravolk win32]\n; mine\nsubdir = 0\nstray line\n");

  test::ModalAnswerer answers;
  startAndClose(s.store);
  QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join("; ")));
  QCOMPARE(basRavolk::instance().Settings.SubDir, int16_t{0});
  const std::string saved = test::readHostFile(s.path);
  QVERIFY2(saved.starts_with("[ravolk win32]\n; mine\nsubdir = 0\n"), saved.c_str());
  QVERIFY2(saved.ends_with("\nstray line\n"), saved.c_str());
}

QTEST_MAIN(SettingsFileWindowTest)
#include "SettingsFileWindowTest.moc"
