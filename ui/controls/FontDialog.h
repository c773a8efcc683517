// The font dialog: installed scalable faces only, sizes 8, 9 and 10 points,
// bold and italic, no effects. Its texts are the system's own (Qt's
// translations of its standard font dialog).
#pragma once

#include <QDialog>

#include "ui/controls/FontRule.h"

class QCheckBox;
class QFontComboBox;
class QLabel;
class QListWidget;

namespace ravolk::ui {

class FontDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FontDialog(QWidget* parent = nullptr);

  void preset(const UserFont& font);
  UserFont chosen() const;

  // Shows the dialog modally, preset with `font`. Cancelling gives the preset
  // back; so does OK for every value the user left as the dialog showed it.
  static UserFont choose(QWidget* parent, const UserFont& font);

  static constexpr int kMinSize = 8;
  static constexpr int kMaxSize = 10;

 private:
  void updateSample();

  UserFont preset_;
  QFontComboBox* faces_;
  QListWidget* sizes_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QLabel* sample_;
};

}  // namespace ravolk::ui
