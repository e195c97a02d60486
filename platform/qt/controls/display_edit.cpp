#include "platform/qt/controls/display_edit.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace qx::ui {

DisplayEdit::DisplayEdit(QWidget* parent) : QLineEdit(parent) {}

bool DisplayEdit::event(QEvent* e) {
  // Opaque only while this widget paints every pixel itself.
  if (e->type() == QEvent::ReadOnlyChange) setAttribute(Qt::WA_OpaquePaintEvent, isReadOnly());
  if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) areaKnown_ = false;
  return QLineEdit::event(e);
}

void DisplayEdit::paintEvent(QPaintEvent* e) {
  if (!isReadOnly() || hasSelectedText()) return QLineEdit::paintEvent(e);
  paintDisplay();
}

// The styled frame with the field's background, on the colour of what lies
// behind the widget (the corners of a rounded frame show it).
const QPixmap& DisplayEdit::frame() {
  const FrameKey key{size(), palette().color(QPalette::Base).rgba(),
                     palette().color(QPalette::Window).rgba(), isEnabled(), hasFocus(), hasFrame(),
                     devicePixelRatioF()};
  if (key == frameKey_ && !frame_.isNull()) return frame_;
  frameKey_ = key;
  frame_ = QPixmap(size() * key.ratio);
  frame_.setDevicePixelRatio(key.ratio);
  frame_.fill(palette().color(QPalette::Window));
  QPainter p(&frame_);
  QStyleOptionFrame option;
  initStyleOption(&option);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &p, this);
  return frame_;
}

const QRect& DisplayEdit::textArea() {
  const AreaKey key{size(), textMargins(), hasFrame()};
  if (areaKnown_ && key == areaKey_) return area_;
  QStyleOptionFrame option;
  initStyleOption(&option);
  area_ = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(key.margins);
  areaKey_ = key;
  areaKnown_ = true;
  return area_;
}

void DisplayEdit::paintDisplay() {
  QPainter p(this);
  p.drawPixmap(0, 0, frame());
  const QString shown = displayText();
  if (shown.isEmpty()) return;
  if (shown != textShown_ || font() != textFont_) {
    textShown_ = shown;
    textFont_ = font();
    text_.setText(shown);
    text_.setTextFormat(Qt::PlainText);
    text_.prepare(QTransform(), textFont_);
    // One line of plain text: its width is the static text's, its height
    // the font's (what QLineEdit takes for any text that fits a line).
    textWidth_ = qRound(text_.size().width());
    textHeight_ = QFontMetrics(textFont_).height();
  }
  // Where QLineEdit puts its text: the contents less the text margins, two
  // pixels in from either side, the end in view when the text is too long.
  const QRect r = textArea();
  const int inner = r.width() - 2 * kMargin;
  const int used = textWidth_ + 1;
  const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
  const int left = r.left() + kMargin;
  int x = left;
  if (used > inner) x = left + inner - 1 - textWidth_;  // the end, where the cursor is
  else if (a & Qt::AlignRight) x = left + inner - 1 - used;
  else if (a & Qt::AlignHCenter) x = left - (used - inner) / 2;
  const int y = r.top() + (r.height() - textHeight_ + 1) / 2;
  p.setClipRect(r);
  p.setFont(textFont_);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  p.drawStaticText(QPoint(x, y), text_);
}

}  // namespace qx::ui
