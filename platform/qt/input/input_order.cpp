#include "platform/qt/input/input_order.h"


#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include <deque>
#include <memory>
#include <utility>

namespace qx::ui {
namespace {

bool isInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return true;
    default:
      return false;
  }
}

// An input event kept for later.  Keys are copied; mouse and wheel events
// are made anew when replayed, as the toolkit makes them when input
// arrives: it keeps their points with the pointing device and changes them
// with every later event, so a copy would not keep its position.
class HeldEvent {
 public:
  explicit HeldEvent(const QEvent& e) : type_(e.type()) {
    if (type_ == QEvent::KeyPress || type_ == QEvent::KeyRelease) {
      key_.reset(static_cast<const QKeyEvent&>(e).clone());
      return;
    }
    const auto& p = static_cast<const QSinglePointEvent&>(e);
    local_ = p.position();
    scene_ = p.scenePosition();
    global_ = p.globalPosition();
    buttons_ = p.buttons();
    modifiers_ = p.modifiers();
    device_ = p.pointingDevice();
    timestamp_ = p.timestamp();
    if (type_ == QEvent::Wheel) {
      const auto& w = static_cast<const QWheelEvent&>(e);
      pixelDelta_ = w.pixelDelta();
      angleDelta_ = w.angleDelta();
      phase_ = w.phase();
      inverted_ = w.inverted();
    } else {
      button_ = p.button();
    }
  }

  QEvent::Type type() const { return type_; }
  Qt::MouseButton button() const { return button_; }

  std::unique_ptr<QEvent> make() const {
    if (key_) return std::unique_ptr<QEvent>(key_->clone());
    std::unique_ptr<QInputEvent> e;
    if (type_ == QEvent::Wheel)
      e = std::make_unique<QWheelEvent>(local_, global_, pixelDelta_, angleDelta_, buttons_, modifiers_,
                                        phase_, inverted_, Qt::MouseEventNotSynthesized, device_);
    else
      e = std::make_unique<QMouseEvent>(type_, local_, scene_, global_, button_, buttons_, modifiers_,
                                        device_);
    e->setTimestamp(timestamp_);
    return e;
  }

 private:
  QEvent::Type type_;
  std::unique_ptr<QKeyEvent> key_;
  QPointF local_, scene_, global_;
  Qt::MouseButton button_ = Qt::NoButton;
  Qt::MouseButtons buttons_;
  Qt::KeyboardModifiers modifiers_;
  const QPointingDevice* device_ = nullptr;
  quint64 timestamp_ = 0;
  QPoint pixelDelta_, angleDelta_;
  Qt::ScrollPhase phase_ = Qt::NoScrollPhase;
  bool inverted_ = false;
};

// Input as the window system delivered it to a panel's window.
class InputOrder : public QObject {
 public:
  explicit InputOrder(InputOrderHooks hooks) : hooks_(std::move(hooks)) {}

  bool eventFilter(QObject* target, QEvent* event) override {
    if (!isInput(event->type())) return false;
    if (swallowPress_ && event->type() == QEvent::MouseButtonPress && target->isWidgetType())
      return true;
    QWidget* window = target->isWindowType() && hooks_.panelWindow ? hooks_.panelWindow(target) : nullptr;
    if (!window) return false;
    if (event != replaying_ && (depth_ > 0 || !held_.empty())) {
      keep(target, *event);
      event->accept();
      return true;
    }
    noteInputMode(event->type());
    if (event->type() == QEvent::KeyRelease) {
      const auto* key = static_cast<QKeyEvent*>(event);
      lastRelease_ = {key->key(), key->timestamp()};
    }
    if (event->type() == QEvent::KeyPress)
      return hooks_.keyInWindow && hooks_.keyInWindow(window, *static_cast<QKeyEvent*>(event));
    return false;
  }

  bool repeats(const QKeyEvent& press) const {
    return press.isAutoRepeat() || (press.timestamp() != 0 && press.key() == lastRelease_.key &&
                                    press.timestamp() == lastRelease_.timestamp);
  }

  void hold() { ++depth_; }
  void release() {
    if (--depth_ == 0 && !held_.empty()) scheduleReplay();
  }

 private:
  struct Held {
    QPointer<QObject> target;
    HeldEvent event;
  };

  void keep(QObject* target, const QEvent& event) { held_.push_back({target, HeldEvent(event)}); }

  // The toolkit hands the second press of a double click over twice: as a
  // press, which only marks the widget that gets the release, and as the
  // double click, which reaches the widget.  A replayed press carries no
  // such mark, so the widgets must not see it.
  bool pressOfDoubleClick(const HeldEvent& press) const {
    return press.type() == QEvent::MouseButtonPress && !held_.empty() &&
           held_.front().event.type() == QEvent::MouseButtonDblClick &&
           held_.front().event.button() == press.button();
  }

  void noteInputMode(QEvent::Type type) const {
    if (!hooks_.inputMode) return;
    if (type == QEvent::KeyPress) hooks_.inputMode(true);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
      hooks_.inputMode(false);
  }

  // Replays from the event loop, never from inside the delivery of the
  // event whose callback held the input: the widget must see that event
  // (the press) before the next one (its release).
  void scheduleReplay() {
    if (replayScheduled_) return;
    replayScheduled_ = true;
    QMetaObject::invokeMethod(this, [this] { replayOne(); }, Qt::QueuedConnection);
  }

  // One event per turn of the event loop: its callbacks may run a loop of
  // their own (a commit starting RUN), and the rest must then reach the
  // widgets from inside that loop, as they would have without holding.
  void replayOne() {
    replayScheduled_ = false;
    if (depth_ > 0 || held_.empty()) return;  // a release schedules again
    Held next = std::move(held_.front());
    held_.pop_front();
    if (!held_.empty()) scheduleReplay();
    if (!next.target) return;  // the window is gone
    const std::unique_ptr<QEvent> event = next.event.make();
    QEvent* outer = replaying_;
    const bool outerSwallow = swallowPress_;
    replaying_ = event.get();
    swallowPress_ = pressOfDoubleClick(next.event);
    QCoreApplication::sendEvent(next.target, event.get());
    replaying_ = outer;
    swallowPress_ = outerSwallow;
  }

  struct Release {
    int key = 0;
    quint64 timestamp = 0;
  };
  InputOrderHooks hooks_;
  Release lastRelease_;
  int depth_ = 0;
  bool replayScheduled_ = false;
  bool swallowPress_ = false;
  QEvent* replaying_ = nullptr;
  std::deque<Held> held_;
};

std::unique_ptr<InputOrder>& order() {
  static std::unique_ptr<InputOrder> o;
  return o;
}

}  // namespace

void startInputOrder(InputOrderHooks hooks) {
  if (order()) return;
  order() = std::make_unique<InputOrder>(std::move(hooks));
  QCoreApplication::instance()->installEventFilter(order().get());
}

void stopInputOrder() {
  if (!order()) return;
  if (auto* app = QCoreApplication::instance()) app->removeEventFilter(order().get());
  order().reset();
}

InputHold::InputHold() : holding_(order() != nullptr) {
  if (holding_) order()->hold();
}

InputHold::~InputHold() {
  if (holding_ && order()) order()->release();
}

bool isKeyRepeat(const QKeyEvent& press) {
  return order() ? order()->repeats(press) : press.isAutoRepeat();
}

}  // namespace qx::ui
