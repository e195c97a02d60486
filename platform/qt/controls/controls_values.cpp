// Number fields, sliders, rings and one-line text fields.
#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/controls/display_edit.h"
#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/runtime/child.h"
#include "platform/qt/runtime/error_codes.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace qx::ui {
namespace {

double roundTo(double v, int decimals) {
  const double scale = std::pow(10.0, std::clamp(decimals, 0, 15));
  const double rounded = std::round(v * scale) / scale;
  return std::isfinite(rounded) ? rounded : v;  // too large to have decimals
}

// A number the operator typed: plain decimal text of a finite value ("nan"
// and "inf" are no numbers for a field that stands for a quantity).
bool typedNumber(const QString& text, double* v) {
  bool ok = false;
  *v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(*v);
}

// The limits of a number field or slider from its resource keys: finite,
// the lower one first, whatever a damaged file says.
struct Limits {
  double min, max;
};
Limits limitsOf(const QJsonObject& json, double min, double max) {
  double lo = realKey(json, "min", min), hi = realKey(json, "max", max);
  if (!std::isfinite(lo)) lo = min;
  if (!std::isfinite(hi)) hi = max;
  if (lo > hi) std::swap(lo, hi);
  return {lo, hi};
}

// A line edit that steps its number with the arrow keys, and with the
// wheel while it has the focus (the control keeps the wheel from an
// unfocused field).
class NumberEdit : public DisplayEdit {
 public:
  explicit NumberEdit(QWidget* parent) : DisplayEdit(parent) {}
  std::function<void(int)> onStep;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool up = e->key() == Qt::Key_Up, down = e->key() == Qt::Key_Down;
    if ((up || down) && !isReadOnly() && onStep) {
      onStep(up ? 1 : -1);
      return;
    }
    QLineEdit::keyPressEvent(e);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (isReadOnly() || !onStep || !hasFocus()) return QLineEdit::wheelEvent(e);
    wheel_ += e->angleDelta().y();
    for (; wheel_ >= kNotch; wheel_ -= kNotch) onStep(1);
    for (; wheel_ <= -kNotch; wheel_ += kNotch) onStep(-1);
    e->accept();
  }

 private:
  static constexpr int kNotch = 120;  // one step of a mouse wheel
  int wheel_ = 0;
};

// Number field or display.  The value is kept exactly as set; the text shows
// it with `precision` decimals.  The operator's input stays within min..max.
class NumericControl : public Control {
 public:
  NumericControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    precision_ = std::clamp(intKey(def.json, "precision", 0), 0, 15);
    const Limits limits = limitsOf(def.json, -1e15, 1e15);
    min_ = limits.min;
    max_ = limits.max;
    step_ = realKey(def.json, "step", 1);
    if (!std::isfinite(step_)) step_ = 1;
    value_ = def.value.toDouble(0);
    edit_ = child<NumberEdit>(box());
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setReadOnly(def.json.value("indicator").toBool(false));
    edit_->setFocusPolicy(edit_->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    edit_->onStep = [this](int dir) { typed(value_ + dir * step_); };
    QObject::connect(edit_, &QLineEdit::editingFinished, hub(), [this] { typedText(); });
    // A text set whole from outside (a screen reader's EditableText) is
    // input as typing it and Enter would be; typing marks the text modified
    // and is taken on Enter or when the focus leaves.
    QObject::connect(edit_, &QLineEdit::textChanged, hub(), [this](const QString& t) {
      if (t == shown_ || edit_->isModified() || edit_->hasFocus() || edit_->isReadOnly()) return;
      if (operable())
        typedText();
      else
        showValue();
    });
    setBody(edit_);
    showValue();
  }

  ValueType valueType() const override { return ValueType::Number; }
  bool wheelNeedsFocus() const override { return true; }
  double value() const override { return value_; }
  void setValue(double v) override {
    if (v == value_) return;  // displays are set on every frame
    value_ = v;
    changed();
  }
  bool operatorValue(const QString& text) override {
    double v = 0;
    if (!typedNumber(text, &v) || edit_->isReadOnly()) return false;
    setValue(roundTo(std::clamp(v, min_, max_), precision_));
    return true;
  }

  int setAttribute(int attribute, int value) override {
    if (attribute != ATTR_PRECISION) return Control::setAttribute(attribute, value);
    if (value < 0 || value > 15) return kErrBadValue;
    precision_ = value;
    changed();
    return 0;
  }
  int attribute(int attribute, int* value) const override {
    if (attribute != ATTR_PRECISION) return Control::attribute(attribute, value);
    *value = precision_;
    return 0;
  }
  using Control::attribute;
  using Control::setAttribute;

 protected:
  // Only a text that differs from the one shown last is put on the widget,
  // so an operator's unfinished input survives a value set again unchanged.
  void refreshBody() override {
    QString t = QString::number(value_, 'f', precision_);
    if (t == shown_) return;
    shown_ = t;
    edit_->setText(t);
  }

