// Folders dragged from a file manager onto a widget.
//
// A file manager offers its selection as a list of URLs (text/uri-list).
// Only local folders count: files, vanished paths and remote URLs are left
// out, and a drag that holds no folder is refused while it hovers.
#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace ravolk::ui {

// The local folders among the dragged URLs, as host paths, in their order.
QStringList draggedFolders(const QMimeData* data);

// Makes a widget (an item view's viewport, a panel) take drops of folders
// and reports them. The drop is always a copy, so the file manager never
// moves or deletes what was dragged. A disabled widget takes nothing.
class FolderDropTarget : public QObject {
  Q_OBJECT
 public:
  explicit FolderDropTarget(QWidget* widget);

 signals:
  // Sent once the drop has ended, so that whatever it opens (a message box)
  // does not keep the file manager waiting.
  void dropped(const QStringList& hostFolders);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* widget_;
};

}  // namespace ravolk::ui
