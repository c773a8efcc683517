// What a desktop user expects of the panes: folders dragged from a file
// manager onto the batch list (added as by the add buttons) or onto the
// output pane (it moves there), and the source pane's sub-folder list
// following changes on the disk.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

#include "engine/PathUtils.h"
#include "platform/DriveMap.h"
#include "platform/FileSystem.h"
#include "ui/controls/DriveList.h"
#include "ui/controls/FolderList.h"
#include "ui/main/frmMain.h"

namespace ravolk::ui {

namespace {

// The dropped folders in drive form, as the batch list writes them; files
// and paths no drive covers are left out.
std::vector<std::string> droppedFolders(const QMimeData* data) {
  std::vector<std::string> folders;
  if (!data || !data->hasUrls()) return folders;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const auto windows = platform::DriveMap::instance().toWindows(url.toLocalFile().toStdString());
    if (!windows) continue;
    const std::string folder = Path_Long(*windows);
    if (!folder.empty() && platform::isDirectory(folder)) folders.push_back(folder);
  }
  return folders;
}

}  // namespace

void frmMain::enableFolderDrops() {
  for (QWidget* target : {ltbDirListIn->viewport(), dlbDirOut->viewport()}) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
  }
}

bool frmMain::folderDropEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  const bool onList = watched == ltbDirListIn->viewport();
  const bool onOutput = watched == dlbDirOut->viewport();
  if (!onList && !onOutput) return false;
  switch (type) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (droppedFolders(drag->mimeData()).empty()) {
        drag->ignore();
      } else {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::vector<std::string> folders = droppedFolders(drop->mimeData());
      if (folders.empty()) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      if (onList) {
        addToBatchList(folders);
        Button_Check();
      } else {
        const QString folder = QString::fromStdString(folders.front());
        dlbDriveOut->setDrive(folder);
        dlbDirOut->setPath(folder);
      }
      return true;
    }
    default:
      return false;
  }
}

// The sub-folder list is read again with the folder list; the names the
// user had selected stay selected, and the list stays where it was scrolled.
void frmMain::followSubFolders() {
  QStringList selected;
  for (const QListWidgetItem* item : lstDirIn->selectedItems()) selected << item->text();
  const QString current = lstDirIn->currentItem() ? lstDirIn->currentItem()->text() : QString();
  const int scrolled = lstDirIn->verticalScrollBar()->value();
  rebuildSubFolderList();
  for (int i = 0; i < lstDirIn->count(); ++i) {
    QListWidgetItem* item = lstDirIn->item(i);
    if (item->text() == current) lstDirIn->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    if (selected.contains(item->text())) item->setSelected(true);
  }
  lstDirIn->verticalScrollBar()->setValue(scrolled);
}

}  // namespace ravolk::ui