 private:
  // The model's text on the widget now, whatever it shows.
  void showValue() {
    shown_.clear();
    refreshBody();
  }
  void typedText() {
    double v = 0;
    if (typedNumber(edit_->text(), &v))
      typed(v);
    else
      showValue();
  }
  // Operator input: the model at once, shown at once; VAL_CHANGED and COMMIT
  // when the value really changed.
  void typed(double v) {
    v = roundTo(std::clamp(v, min_, max_), precision_);
    const bool differs = v != value_;
    setValue(v);
    showValue();
    if (!differs) return;
    emitEvent(EVENT_VAL_CHANGED);
    emitEvent(EVENT_COMMIT);
  }

  NumberEdit* edit_ = nullptr;
  QString shown_;  // the text last put on the widget
  double value_ = 0, min_ = 0, max_ = 0, step_ = 1;
  int precision_ = 0;
};

// A number shown by a widget of its own (slider, ring): setting the value
// redraws that widget and sends no event.
class ShownNumberControl : public Control {
 public:
  using Control::Control;
  ValueType valueType() const override { return ValueType::Number; }
  bool wheelNeedsFocus() const override { return true; }
  double value() const override { return value_; }
  void setValue(double v) override {
    value_ = v;
    display();
  }

 protected:
  virtual void display() = 0;
  double value_ = 0;
};

// Horizontal slider with its number on the right: VAL_CHANGED while it
// moves, COMMIT when it is released (or moved by keyboard or a page click).
class SliderControl : public ShownNumberControl {
 public:
  SliderControl(int panel, const ControlDef& def, QWidget* parent) : ShownNumberControl(panel, def, parent) {
    const Limits limits = limitsOf(def.json, 0, 100);
    min_ = limits.min;
    max_ = limits.max;
    precision_ = std::clamp(intKey(def.json, "precision", 0), 0, 15);
    value_ = def.value.toDouble(min_);
    auto* body = child<QWidget>(box());
    auto* row = child<QHBoxLayout>(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    slider_ = child<QSlider>(body, Qt::Horizontal);
    slider_->setRange(static_cast<int>(std::lround(min_)), static_cast<int>(std::lround(max_)));
    slider_->setFocusPolicy(Qt::StrongFocus);
    number_ = child<QLabel>(body);
    number_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QString widest = QString::number(std::max(std::abs(min_), std::abs(max_)), 'f', precision_);
    number_->setMinimumWidth(number_->fontMetrics().horizontalAdvance(widest + "-0") + 6);
    row->addWidget(slider_, 1);
    row->addWidget(number_, 0);
    QObject::connect(slider_, &QSlider::valueChanged, hub(), [this](int v) { moved(v); });
    QObject::connect(slider_, &QSlider::sliderReleased, hub(), [this] {
      if (!quiet()) emitEvent(EVENT_COMMIT);
    });
    setBody(body, {slider_});
    display();
  }

  bool operatorValue(const QString& text) override {
    double v = 0;
    if (!typedNumber(text, &v)) return false;
    setValue(std::clamp(roundTo(v, precision_), min_, max_));
    return true;
  }

 private:
  void display() override {
    Quiet q(*this);
    slider_->setValue(static_cast<int>(std::lround(std::clamp(value_, min_, max_))));
    number_->setText(QString::number(value_, 'f', precision_));
  }
  void moved(int v) {
    if (quiet()) return;
    value_ = v;
    number_->setText(QString::number(value_, 'f', precision_));
    emitEvent(EVENT_VAL_CHANGED);
    if (!slider_->isSliderDown()) emitEvent(EVENT_COMMIT);
  }

  QSlider* slider_ = nullptr;
  QLabel* number_ = nullptr;
  double min_ = 0, max_ = 100;
  int precision_ = 0;
};

// Drop-down list of (label, value) items.  The value is the truth: a value
// that no item has is kept and shown as a number.
class RingControl : public ShownNumberControl, public ItemList {
 public:
  RingControl(int panel, const ControlDef& def, QWidget* parent) : ShownNumberControl(panel, def, parent) {
    combo_ = child<QComboBox>(box());
    combo_->setFocusPolicy(Qt::StrongFocus);  // the wheel gives it no focus
    for (const auto& item : def.json.value("items").toArray()) {
      QJsonObject o = item.toObject();
      items_.emplace_back(textKey(o, "label"), realKey(o, "value", 0));
      combo_->addItem(items_.back().first);
    }
    value_ = def.value.toDouble(items_.empty() ? 0 : items_.front().second);
    QObject::connect(combo_, &QComboBox::activated, hub(), [this](int index) { picked(index); });
    setBody(combo_);
    display();
  }

