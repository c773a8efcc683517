// Lengths of the windows are designed in twips (1/1440 inch). On screen a
// twip is 1440 / dpi of a pixel: 15 twips per pixel at 96 dpi.
#pragma once

class QWidget;

namespace ravolk::ui {

// Nearest whole number, the even one on a tie (the rule the layout uses for
// every length it turns into a whole number).
long long roundHalfEven(double value);

int twipsToPixels(double twips, double logicalDpi);
double pixelsToTwips(int pixels, double logicalDpi);

// The same for a widget's screen, horizontally and vertically.
int twipsToPixelsX(const QWidget* widget, double twips);
int twipsToPixelsY(const QWidget* widget, double twips);
double pixelsToTwipsX(const QWidget* widget, int pixels);
double pixelsToTwipsY(const QWidget* widget, int pixels);

}  // namespace ravolk::ui
