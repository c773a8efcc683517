// A menu bar that wraps onto further rows when the window is too narrow for
// its items, instead of hiding the last ones behind a "»" button. Each row
// is a menu bar of its own holding a run of the items, in their order; the
// window's client area shrinks by the extra rows.
#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace ravolk::ui {

class MenuBarRows : public QWidget {
  Q_OBJECT
 public:
  explicit MenuBarRows(QWidget* parent = nullptr);

  QAction* addItem(const QString& caption);  // an item that acts when clicked
  QMenu* addMenu(const QString& caption);    // a drop-down menu

  // Every item, in order, whichever row shows it.
  const QList<QAction*>& items() const { return items_; }
  // The highlighted item of any row, or null.
  QAction* activeAction() const;
  const QList<QMenuBar*>& rows() const { return rows_; }

  // The height the rows take at this width. (Not heightForWidth: the
  // window's layout would take its answer at width 0 as its minimum height.)
  int rowsHeight(int width) const;
  // As high as the rows the present width needs (the window's layout asks
  // again after every reflow).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A row was created; the window watches it (F1 on a highlighted item).
  void rowAdded(QMenuBar* row);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // How many items go on each row at this width.
  QList<int> rowLengths(int width) const;
  int itemWidth(const QAction* action) const;
  int rowHeight() const;
  void reflow(int width);
  QMenuBar* row(int index);

  QList<QAction*> items_;
  QList<QMenuBar*> rows_;
  QList<int> shown_;  // the row lengths the rows hold now
  QVBoxLayout* layout_;
};

}  // namespace ravolk::ui
