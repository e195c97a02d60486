/*
 * Paints the lamp as a centred, antialiased circle with a radial gradient. setLit repaints only
 * when the state changes; setOnColor always repaints.
 */
#include "platform/qt/controls/led_lamp.h"

#include <QPainter>
#include <QRadialGradient>

namespace qx::ui {

void LedLamp::setLit(bool lit) {
  if (lit_ == lit) return;
  lit_ = lit;
  update();
}

void LedLamp::setOnColor(const QColor& c) {
  on_ = c;
  update();
}

void LedLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The diameter is the smaller side less 2, but at least 4: a 20x12 widget draws a 10-pixel
  // circle.
  const int d = std::max(4, std::min(width(), height()) - 2);
  QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
  QColor base = lit_ ? on_ : on_.darker(350);
  QRadialGradient g(r.center() - QPointF(d / 5.0, d / 5.0), d / 1.4);
  g.setColorAt(0, base.lighter(lit_ ? 160 : 130));
  g.setColorAt(1, base);
  p.setPen(QPen(palette().color(QPalette::Shadow), 1));
  p.setBrush(g);
  p.drawEllipse(r);
}

}  // namespace qx::ui
