#include "platform/qt/controls/control.h"

#include "platform/qt/controls/control_lookup.h"
#include "platform/qt/input/input_order.h"
#include "platform/qt/input/key_names.h"
#include "platform/qt/panel_file/accessible_names.h"
#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/runtime/callbacks.h"
#include "platform/qt/runtime/child.h"
#include "platform/qt/runtime/color.h"
#include "platform/qt/runtime/error_codes.h"
#include "platform/ui.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

namespace qx::ui {

// Watches the body's mouse and key events; also the context object of the
// control's signal connections.
class ControlHub : public QObject {
 public:
  explicit ControlHub(Control& c) : c_(c) {}
  bool eventFilter(QObject* target, QEvent* event) override { return c_.onInput(target, event); }

 private:
  Control& c_;
};

namespace {

bool knownFamily(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

void setTextRole(QPalette& p, QPalette::ColorRole role, const QColor& c) {
  p.setColor(QPalette::Active, role, c);
  p.setColor(QPalette::Inactive, role, c);
}

bool isPressKey(int key) {
  return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The latest key that went down, and where: holding a key repeats its press,
// and a repeat that arrives at another control (the focus moved, because the
// press dimmed its button) belongs to the press that is already done.
struct KeyDown {
  int key = 0;
  QPointer<QObject> target;
};
KeyDown& keyDown() {
  static KeyDown k;
  return k;
}

// The mark of ATTR_MARK_TEXT: an orange frame over the body's edge.  Orange
// is no colour the program gives a meaning of its own (red and green are
// the tolerance colours, blue the focus ring), and a frame leaves the
// control's own colours alone.
class MarkFrame : public QWidget {
 public:
  static constexpr int kWidth = 2;
  static constexpr int kColor = 0xF08C00;

  explicit MarkFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("mark"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(toQColor(kColor), kWidth));
    p.setBrush(Qt::NoBrush);
    const qreal half = kWidth / 2.0;
    p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
  }
};

}  // namespace

int keyCode(int qtKey, const QString& text) {
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Delete: return 127;
    default: break;
  }
  if (text.size() == 1 && text.at(0).isPrint()) return text.at(0).unicode();
  return 0x10000 + (qtKey & 0xFFFF);
}

Control::Control(int panel, const ControlDef& def, QWidget* panelWidget)
    : panel_(panel),
      number_(def.number),
      kind_(def.kind),
      name_(def.name),
      accessibleName_(accessibleNameOf(def)),
      callback_(def.callback),
      tooltip_(def.tooltip),
      labelLeft_(intKey(def.json, "labelLeft", 0)),
      dimmed_(def.dimmed),
      hub_(std::make_unique<ControlHub>(*this)),
      box_(child<QWidget>(panelWidget)) {
  label_ = def.label;
  textColor_ = parseColor(def.json.value("textColor"), textColor_);
  textBgSet_ = def.json.contains("bgColor");
  textBg_ = parseColor(def.json.value("bgColor"), textBg_);
  bold_ = def.json.value("bold").toBool(false);
  pixelSize_ = intKey(def.json, "pointSize", 0);
  fontName_ = textKey(def.json, "font");
  QString shortcut = textKey(def.json, "shortcut");
  if (!shortcut.isEmpty()) parseShortcut(shortcut, &shortcut_);  // checked when the file was read
  box_->setObjectName(QStringLiteral("control %1").arg(number_));
  box_->setGeometry(def.geometry);
  box_->setEnabled(!dimmed_);
  box_->setVisible(def.visible);
}

Control::~Control() = default;

void Control::setBody(QWidget* body, std::vector<QWidget*> targets) {
  body_ = body;
  if (targets.empty()) targets.push_back(body);
  focusTarget_ = targets.front();
  for (QWidget* w : targets) w->installEventFilter(hub_.get());
  // The body's own events are watched for its Show; its input only when it
  // is a target (input a target left to it would otherwise count twice).
  bodyIsTarget_ = std::find(targets.begin(), targets.end(), body) != targets.end();
  if (!bodyIsTarget_) body->installEventFilter(hub_.get());
  // The name and the help go on the widget the operator works with (a
  // slider's, not the frame around it and its number).  A text message is
  // read as the text it shows, and a new text reaches the bus as a change
  // of its name (the line-lost banner, for one).
  if (kind_ != QLatin1String("textmsg")) accessibleWidget()->setAccessibleName(accessibleName_);
  showToolTip();
  body->show();  // made after the box: a shown box does not show it by itself
  setLabel(label_);
  applyTextStyle();
  relayout();
}

bool Control::visible() const { return box_ && !box_->isHidden(); }

bool Control::operable() const {
  return box_ && box_->isEnabled() && box_->isVisibleTo(box_->window());
}

QWidget* Control::tabStop() const {
  QWidget* w = focusTarget_;
  return w && (w->focusPolicy() & Qt::TabFocus) ? w : nullptr;
}

QString Control::shownToolTip() const {
  QString shown = tooltip_;
  if (shortcut_ != QKeyCombination()) {
    const QString key = shortcutText(shortcut_);
    shown = shown.isEmpty() ? key : QStringLiteral("%1 (%2)").arg(shown, key);
  }
  if (mark_.isEmpty()) return shown;
  return shown.isEmpty() ? mark_ : shown + QLatin1Char('\n') + mark_;
}

QWidget* Control::accessibleWidget() const { return focusTarget_ ? focusTarget_.data() : body_.data(); }

QString Control::accessibleDescription() const {
  QWidget* w = accessibleWidget();
  return w ? w->accessibleDescription() : QString();
}

void Control::setMark(const QString& text) {
  if (text == mark_) return;
  mark_ = text;
  if (!mark_.isEmpty() && !markFrame_) markFrame_ = child<MarkFrame>(box_.data());
  showToolTip();
  placeMark();
}

// The frame stays made once a control was marked; unmarked, it is hidden.
void Control::placeMark() {
  if (!markFrame_ || !body_) return;
  if (mark_.isEmpty()) {
    markFrame_->hide();
    return;
  }
  markFrame_->setGeometry(body_->geometry());
  markFrame_->raise();
  markFrame_->show();
}

// The accessible description is the tooltip as shown: the help text, the
// key, and a mark added on its own line, so the help is still read out while
// the control is marked.
void Control::showToolTip() {
  const QString shown = shownToolTip();
  if (body_) body_->setToolTip(shown);
  if (QWidget* w = accessibleWidget()) {
    w->setToolTip(shown);
    w->setAccessibleDescription(shown);
  }
  if (labelWidget_) labelWidget_->setToolTip(shown);
}

void Control::emitEvent(int event, int eventData1, int eventData2) {
  // A commit may start a loop that must see later input (STOP); the
  // callbacks of the events before it run first, whatever they wait for.
  std::optional<InputHold> hold;
  if (event != EVENT_COMMIT) hold.emplace();
  // Nothing of `this` is used after the callback: it may discard the panel.
  dispatchControlEvent(panel_, number_, callback_, event, eventData1, eventData2);
}

bool Control::onInput(QObject* target, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Show && target == body_ && refreshOnShow_) refresh();
  if (target == body_ && !bodyIsTarget_) return false;
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::KeyPress &&
      type != QEvent::Wheel)
    return false;
  if (!operable()) return false;
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      // The second press of a double click arrives as the double click only.
      auto button = static_cast<QMouseEvent*>(event)->button();
      if (button == Qt::LeftButton) emitEvent(EVENT_LEFT_CLICK);
      if (button == Qt::RightButton) emitEvent(EVENT_RIGHT_CLICK);
      return false;
    }
    case QEvent::KeyPress:
      return onKey(target, static_cast<QKeyEvent*>(event));
    case QEvent::Wheel: {
      auto* w = qobject_cast<QWidget*>(target);
      if (!wheelNeedsFocus() || !w || w->hasFocus()) return false;
      event->ignore();  // the panel's, not this control's: no value changes by accident
      return true;
    }
    default:
      return false;
  }
}

