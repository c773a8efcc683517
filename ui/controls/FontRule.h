// The font rule every window follows when it is loaded: face, size, bold and
// italic are set in this order, and a face that is not installed is passed
// over (the control keeps its previous face; size, bold and italic still
// apply).
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace ravolk::ui {

struct UserFont {
  QString name;
  int size = 10;  // points
  bool bold = false;
  bool italic = false;
};

// True when the face is one of the installed families (letter case ignored,
// as font names are on the system the names come from).
bool fontFaceExists(const QString& face);

// `base` with the user's font applied by the rule above.
QFont fontWithUserFont(const QFont& base, const UserFont& font);

// Applies the rule to one widget (the window itself or one of its controls).
void applyUserFont(QWidget* widget, const UserFont& font);

// The controls' font at design time: the face "ＭＳ 明朝" at 9.75 points. The
// face is set without the existence test: fontconfig may map it to a font
// that is installed (see scripts/run-window.sh).
QFont designFont();

}  // namespace ravolk::ui
