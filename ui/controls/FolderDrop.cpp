/*
 * Filters the drag events of one widget: enter, move and drop each read the dragged URLs afresh
 * and are accepted as a copy or refused on the spot, so the widget's own handlers see none of
 * them.
 */
#include "ui/controls/FolderDrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace ravolk::ui {

QStringList draggedFolders(const QMimeData* data) {
  QStringList folders;
  if (data == nullptr || !data->hasUrls()) return folders;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    if (QFileInfo(path).isDir()) folders << path;
  }
  return folders;
}

FolderDropTarget::FolderDropTarget(QWidget* widget) : QObject(widget), widget_(widget) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
}

bool FolderDropTarget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != widget_ ||
      (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)) {
    return QObject::eventFilter(watched, event);
  }
  // The enter and move events derive from QDropEvent, so one cast serves all three types.
  auto* drop = static_cast<QDropEvent*>(event);
  const QStringList folders = widget_->isEnabled() && (drop->possibleActions() & Qt::CopyAction)
                                  ? draggedFolders(drop->mimeData())
                                  : QStringList();
  if (folders.isEmpty()) {
    drop->ignore();
    return true;  // nor does the widget's own drop handling take it
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (type == QEvent::Drop) {
    // The list is captured by value because the event and its data are gone when the timer fires.
    // If this object is destroyed first, the call is dropped.
    QTimer::singleShot(0, this, [this, folders] { emit dropped(folders); });
  }
  return true;
}

}  // namespace ravolk::ui
