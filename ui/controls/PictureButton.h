// A command button that shows a 32 x 32 picture and no caption. The
// pictures are drawn here; a button smaller than its picture shows the
// picture's centre.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ravolk::ui {

enum class Picture {
  ChevronDown,         // one green chevron pointing down
  DoubleChevronDown,   // two green chevrons pointing down
  Cross,               // one red cross
  DoubleCross,         // two red crosses
  SmallChevronUp,      // small cyan chevrons
  SmallChevronRight,
  SmallChevronLeft,
};

QPixmap drawPicture(Picture picture);  // 32 x 32, transparent background

class PictureButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit PictureButton(Picture picture, QWidget* parent = nullptr);
  Picture picture() const { return picture_; }
  QSize sizeHint() const override { return {33, 25}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Picture picture_;
  QPixmap pixmap_;
};

}  // namespace ravolk::ui
