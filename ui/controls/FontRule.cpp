/*
 * Lays a UserFont over an existing font, checking the face against the installed families and
 * leaving alone what the user's font cannot supply.
 */
#include "ui/controls/FontRule.h"

#include <QFontDatabase>
#include <QWidget>
#include <string>

#include "platform/Utf8.h"

namespace ravolk::ui {

bool fontFaceExists(const QString& face) {
  if (face.isEmpty()) return false;
  const std::string wanted = face.toStdString();
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families) {
    if (platform::equalsIgnoringCase(family.toStdString(), wanted)) return true;
  }
  return false;
}

QFont fontWithUserFont(const QFont& base, const UserFont& font) {
  QFont result = base;
  if (fontFaceExists(font.name)) result.setFamilies({font.name});
  // A size of zero or less keeps the base's size, since QFont accepts only positive point sizes.
  if (font.size > 0) result.setPointSize(font.size);
  result.setBold(font.bold);
  result.setItalic(font.italic);
  return result;
}

void applyUserFont(QWidget* widget, const UserFont& font) {
  if (widget == nullptr) return;
  // Starting from the widget's present font is what lets it keep its face when the wanted one is
  // missing.
  widget->setFont(fontWithUserFont(widget->font(), font));
}

QFont designFont() {
  QFont font;
  font.setFamilies({QStringLiteral("ＭＳ 明朝")});
  font.setPointSizeF(9.75);
  return font;
}

}  // namespace ravolk::ui
