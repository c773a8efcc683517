/*
 * Starts the main window on its own drives and settings and supplies the steps its tests repeat.
 * SystemDir points RAVOLK_SYSTEM_DIR at the build's bin folder or an empty one for as long as it
 * lives, and Session::start puts the shared module back to defaults before it builds and loads a
 * window. That start has to come first, since queueSourceFolders works on the window's panes.
 * fileDialogAnswer opens nothing itself: it returns a handler that fills in or cancels a dialog
 * once it appears.
 */
#include "tests/ui/main/MainWindowSession.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/basRavolk.h"
#include "settings/SettingsKeys.h"

namespace ravolk::test {

bool realLibraryBuilt() {
  return std::filesystem::exists(std::string(RAVOLK_BUILD_BIN_DIR) + "/libunlha32.so");
}

SystemDir::SystemDir(bool withLibrary) {
  // Copied into a string, because the setenv below may invalidate the pointer that getenv
  // returned.
  if (const char* old = std::getenv("RAVOLK_SYSTEM_DIR")) saved_ = old;
  ::setenv("RAVOLK_SYSTEM_DIR", withLibrary ? RAVOLK_BUILD_BIN_DIR : empty_.path().toUtf8().constData(), 1);
}

SystemDir::~SystemDir() {
  if (saved_) ::setenv("RAVOLK_SYSTEM_DIR", saved_->c_str(), 1);
  else ::unsetenv("RAVOLK_SYSTEM_DIR");
}

ui::frmMain& Session::start(const std::string& commandLine) {
  basRavolk& module = basRavolk::instance();
  module.Settings = Settings{};
  module.JobFileName.clear();
  // The new window is built before the assignment destroys the old one; references from an earlier
  // start dangle afterwards.
  window = std::make_unique<ui::frmMain>(store, module);
  window->Form_Load(commandLine);
  return *window;
}

std::string Session::read(const char* key) {
  return store.read(kSettingsApplication, kSettingsSection, key, "<none>");
}

bool Session::queueSourceFolders(ui::frmMain& w) {
  drives.makeFolder("D:\\Arc");
  if (!w.dlbDriveOut->setDrive(QStringLiteral("D:")) || !w.dlbDirOut->setPath(QStringLiteral("D:\\Arc")))
    return false;
  if (!w.dlbDirIn->setPath(QStringLiteral("C:\\Src"))) return false;
  w.btnAllAdd->click();
  return true;
}

QStringList texts(const QListWidget* list) {
  QStringList result;
  for (int i = 0; i < list->count(); ++i) result << list->item(i)->text();
  return result;
}

void selectRows(QListWidget* list, std::initializer_list<int> rows) {
  list->clearSelection();
  // item(row) is null for a row that is not there, so the rows given must exist.
  for (int row : rows) list->item(row)->setSelected(true);
}

std::string hostFileBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::function<void(QWidget*)> fileDialogAnswer(const QString& hostPath, QStringList* seenFilters,
                                               QString* seenSuffix) {
  return [=](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    QVERIFY(dialog);
    if (seenFilters) *seenFilters = dialog->nameFilters();
    if (seenSuffix) *seenSuffix = dialog->defaultSuffix();
    if (hostPath.isEmpty()) {
      dialog->reject();
      return;
    }
    // The full name typed into the dialog's name field, as a user may.
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameField);
    // The preset name is selected in the file list; typing replaces it.
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) view->clearSelection();
    nameField->setText(hostPath);
    QMetaObject::invokeMethod(dialog, "accept");
  };
}

}  // namespace ravolk::test