  bool operatorValue(const QString& text) override {
    int index = indexOfLabel(text.trimmed());
    if (index < 0) {
      bool ok = false;
      double v = text.trimmed().toDouble(&ok);
      if (ok) index = indexOfValue(v);
    }
    if (index < 0) return false;
    setValue(items_[static_cast<std::size_t>(index)].second);
    return true;
  }

  int insertItem(int index, const QString& label, double value) override {
    const int count = static_cast<int>(items_.size());
    if (index < -1 || index > count) return kErrBadValue;
    if (index == -1) index = count;
    const bool wasEmpty = items_.empty();
    items_.insert(items_.begin() + index, {label, value});
    {
      Quiet q(*this);
      combo_->insertItem(index, label);
    }
    // A ring that had no items takes its first one.
    if (wasEmpty && indexOfValue(value_) < 0) value_ = value;
    display();
    return 0;
  }
  int replaceItem(int index, const QString& label, double value) override {
    if (index < 0 || index >= static_cast<int>(items_.size())) return kErrBadValue;
    items_[static_cast<std::size_t>(index)] = {label, value};
    {
      Quiet q(*this);
      combo_->setItemText(index, label);
    }
    display();
    return 0;
  }
  // The value stays what it was, as for a value no item has.
  int deleteItems(int index, int count) override {
    const int size = static_cast<int>(items_.size());
    if (index < 0 || index > size || count < -1) return kErrBadValue;
    if (count == -1 || index + count > size) count = size - index;
    items_.erase(items_.begin() + index, items_.begin() + index + count);
    {
      Quiet q(*this);
      for (int i = 0; i < count; ++i) combo_->removeItem(index);
    }
    display();
    return 0;
  }
  std::vector<std::pair<QString, double>> items() const override { return items_; }

 private:
  int indexOfValue(double v) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].second == v) return static_cast<int>(i);
    return -1;
  }
  int indexOfLabel(const QString& label) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].first == label) return static_cast<int>(i);
    return -1;
  }
  void display() override {
    Quiet q(*this);
    const int index = indexOfValue(value_);
    if (index < 0) combo_->setPlaceholderText(QString::number(value_, 'g', 15));
    if (combo_->currentIndex() != index) combo_->setCurrentIndex(index);
  }
  void picked(int index) {
    if (quiet() || index < 0 || index >= static_cast<int>(items_.size())) return;
    value_ = items_[static_cast<std::size_t>(index)].second;
    emitEvent(EVENT_VAL_CHANGED);
    emitEvent(EVENT_COMMIT);
  }

  QComboBox* combo_ = nullptr;
  std::vector<std::pair<QString, double>> items_;
};

// One-line text field (or display).
class StringControl : public Control {
 public:
  StringControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    edit_ = child<DisplayEdit>(box());
    edit_->setReadOnly(def.json.value("indicator").toBool(false));
    const QString align = textKey(def.json, "align");
    if (align == QLatin1String("center")) edit_->setAlignment(Qt::AlignCenter);
    if (align == QLatin1String("right")) edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A display can be clicked into to copy its text, but is no tab stop.
    edit_->setFocusPolicy(edit_->isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
    edit_->setText(def.value.toString());
    text_ = shown_ = edit_->text();
    QObject::connect(edit_, &QLineEdit::editingFinished, hub(), [this] {
      if (edit_->text() == text_) return;
      text_ = shown_ = edit_->text();
      emitEvent(EVENT_VAL_CHANGED);
      emitEvent(EVENT_COMMIT);
    });
    setBody(edit_);
  }

  ValueType valueType() const override { return ValueType::Text; }
  QString text() const override { return text_; }
  // A status line changes several times per exchange: the widget follows at
  // screen pace, with the latest text.
  void setText(const QString& t) override {
    if (t == text_) return;
    text_ = t;
    changed();
  }
  bool operatorValue(const QString& t) override {
    if (edit_->isReadOnly()) return false;
    text_ = t;
    showText();
    return true;
  }

 protected:
  // Only a text that differs from the one shown last is put on the widget,
  // so an operator's unfinished input survives a text set again unchanged.
  void refreshBody() override {
    if (text_ != shown_) showText();
  }

 private:
  void showText() {
    shown_ = text_;
    if (edit_->text() != text_) edit_->setText(text_);
  }

  QLineEdit* edit_ = nullptr;
  QString text_;
  QString shown_;  // the text last put on the widget
};

}  // namespace

std::unique_ptr<Control> makeValueControl(int panel, const ControlDef& def, QWidget* parent) {
  if (def.kind == QLatin1String("numeric")) return std::make_unique<NumericControl>(panel, def, parent);
  if (def.kind == QLatin1String("slider")) return std::make_unique<SliderControl>(panel, def, parent);
  if (def.kind == QLatin1String("ring")) return std::make_unique<RingControl>(panel, def, parent);
  return std::make_unique<StringControl>(panel, def, parent);
}

}  // namespace qx::ui
