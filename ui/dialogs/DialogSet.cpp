#include "ui/dialogs/DialogSet.h"

#include <QPointer>

#include "engine/basRavolk.h"
#include "platform/InstallLayout.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/HelpViewer.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/dialogs/frmMkdir.h"
#include "ui/dialogs/frmOption.h"

namespace ravolk::ui {

namespace {
constexpr const char* kHelpFileName = "RAVOLK.HLP";
}  // namespace

struct DialogSet::Impl {
  Impl(QWidget* ownerWindow, MainWindowAccess& mainWindow, platform::SettingsStore& settingsStore,
       basRavolk& sharedModule)
      : owner(ownerWindow), main(mainWindow), store(settingsStore), shared(sharedModule) {}

  QWidget* owner;
  MainWindowAccess& main;
  platform::SettingsStore& store;
  basRavolk& shared;
  QPointer<frmOption> option;
  QPointer<frmDefault> defaults;
  QPointer<frmMkdir> mkdir;
  QPointer<frmAbout> about;
  QPointer<HelpViewer> help;
  std::string helpPath;

  DialogWindow* loaded(DialogId id) const {
    switch (id) {
      case DialogId::Option: return option;
      case DialogId::Default: return defaults;
      case DialogId::Mkdir: return mkdir;
      case DialogId::About: return about;
    }
    return nullptr;
  }
};

DialogSet::DialogSet(QWidget* owner, MainWindowAccess& main, platform::SettingsStore& store,
                     basRavolk& module)
    : impl_(std::make_unique<Impl>(owner, main, store, module)) {
  // Beside the program in a build tree, in <datadir>/ravolk once installed.
  std::string folder = platform::findInstalledPart(platform::InstalledPart::DataFile, kHelpFileName);
  if (folder.empty()) folder = platform::programDirectory();
  impl_->helpPath = folder + "/" + kHelpFileName;
}

DialogSet::~DialogSet() {
  for (DialogId id : {DialogId::Default, DialogId::Option, DialogId::About, DialogId::Mkdir})
    delete impl_->loaded(id);
  delete impl_->help.data();
}

void DialogSet::show(DialogId id) {
  Impl& d = *impl_;
  basRavolk& shared = d.shared;
  auto helpHandler = [this](int context) { showHelpTopic(context); };
  DialogWindow* window = d.loaded(id);
  if (!window) {
    switch (id) {
      case DialogId::Option:
        window = d.option = new frmOption(d.owner, shared.Settings, d.store);
        break;
      case DialogId::Default:
        window = d.defaults = new frmDefault(d.owner, shared.Settings, d.store);
        break;
      case DialogId::Mkdir:
        window = d.mkdir = new frmMkdir(d.owner, shared.Settings, d.store, d.main);
        break;
      case DialogId::About:
        window = d.about = new frmAbout(d.owner, shared, d.store);
        break;
    }
    window->setHelpHandler(helpHandler);
  }
  window->Form_Activate();
  window->exec();
  if (window && window->closedByCloseBox()) unload(id);
}

void DialogSet::unload(DialogId id) {
  DialogWindow* window = impl_->loaded(id);
  if (!window) return;
  window->Form_QueryUnload();
  delete window;
}

bool DialogSet::isLoaded(DialogId id) const { return impl_->loaded(id) != nullptr; }

QWidget* DialogSet::dialog(DialogId id) const { return impl_->loaded(id); }

QWidget* DialogSet::helpWindow() const { return impl_->help; }

void DialogSet::setHelpFile(const std::string& hostPath) { impl_->helpPath = hostPath; }

namespace {

// The viewer with the help file read afresh, or null when the file cannot
// be read: a missing or unreadable help file shows nothing, as the system's
// help did.
//
// There is one viewer for the program's whole run, whichever window asks.
// It has no parent window: the dialogs block only the main window, so the
// viewer takes input beside an open dialog, and no dialog's unloading can
// take it along. The dialog set deletes it with the main window.
HelpViewer* viewerFor(QPointer<HelpViewer>& viewer, const std::string& helpPath) {
  auto file = HelpFile::load(helpPath);
  if (!file) return nullptr;
  if (!viewer) {
    viewer = new HelpViewer;
    viewer->setAttribute(Qt::WA_QuitOnClose, false);  // the main window's close ends the program
  }
  viewer->setHelpFile(std::move(*file));
  return viewer;
}

void present(HelpViewer* viewer) {
  viewer->show();
  viewer->raise();
}

}  // namespace

void DialogSet::showHelpContents() {
  HelpViewer* viewer = viewerFor(impl_->help, impl_->helpPath);
  if (!viewer) return;
  viewer->showContents();
  present(viewer);
}

void DialogSet::showHelpTopic(int context) {
  HelpViewer* viewer = viewerFor(impl_->help, impl_->helpPath);
  if (!viewer) return;
  viewer->showTopic(context);
  present(viewer);
}

}  // namespace ravolk::ui
