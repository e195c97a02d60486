// A two-position switch: the off text, a slide track with its knob, the on
// text.  A checkable button underneath, so mouse and keyboard work as on any
// toggle (toggled, then clicked).
#pragma once

#include <QAbstractButton>

namespace qx::ui {

class BinarySwitch : public QAbstractButton {
 public:
  explicit BinarySwitch(QWidget* parent);
  void setTexts(const QString& off, const QString& on);
  const QString& offText() const { return off_; }
  const QString& onText() const { return on_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString off_, on_;
};

}  // namespace qx::ui
