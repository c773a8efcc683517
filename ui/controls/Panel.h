// A 3-D panel: a raised container on which the window places its controls
// by position (the window lays them out itself).
#pragma once

#include <QFrame>

namespace ravolk::ui {

class Panel : public QFrame {
  Q_OBJECT
 public:
  explicit Panel(QWidget* parent = nullptr);
};

}  // namespace ravolk::ui
