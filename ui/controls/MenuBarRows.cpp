/*
 * Measures the items with the first bar's style and font, packs the widths into runs, and deals
 * the actions out to a stack of QMenuBar rows. items_ is the full ordered list, and shown_ records
 * the runs last dealt out. Adding an item, a resize and a font change each lead to reflow(), which
 * refills the rows only when the runs differ from shown_. Measuring reads rows_.first(), so the
 * constructor must create a row before anything is measured.
 */
#include "ui/controls/MenuBarRows.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QStyleOptionMenuItem>
#include <QVBoxLayout>

namespace ravolk::ui {

MenuBarRows::MenuBarRows(QWidget* parent) : QWidget(parent) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row(0);
}

QAction* MenuBarRows::addItem(const QString& caption) {
  auto* action = new QAction(caption, this);
  items_.append(action);
  reflow(width());
  return action;
}

QMenu* MenuBarRows::addMenu(const QString& caption) {
  auto* menu = new QMenu(caption, this);
  items_.append(menu->menuAction());
  reflow(width());
  return menu;
}

QAction* MenuBarRows::activeAction() const {
  for (QMenuBar* bar : rows_) {
    if (bar->isVisible() && bar->activeAction()) return bar->activeAction();
  }
  return nullptr;
}

// Creates rows up to the index on demand. Rows are not deleted when fewer are needed; reflow()
// hides the spare ones and reuses them later.
QMenuBar* MenuBarRows::row(int index) {
  while (rows_.size() <= index) {
    auto* bar = new QMenuBar(this);
    // Keeps the bar inside this widget on platforms that would move it to a global menu bar.
    bar->setNativeMenuBar(false);
    bar->setFont(font());
    layout_->addWidget(bar);
    rows_.append(bar);
    emit rowAdded(bar);
  }
  return rows_[index];
}

int MenuBarRows::itemWidth(const QAction* action) const {
  const QMenuBar* bar = rows_.first();
  QStyleOptionMenuItem option;
  option.initFrom(bar);
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.text = action->text();
  const QSize text = bar->fontMetrics().size(Qt::TextShowMnemonic, action->text());
  const QSize item = bar->style()->sizeFromContents(QStyle::CT_MenuBarItem, &option, text, bar);
  return item.width() + bar->style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, bar);
}

// Fills rows greedily from the left. With width 100, margins of 4 and three items of 40, the third
// would reach 120, past the 96 available, so the result is {2, 1}.
QList<int> MenuBarRows::rowLengths(int width) const {
  const QMenuBar* bar = rows_.first();
  const QStyle* style = bar->style();
  const int margins = 2 * (style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, bar) +
                           style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, bar));
  QList<int> lengths;
  int used = 0;
  for (const QAction* action : items_) {
    const int w = itemWidth(action);
    if (lengths.isEmpty() || used + w > width - margins) {
      // An item wider than the whole row still gets a row of its own.
      if (lengths.isEmpty() || lengths.last() > 0) {
        lengths.append(0);
        used = 0;
      }
    }
    ++lengths.last();
    used += w;
  }
  // Without items there is still one empty row, so the height does not fall to zero.
  if (lengths.isEmpty()) lengths.append(0);
  return lengths;
}

int MenuBarRows::rowHeight() const { return rows_.first()->sizeHint().height(); }

int MenuBarRows::rowsHeight(int width) const {
  return static_cast<int>(rowLengths(width).size()) * rowHeight();
}

QSize MenuBarRows::sizeHint() const {
  int total = 0;
  for (const QAction* action : items_) total += itemWidth(action);
  return {total, static_cast<int>(std::max<qsizetype>(1, shown_.size())) * rowHeight()};
}

// A minimum width of 0 lets the window become narrower than its items, which is what makes them
// wrap.
QSize MenuBarRows::minimumSizeHint() const { return {0, sizeHint().height()}; }

void MenuBarRows::reflow(int width) {
  const QList<int> lengths = rowLengths(std::max(width, 1));
  if (lengths == shown_) return;
  shown_ = lengths;
  // The actions belong to this widget or to their menus, so clearing a bar only takes them off it.
  // Every bar is emptied first, so that no action sits on two rows.
  for (QMenuBar* bar : rows_) bar->clear();
  int next = 0;
  for (int r = 0; r < lengths.size(); ++r) {
    QMenuBar* bar = row(r);
    for (int i = 0; i < lengths[r]; ++i) bar->addAction(items_[next++]);
    bar->setVisible(true);
  }
  for (qsizetype r = lengths.size(); r < rows_.size(); ++r) rows_[r]->setVisible(false);
  updateGeometry();
}

void MenuBarRows::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  reflow(event->size().width());
}

void MenuBarRows::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    for (QMenuBar* bar : rows_) bar->setFont(font());
    // A new font can leave the runs the same but change the row height. Forgetting them forces
    // reflow() past its early return, so the layout asks for the size again.
    shown_.clear();
    reflow(width());
  }
}

}  // namespace ravolk::ui
