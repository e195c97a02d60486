// A line edit that is cheap to paint while it only shows a value.
//
// Read-only fields (the measured-value displays) repaint on every screen
// refresh while a loop runs.  QLineEdit draws its styled frame and lays its
// text out again on each paint; here a read-only edit draws the frame from
// a pixmap made once per size and colours, and the text from a QStaticText
// made once per text, font and colour, and paints its whole rectangle itself
// (opaque), so the panel behind it is not painted again.  The widget stays a
// QLineEdit: its text, signals, read-only state and what a screen reader
// reads are QLineEdit's own.  Editable fields, and a display while the
// operator has selected text in it, paint as QLineEdit does.
#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QStaticText>

namespace qx::ui {

class DisplayEdit : public QLineEdit {
 public:
  explicit DisplayEdit(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void paintDisplay();
  const QPixmap& frame();
  // Where QLineEdit lays its text out: the style's contents rectangle less
  // the text margins, asked of the style once per size and margins.
  const QRect& textArea();

  struct FrameKey {
    QSize size;
    QRgb base = 0, window = 0;
    bool enabled = true, focused = false, framed = true;
    qreal ratio = 1;
    bool operator==(const FrameKey&) const = default;
  };
  FrameKey frameKey_;
  struct AreaKey {
    QSize size;
    QMargins margins;
    bool framed = true;
    bool operator==(const AreaKey&) const = default;
  };
  AreaKey areaKey_;
  QRect area_;
  bool areaKnown_ = false;
  QPixmap frame_;
  QStaticText text_;
  QString textShown_;
  QFont textFont_;
  int textWidth_ = 0, textHeight_ = 0;
  static constexpr int kMargin = 2;  // QLineEdit's, between the contents and the text
};

}  // namespace qx::ui
