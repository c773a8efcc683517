// The main window and a settings file edited by hand: a file it cannot read
// brings one message box at start-up, the defaults, and stays exactly as it
// is after closing; a readable one with stray lines brings none.
#include <QAbstractButton>
#include <QtTest>
#include <filesystem>

#include "engine/basRavolk.h"
#include "settings/SettingsKeys.h"
#include "tests/ui/controls/ModalAnswer.h"
#include "tests/ui/main/MainWindowSession.h"

using namespace ravolk;
using ravolk::test::ModalAnswerer;
using ravolk::test::Session;

class SettingsFileWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void unreadableFileIsToldOnceAndLeftAlone();
  void handEditedFileShowsNoMessage();
};

namespace {

const QString kUnreadable = QStringLiteral(
    "設定ファイルを読み込めないため、既定の設定で起動します。ファイルはそのまま残し、書き換えません。");

// The settings file as the user left it; its path.
std::string writeSettingsFile(Session& s, const std::string& content) {
  std::filesystem::create_directories(s.home.storeFolder());
  const std::string path = s.store.filePath(kSettingsApplication);
  test::writeHostFile(path, content);
  return path;
}

}  // namespace

void SettingsFileWindowTest::unreadableFileIsToldOnceAndLeftAlone() {
  Session s;
  const std::string content = "[Ravolk Win32]\nSubDir=0\nFont_Name=\x82\x6C\x82\x72\n";
  const std::string path = writeSettingsFile(s, content);

  ModalAnswerer answers;
  answers.thenButton(QMessageBox::Ok);
  s.start().close();
  QCOMPARE(answers.texts(), QStringList{kUnreadable + "\n" + QString::fromStdString(path) +
                                        QStringLiteral(": not UTF-8 text")});
  QVERIFY(answers.unexpected().isEmpty());
  QCOMPARE(basRavolk::instance().Settings.SubDir, int16_t{1});  // the default, not the file's 0
  QCOMPARE(test::readHostFile(path), content);
  QCOMPARE(std::distance(std::filesystem::directory_iterator(s.home.storeFolder()),
                         std::filesystem::directory_iterator()),
           1);
}

void SettingsFileWindowTest::handEditedFileShowsNoMessage() {
  Session s;
  const std::string path = writeSettingsFile(s, "[ravolk win32]\n; mine\nsubdir = 0\nstray line\n");

  ModalAnswerer answers;
  s.start().close();
  QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join("; ")));
  QCOMPARE(basRavolk::instance().Settings.SubDir, int16_t{0});
  const std::string saved = test::readHostFile(path);
  QVERIFY2(saved.starts_with("[ravolk win32]\n; mine\nsubdir = 0\n"), saved.c_str());
  QVERIFY2(saved.ends_with("\nstray line\n"), saved.c_str());
}

QTEST_MAIN(SettingsFileWindowTest)
#include "SettingsFileWindowTest.moc"
