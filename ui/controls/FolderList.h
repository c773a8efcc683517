// A folder list: the ancestors of its folder, the folder itself and its
// sub-folders, with one highlighted entry.
//
// Entries are numbered as the folder list of the original system numbers
// them: the folder itself is index -1, its ancestors -2, -3, ... up to the
// drive root, and its sub-folders 0 .. listCount() - 1, sorted by name as a
// file manager sorts (letter case ignored, digits by value). Folders whose
// names begin with a dot (hidden on this system) are not listed.
//
// The folder changes only by setPath() (the program) or by opening an entry
// (the user: double click, or the key handlers of the window); changed() is
// emitted only when it really changes. Moving the highlight changes nothing.
//
// The list follows the disk: sub-folders that other programs make or remove
// appear and disappear within a moment, the highlight and the scroll position
// staying where they were (subFoldersChanged()). A folder shown that vanishes
// keeps being shown, without sub-folders, until the user leaves it; when it
// comes back, so do its sub-folders.
#pragma once

#include <QFileSystemWatcher>
#include <QListWidget>
#include <QTimer>
#include <string>
#include <vector>

namespace ravolk::ui {

class FolderList : public QListWidget {
  Q_OBJECT
 public:
  explicit FolderList(QWidget* parent = nullptr);

  // The folder shown: a Windows path ("C:\Data", "C:\"), empty before the
  // first successful setPath().
  QString path() const { return path_; }

  // Accepts a full path, a bare drive ("D:": that drive's current folder), a
  // path relative to the current folder, or a host path. Each component is
  // shown as the file system stores it. False (nothing changes) when the
  // drive is unknown or not ready, or the folder is missing or unreadable.
  bool setPath(const QString& folder);

  // Re-reads the folder's sub-folders from disk, as following the disk does.
  void refresh();

  int listCount() const { return static_cast<int>(subFolders_.size()); }
  // Path of entry `index` (-ancestors .. listCount() - 1); empty when out of range.
  QString list(int index) const;
  int listIndex() const;           // the highlighted entry
  void setListIndex(int index);    // highlights it (does not open it)
  int topIndex() const { return -static_cast<int>(ancestors_.size()) - 1; }

  // Opens entry `index`: the folder becomes that entry's path.
  bool openEntry(int index);

 signals:
  void changed();
  // The sub-folders of the folder shown changed on disk; the folder did not.
  void subFoldersChanged();
  // Enter (13) and Backspace (8); other keys keep the list's own behaviour.
  void keyPressed(int keyAscii);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void rebuild();
  QListWidgetItem* subFolderItem(const QString& subFolder) const;
  bool updateSubFolders(const std::vector<QString>& names);
  void watchShownFolder();
  static std::vector<QString> readSubFolderNames(const QString& windowsPath, bool* ok);

  QString path_;
  std::vector<QString> ancestors_;   // root first, the folder's parent last
  std::vector<QString> subFolders_;  // full paths, sorted
  QFileSystemWatcher watcher_;       // the folder shown, or its nearest existing ancestor
  QTimer relist_;                    // gathers a burst of changes into one re-read
  QTimer poll_;                      // re-reads now and then when nothing can be watched
};

// The path in the form the folder list shows it: drive letter upper case,
// components as stored, no trailing backslash except at a root. Empty when
// the drive is unknown or a component does not exist.
QString canonicalFolderPath(const QString& folder);

// The order of the sub-folders: <0, 0, >0.
int compareFolderNames(const QString& a, const QString& b);

}  // namespace ravolk::ui
