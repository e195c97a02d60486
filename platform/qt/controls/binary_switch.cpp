/*
 * Draws a checkable button as a two-position switch: the off text, a rounded track with a knob,
 * then the on text. setTexts stores both texts and repaints. sizeHint fits both texts plus 48
 * pixels for the track and the gaps around it.
 */
#include "platform/qt/controls/binary_switch.h"

#include <QPainter>

namespace qx::ui {

BinarySwitch::BinarySwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
}

void BinarySwitch::setTexts(const QString& off, const QString& on) {
  off_ = off;
  on_ = on;
  update();
}

QSize BinarySwitch::sizeHint() const {
  QFontMetrics fm(font());
  return {fm.horizontalAdvance(off_) + fm.horizontalAdvance(on_) + 48, fm.height() + 6};
}

void BinarySwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  // The track is a third of the width, kept between 16 and 36 pixels. A width of 150 gives 36, and
  // a width of 60 gives 20.
  const int trackW = std::min(36, std::max(16, width() / 3));
  // The track is at most 14 pixels high and leaves 2 pixels above and below on a short widget.
  const int trackH = std::min(height() - 4, 14);
  QRect track((width() - trackW) / 2, (height() - trackH) / 2, trackW, trackH);

  QFont normal = font(), strong = font();
  strong.setBold(true);
  // The side that is in force is drawn bold. A dimmed switch draws both texts in the placeholder
  // colour.
  auto drawText = [&](const QRect& r, int align, const QString& t, bool active) {
    p.setFont(active ? strong : normal);
    p.setPen(pal.color(isEnabled() ? QPalette::WindowText : QPalette::PlaceholderText));
    p.drawText(r, align | Qt::AlignVCenter, t);
  };
  drawText(QRect(0, 0, track.left() - 4, height()), Qt::AlignRight, off_, !isChecked());
  drawText(QRect(track.right() + 5, 0, width() - track.right() - 5, height()), Qt::AlignLeft, on_,
           isChecked());

  p.setPen(pal.color(QPalette::Mid));
  p.setBrush(isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button).darker(115));
  p.drawRoundedRect(track, trackH / 2.0, trackH / 2.0);
  // The knob sits 1 pixel inside the track and moves to the right end when the switch is checked.
  const int d = trackH - 2;
  QRect knob(isChecked() ? track.right() - d : track.left() + 1, track.top() + 1, d, d);
  p.setBrush(pal.color(QPalette::Light));
  p.drawEllipse(knob);
  // Keyboard focus is shown as a dotted frame around the whole widget.
  if (hasFocus()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

}  // namespace qx::ui
