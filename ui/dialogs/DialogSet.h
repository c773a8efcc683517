// The main window's modal dialogs: created on first use, hidden by their
// buttons (kept loaded), destroyed by their close box, by a font change and
// when the main window closes; each writes its own position keys when it is
// destroyed.
#pragma once

#include <memory>
#include <string>

class QWidget;

namespace ravolk {
struct basRavolk;
namespace platform {
class SettingsStore;
}
}  // namespace ravolk

namespace ravolk::ui {

// What the dialogs need of the main window.
class MainWindowAccess {
 public:
  virtual ~MainWindowAccess() = default;
  virtual std::string outputFolder() const = 0;                // dlbDirOut's folder
  virtual bool setOutputFolder(const std::string& folder) = 0;  // dlbDirOut := folder
  virtual void Path_Check() = 0;  // both folder lists re-read the disk
};

enum class DialogId { Option, Default, Mkdir, About };

class DialogSet {
 public:
  // The dialogs edit `module`'s settings and keep their positions in `store`,
  // the main window's own.
  DialogSet(QWidget* owner, MainWindowAccess& main, platform::SettingsStore& store,
            basRavolk& module);
  ~DialogSet();

  void show(DialogId id);          // load on first use, then show modally
  void unload(DialogId id);        // destroy when loaded (saves its position keys)
  bool isLoaded(DialogId id) const;

  // The one help viewer, shown and raised at the contents or a topic.
  void showHelpContents();          // mnuHelp
  void showHelpTopic(int context);  // F1

  // The loaded dialog, or null (for the window tests and the main window).
  QWidget* dialog(DialogId id) const;
  // The help viewer once help has been shown, or null.
  QWidget* helpWindow() const;
  // The help file on the host; by default "RAVOLK.HLP" where the program's
  // data is installed (beside the program in a build tree).
  void setHelpFile(const std::string& hostPath);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ravolk::ui
