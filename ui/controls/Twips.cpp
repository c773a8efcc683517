/*
 * Converts lengths between twips and pixels. The widget versions pick the horizontal or vertical
 * dpi for the two plain functions, which share one dpi fallback; only the way to pixels rounds.
 */
#include "ui/controls/Twips.h"

#include <QWidget>
#include <cmath>

namespace ravolk::ui {

namespace {
constexpr double kTwipsPerInch = 1440.0;
constexpr double kFallbackDpi = 96.0;

double dpiOr96(double dpi) { return dpi > 0 ? dpi : kFallbackDpi; }
}  // namespace

long long roundHalfEven(double value) {
  const double lower = std::floor(value);
  const double fraction = value - lower;
  long long result = static_cast<long long>(lower);
  if (fraction > 0.5 || (fraction == 0.5 && (result % 2 != 0))) ++result;
  return result;
}

int twipsToPixels(double twips, double logicalDpi) {
  return static_cast<int>(roundHalfEven(twips * dpiOr96(logicalDpi) / kTwipsPerInch));
}

double pixelsToTwips(int pixels, double logicalDpi) {
  return pixels * kTwipsPerInch / dpiOr96(logicalDpi);
}

int twipsToPixelsX(const QWidget* widget, double twips) {
  return twipsToPixels(twips, widget->logicalDpiX());
}
int twipsToPixelsY(const QWidget* widget, double twips) {
  return twipsToPixels(twips, widget->logicalDpiY());
}
double pixelsToTwipsX(const QWidget* widget, int pixels) {
  return pixelsToTwips(pixels, widget->logicalDpiX());
}
double pixelsToTwipsY(const QWidget* widget, int pixels) {
  return pixelsToTwips(pixels, widget->logicalDpiY());
}

}  // namespace ravolk::ui