// A control that is dimmed or hidden while it has the focus hands it to the
// next tab stop (the toolkit would drop it, and the keyboard would have
// nowhere to go): RUN, pressed by Space, passes it to STOP.
void Control::handFocusOn() {
  QWidget* window = box_->window();
  QWidget* focus = window->focusWidget();
  if (!focus || !box_->isAncestorOf(focus)) return;
  for (QWidget* w = focus->nextInFocusChain(); w && w != focus; w = w->nextInFocusChain()) {
    if (w == window || box_->isAncestorOf(w)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

bool Control::onKey(QObject* target, QKeyEvent* key) {
  KeyDown& down = keyDown();
  const bool repeat = isKeyRepeat(*key);
  if (!repeat) {
    down = {key->key(), target};
  } else if (down.key != key->key() || down.target != target) {
    return true;
  }
  const bool press = pressedByKeys() && isPressKey(key->key());
  const int panel = panel_, number = number_;
  emitEvent(EVENT_KEYPRESS, keyCode(key->key(), key->text()));
  // The button's own key handling would click it once more on release.
  if (press && !repeat) {
    if (Control* again = controlAt(panel, number); again && again->operable()) again->press();
  }
  return press;
}

void Control::release() {
  const int panel = panel_, number = number_;
  if (flipsOnClick()) {
    flip();
    emitEvent(EVENT_VAL_CHANGED);
  }
  if (Control* again = controlAt(panel, number)) again->emitEvent(EVENT_COMMIT);
}

void Control::press() {
  const int panel = panel_, number = number_;
  emitEvent(EVENT_LEFT_CLICK);
  if (Control* again = controlAt(panel, number); again && again->operable()) again->release();
}

// The size is in pixels, so texts placed at fixed positions keep their
// widths whatever the screen's resolution.
QFont Control::textFont() const {
  QFont f = QApplication::font();
  if (!fontName_.isEmpty() && knownFamily(fontName_)) f.setFamily(fontName_);
  if (pixelSize_ > 0) f.setPixelSize(pixelSize_);
  f.setBold(bold_);
  return f;
}

void Control::changed() {
  if (paced())
    requestRefresh();
  else
    refresh();
}

void Control::refresh() {
  if (!body_) return;
  // Nothing of a control off the screen (its panel hidden, or itself) would
  // be drawn: its widgets follow the model when it is shown.
  if (paced() && !body_->isVisible()) {
    refreshOnShow_ = true;
    return;
  }
  refreshOnShow_ = false;
  if (styleChanged_) {
    styleChanged_ = false;
    applyTextStyle();
  }
  refreshBody();
}

void Control::applyTextStyle() {
  QPalette p = body_->palette();
  QColor fg = toQColor(textColor_);
  setTextRole(p, QPalette::Text, fg);
  setTextRole(p, QPalette::WindowText, fg);
  setTextRole(p, QPalette::ButtonText, fg);
  setTextRole(p, QPalette::Base, toQColor(textBg_));
  body_->setPalette(p);
  body_->setFont(textFont());
}

void Control::setLabel(const QString& label) {
  label_ = label;
  if (!hasSeparateLabel()) {
    showCaption(label);
    return;
  }
  if (!labelWidget_) {
    if (label.isEmpty()) return;
    labelWidget_ = child<QLabel>(box_.data());
    labelWidget_->setToolTip(shownToolTip());
    // The screen reader finds the label by this (labelled-by): a ring is
    // otherwise read only as its current item.
    if (QWidget* w = accessibleWidget()) labelWidget_->setBuddy(w);
  }
  labelWidget_->setText(label);
  labelWidget_->setVisible(!label.isEmpty());
  relayout();
}

void Control::relayout() {
  if (!body_) return;
  const int w = box_->width(), h = box_->height();
  if (!labelWidget_ || label_.isEmpty()) {
    body_->setGeometry(0, 0, w, h);
  } else if (labelLeft_ > 0) {
    labelWidget_->setGeometry(0, 0, labelLeft_, h);
    body_->setGeometry(labelLeft_, 0, std::max(0, w - labelLeft_), h);
  } else {
    const int lh = std::min(h, labelWidget_->fontMetrics().height() + 1);
    labelWidget_->setGeometry(0, 0, w, lh);
    body_->setGeometry(0, lh, w, h - lh);
  }
  bodyResized();
  placeMark();
}

int Control::setGeometryPart(int attribute, int value) {
  QRect g = box_->geometry();
  switch (attribute) {
    case ATTR_LEFT: g.moveLeft(value); break;
    case ATTR_TOP: g.moveTop(value); break;
    case ATTR_WIDTH: g.setWidth(std::max(0, value)); break;
    case ATTR_HEIGHT: g.setHeight(std::max(0, value)); break;
    default: return kErrBadAttribute;
  }
  box_->setGeometry(g);
  relayout();
  return 0;
}

int Control::setAttribute(int attribute, int value) {
  switch (attribute) {
    case ATTR_DIMMED:
      dimmed_ = value != 0;
      if (dimmed_) handFocusOn();
      box_->setEnabled(!dimmed_);
      return 0;
    case ATTR_VISIBLE:
      if (value == 0) handFocusOn();
      box_->setVisible(value != 0);
      return 0;
    case ATTR_LEFT:
    case ATTR_TOP:
    case ATTR_WIDTH:
    case ATTR_HEIGHT:
      return setGeometryPart(attribute, value);
    case ATTR_TEXT_COLOR:
    case ATTR_TEXT_BGCOLOR:
    case ATTR_TEXT_POINT_SIZE:
    case ATTR_TEXT_BOLD:
      return setStylePart(attribute, value);
    default:
      return kErrBadAttribute;
  }
}

template <class T>
int Control::restyle(T& slot, T value) {
  if (slot != value) {
    slot = value;
    styleChanged_ = true;
  }
  if (styleChanged_) changed();
  return 0;
}

// Displays set their colours on every frame: only a real change costs
// widget work.
int Control::setStylePart(int attribute, int value) {
  switch (attribute) {
    case ATTR_TEXT_COLOR: return restyle(textColor_, value & 0xFFFFFF);
    case ATTR_TEXT_BGCOLOR:
      if (!textBgSet_) textBgSet_ = styleChanged_ = true;  // shown from now on
      return restyle(textBg_, value & 0xFFFFFF);
    case ATTR_TEXT_POINT_SIZE: return value > 0 ? restyle(pixelSize_, value) : kErrBadValue;
    default: return restyle(bold_, value != 0);
  }
}

int Control::setAttribute(int attribute, const QString& value) {
  switch (attribute) {
    case ATTR_TEXT_FONT:
      return restyle(fontName_, value);
    case ATTR_LABEL_TEXT:
      setLabel(value);
      return 0;
    case ATTR_TOOLTIP_TEXT:
      tooltip_ = value;
      showToolTip();
      return 0;
    case ATTR_MARK_TEXT:
      setMark(value);
      return 0;
    default:
      return kErrBadAttribute;
  }
}

int Control::attribute(int attribute, int* value) const {
  switch (attribute) {
    case ATTR_DIMMED: *value = dimmed_ ? 1 : 0; return 0;
    case ATTR_VISIBLE: *value = visible() ? 1 : 0; return 0;
    case ATTR_LEFT: *value = box_->x(); return 0;
    case ATTR_TOP: *value = box_->y(); return 0;
    case ATTR_WIDTH: *value = box_->width(); return 0;
    case ATTR_HEIGHT: *value = box_->height(); return 0;
    case ATTR_TEXT_COLOR: *value = textColor_; return 0;
    case ATTR_TEXT_BGCOLOR: *value = textBg_; return 0;
    case ATTR_TEXT_POINT_SIZE: *value = QFontInfo(textFont()).pixelSize(); return 0;
    case ATTR_TEXT_BOLD: *value = bold_ ? 1 : 0; return 0;
    default: return kErrBadAttribute;
  }
}

int Control::attribute(int attribute, QString* value) const {
  switch (attribute) {
    case ATTR_TEXT_FONT: *value = fontName_.isEmpty() ? textFont().family() : fontName_; return 0;
    case ATTR_LABEL_TEXT: *value = label_; return 0;
    case ATTR_TOOLTIP_TEXT: *value = tooltip_; return 0;
    case ATTR_MARK_TEXT: *value = mark_; return 0;
    default: return kErrBadAttribute;
  }
}

}  // namespace qx::ui
