/*
 * Builds a dialog of face, size and style controls over a live sample, and turns a UserFont into
 * control states and back. choose() is the whole round trip: preset() sets the controls, chosen()
 * reads what they show before the dialog runs, and after OK a second chosen() is compared with
 * that first reading. The four input controls report changes to updateSample(), which also reads
 * size and style through chosen(), so the sample follows the values that would be returned.
 */
#include "ui/controls/FontDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace ravolk::ui {

namespace {
// Looks the text up in the loaded translations by context and exact source string. When none
// matches, the English text comes back unchanged, so a respelled string silently loses its
// translation.
QString qtText(const char* context, const char* text) {
  return QCoreApplication::translate(context, text);
}
}  // namespace

FontDialog::FontDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(qtText("QFontDialog", "Select Font"));
  setModal(true);

  faces_ = new QFontComboBox(this);
  faces_->setObjectName(QStringLiteral("faces"));
  faces_->setFontFilters(QFontComboBox::ScalableFonts);
  faces_->setEditable(false);

  sizes_ = new QListWidget(this);
  sizes_->setObjectName(QStringLiteral("sizes"));
  for (int size = kMinSize; size <= kMaxSize; ++size) sizes_->addItem(QString::number(size));
  // Room for about three rows plus the frame above and below. The rows must be added first, since
  // an empty list has no row height to give.
  sizes_->setMaximumHeight(sizes_->sizeHintForRow(0) * 3 + 2 * sizes_->frameWidth() + 4);

  bold_ = new QCheckBox(qtText("QFontDatabase", "Bold"), this);
  bold_->setObjectName(QStringLiteral("bold"));
  italic_ = new QCheckBox(qtText("QFontDatabase", "Italic"), this);
  italic_->setObjectName(QStringLiteral("italic"));

  auto* faceLabel = new QLabel(qtText("QFontDialog", "&Font"), this);
  faceLabel->setBuddy(faces_);
  auto* sizeLabel = new QLabel(qtText("QFontDialog", "&Size"), this);
  sizeLabel->setBuddy(sizes_);
  auto* styleLabel = new QLabel(qtText("QFontDialog", "Font st&yle"), this);
  styleLabel->setBuddy(bold_);

  auto* sampleBox = new QGroupBox(qtText("QFontDialog", "Sample"), this);
  sample_ = new QLabel(QStringLiteral("AaBbYyZz あア亜"), sampleBox);
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setMinimumHeight(48);
  auto* sampleLayout = new QVBoxLayout(sampleBox);
  sampleLayout->addWidget(sample_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(faceLabel, 0, 0);
  grid->addWidget(styleLabel, 0, 1);
  grid->addWidget(sizeLabel, 0, 2);
  grid->addWidget(faces_, 1, 0, Qt::AlignTop);
  auto* styles = new QVBoxLayout;
  styles->addWidget(bold_);
  styles->addWidget(italic_);
  styles->addStretch();
  grid->addLayout(styles, 1, 1);
  grid->addWidget(sizes_, 1, 2);
  grid->addWidget(sampleBox, 2, 0, 1, 3);
  grid->addWidget(buttons, 3, 0, 1, 3);

  connect(faces_, &QFontComboBox::currentFontChanged, this, &FontDialog::updateSample);
  connect(sizes_, &QListWidget::currentRowChanged, this, &FontDialog::updateSample);
  connect(bold_, &QCheckBox::toggled, this, &FontDialog::updateSample);
  connect(italic_, &QCheckBox::toggled, this, &FontDialog::updateSample);
}

void FontDialog::preset(const UserFont& font) {
  preset_ = font;
  QFont face;
  face.setFamilies({font.name});
  faces_->setCurrentFont(face);
  // The row is the size's distance from kMinSize: 9 gives row 1, while 12 is clamped to 10 and
  // gives row 2.
  sizes_->setCurrentRow(std::clamp(font.size, kMinSize, kMaxSize) - kMinSize);
  bold_->setChecked(font.bold);
  italic_->setChecked(font.italic);
  // The setters emit nothing when a control already holds the value, so the sample is refreshed
  // explicitly.
  updateSample();
}

UserFont FontDialog::chosen() const {
  UserFont font;
  font.name = faces_->currentFont().family();
  const int row = sizes_->currentRow();
  // No row is current until preset() or the user picks one; the stored preset, 10 points by
  // default, then supplies the size.
  font.size = row >= 0 ? kMinSize + row : std::clamp(preset_.size, kMinSize, kMaxSize);
  font.bold = bold_->isChecked();
  font.italic = italic_->isChecked();
  return font;
}

UserFont FontDialog::choose(QWidget* parent, const UserFont& font) {
  FontDialog dialog(parent);
  dialog.preset(font);
  // The dialog shows what the preset resolves to (an alias shows the face it
  // stands for, a size out of range the nearest one): what the user left as
  // shown keeps the preset's value, so only a real choice is a change.
  const UserFont shown = dialog.chosen();
  if (dialog.exec() != QDialog::Accepted) return font;
  UserFont chosen = dialog.chosen();
  // With a preset of 12 points the list shows 10: leaving it there returns 12, picking 9 returns
  // 9. Going away and back to 10 also counts as unchanged. Bold and italic need no such step,
  // because the check boxes show them exactly.
  if (chosen.name == shown.name) chosen.name = font.name;
  if (chosen.size == shown.size) chosen.size = font.size;
  return chosen;
}

void FontDialog::updateSample() {
  const UserFont font = chosen();
  QFont shown = faces_->currentFont();
  shown.setPointSize(font.size);
  shown.setBold(font.bold);
  shown.setItalic(font.italic);
  sample_->setFont(shown);
}

}  // namespace ravolk::ui
