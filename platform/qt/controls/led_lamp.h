// A round indicator lamp: lit in its on colour, a dark shade of it when off.
#pragma once

#include <QColor>
#include <QWidget>

namespace qx::ui {

class LedLamp : public QWidget {
 public:
  explicit LedLamp(QWidget* parent) : QWidget(parent) {}
  void setLit(bool lit);
  bool lit() const { return lit_; }
  void setOnColor(const QColor& c);
  QColor onColor() const { return on_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool lit_ = false;
  QColor on_{Qt::red};
};

}  // namespace qx::ui
