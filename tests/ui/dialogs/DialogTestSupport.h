// What the dialog window tests share: drives and a settings home of their
// own, a main window stand-in, the dialog set built on them for each test,
// a way to act inside a modal dialog, and the answer to a message box.
#pragma once

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/basRavolk.h"
#include "platform/DriveMap.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TempDir.h"
#include "tests/support/TempDrives.h"
#include "tests/support/TempSettingsHome.h"
#include "ui/dialogs/DialogSet.h"

namespace ravolk::test {

// Stands in for frmMain's output pane: records what the dialogs ask of it.
class FakeMainWindow : public ui::MainWindowAccess {
 public:
  std::string folder;
  std::vector<std::string> moves;
  int pathChecks = 0;

  std::string outputFolder() const override { return folder; }
  bool setOutputFolder(const std::string& f) override {
    moves.push_back(f);
    folder = f;
    return true;
  }
  void Path_Check() override { ++pathChecks; }
};

// A fresh environment for each test: drives C:, D:, a not-ready E:, the
// current folder C:\WORK, and a settings store and module of its own with the
// first-start settings. The store lies outside the settings home and the
// module is not the program's instance, so a dialog that reached for the
// global ones would be seen.
struct DialogTestEnvironment {
  TempDrives drives;
  TempSettingsHome home;
  TempDir storeFolder;
  platform::IniSettingsStore settingsStore{storeFolder.path()};
  basRavolk module;

  DialogTestEnvironment() {
    drives.makeFolder("C:\\WORK");
    platform::DriveMap::instance().changeDrive('C');
    platform::DriveMap::instance().changeDirectory("C:\\WORK");
  }

  std::string stored(const char* key) {
    return settingsStore.read(kSettingsApplication, kSettingsSection, key, "<missing>");
  }
  void store(const char* key, const std::string& value) {
    settingsStore.write(kSettingsApplication, kSettingsSection, key, value);
  }
};

// The base of each dialog test class (after QObject): its init() calls
// startDialogSet() and its cleanup() stopDialogSet(), so every test starts
// from a fresh environment. The set goes first, as unloading its dialogs
// writes their keys into the environment's settings home.
class DialogTestCase {
 protected:
  std::unique_ptr<DialogTestEnvironment> env_;
  std::unique_ptr<FakeMainWindow> main_;
  std::unique_ptr<ui::DialogSet> set_;

  void startDialogSet() {
    env_ = std::make_unique<DialogTestEnvironment>();
    main_ = std::make_unique<FakeMainWindow>();
    set_ = std::make_unique<ui::DialogSet>(nullptr, *main_, env_->settingsStore, env_->module);
  }
  void stopDialogSet() {
    set_.reset();
    main_.reset();
    env_.reset();
  }

  Settings& settings() { return env_->module.Settings; }
};

// Shows the dialog modally and runs `action` while it is open. The action
// must hide or close the dialog; a watchdog hides it after a few seconds so
// that a failed check cannot hang the test, and fails the test.
inline void whileShown(ui::DialogSet& set, ui::DialogId id, std::function<void()> action) {
  bool done = false;
  bool leftOpen = false;
  QTimer::singleShot(0, [&] {
    action();
    done = true;
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->hide();
    leftOpen = true;
  });
  watchdog.start(5000);
  set.show(id);
  if (!done) QTest::qFail("the action inside the dialog did not finish", __FILE__, __LINE__);
  if (leftOpen) QTest::qFail("the dialog was left open", __FILE__, __LINE__);
}

// While it lives, answers every message box with OK, counting them and
// keeping the last text.
class MessageBoxAnswer {
 public:
  QString text;
  int count = 0;

  MessageBoxAnswer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text = box->text();
        ++count;
        box->button(QMessageBox::Ok)->click();
      }
    });
    poll_.start(10);
  }
  MessageBoxAnswer(const MessageBoxAnswer&) = delete;
  MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;

 private:
  QTimer poll_;
};

}  // namespace ravolk::test
