#include "ui/dialogs/DialogSet.h"

#include <QCoreApplication>
#include <QPointer>

#include "engine/basRavolk.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/HelpViewer.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmDefault.h"
#include "ui/dialogs/frmMkdir.h"
#include "ui/dialogs/frmOption.h"

namespace ravolk::ui {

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
  impl_->helpPath =
      (QCoreApplication::applicationDirPath() + QStringLiteral("/RAVOLK.HLP")).toStdString();
}

DialogSet::~DialogSet() {
  for (DialogId id : {DialogId::Default, DialogId::Option, DialogId::About, DialogId::Mkdir})
    delete impl_->loaded(id);
  delete impl_->help.data();
}

void DialogSet::show(DialogId id) {
  Impl& d = *impl_;
  basRavolk& shared = d.shared;
  auto helpHandler = [this](QWidget* window, int context) { showHelpTopic(window, context); };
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
  Impl& d = *impl_;
  DialogWindow* window = d.loaded(id);
  if (!window) return;
  // An open help viewer outlives the dialog it was opened from.
  if (d.help && d.help->parentWidget() == window) {
    const bool visible = d.help->isVisible();
    const QRect geometry = d.help->geometry();
    d.help->setParent(d.owner, Qt::Window);
    d.help->setGeometry(geometry);
    if (visible) d.help->show();
  }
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
// help did. The viewer belongs to the window that asked for help, so that it
// can be used beside a modal dialog; it moves when another window asks.
HelpViewer* viewerFor(QPointer<HelpViewer>& viewer, QWidget* owner, const std::string& helpPath) {
  auto file = HelpFile::load(helpPath);
  if (!file) return nullptr;
  if (!viewer) {
    viewer = new HelpViewer(owner);
  } else if (viewer->parentWidget() != owner) {
    const QRect geometry = viewer->geometry();
    viewer->setParent(owner, Qt::Window);
    viewer->setGeometry(geometry);
  }
  viewer->setHelpFile(std::move(*file));
  return viewer;
}

void present(HelpViewer* viewer) {
  viewer->show();
  viewer->raise();
}

}  // namespace

void DialogSet::showHelpContents(QWidget* owner) {
  HelpViewer* viewer = viewerFor(impl_->help, owner, impl_->helpPath);
  if (!viewer) return;
  viewer->showContents();
  present(viewer);
}

void DialogSet::showHelpTopic(QWidget* owner, int context) {
  HelpViewer* viewer = viewerFor(impl_->help, owner, impl_->helpPath);
  if (!viewer) return;
  viewer->showTopic(context);
  present(viewer);
}

}  // namespace ravolk::ui
