// Colours as the application passes them (0xRRGGBB) and as Qt and the
// resource file write them.
#pragma once

#include <QColor>
#include <QJsonValue>
#include <QString>

namespace qx::ui {

inline QColor toQColor(int rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
inline int toRgb(const QColor& c) { return (c.red() << 16) | (c.green() << 8) | c.blue(); }

// "#RRGGBB" (as written in snapshots and resource files).
inline QString colorName(int rgb) { return toQColor(rgb).name().toUpper(); }

// "#RRGGBB" or a number; anything else gives `fallback`.
inline int parseColor(const QJsonValue& v, int fallback) {
  if (v.isDouble()) return v.toInt() & 0xFFFFFF;
  if (!v.isString()) return fallback;
  QColor c(v.toString());
  return c.isValid() ? toRgb(c) : fallback;
}

}  // namespace qx::ui
