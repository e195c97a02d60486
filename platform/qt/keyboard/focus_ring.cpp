/*
 * Draws a rounded frame around the control that has the keyboard focus, as a child widget of that
 * control's panel. One Ring object, made by startFocusRing, follows QApplication's focus changes
 * and puts event filters on the focused widget and its ancestors below the panel. Any move,
 * resize, show or hide among them places the frame again. The frame shows only while keyboard mode
 * is set through setFocusRingKeyboard and the focused widget is visible on a panel; keyboard mode
 * starts off, so the frame starts hidden.
 */
#include "platform/qt/keyboard/focus_ring.h"

#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/child.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>

#include <memory>
#include <vector>

namespace qx::ui {
namespace {

constexpr int kWidth = 2;   // pixels of the frame
constexpr int kMargin = 3;  // pixels between the control and the frame's outside

class RingWidget : public QWidget {
 public:
  explicit RingWidget(QWidget* parent) : QWidget(parent) {
    // Mouse presses pass through the frame to the control beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("focus ring"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight).darker(115), kWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal half = kWidth / 2.0;
    // The rectangle is inset by half the pen width, so the two-pixel stroke stays inside the
    // widget and is not clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 3, 3);
  }
};

// The panel widget directly holding `w`'s control, if `w` lies on a panel.
QWidget* panelOf(QWidget* w) {
  // The search starts at the parent, so a panel widget that has the focus does not count as its
  // own panel.
  for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
    if (dynamic_cast<PanelWidget*>(p)) return p;
  return nullptr;
}

// Follows the focus; watches the focused widget and its parents up to the
// panel for moves, resizes and hiding.
class Ring : public QObject {
 public:
  Ring() {
    QObject::connect(qApp, &QApplication::focusChanged, this,
                     [this](QWidget*, QWidget* now) { follow(now); });
  }
  ~Ring() override { unwatch(); }

  void setKeyboard(bool keyboard) {
    if (keyboard == keyboard_) return;
    keyboard_ = keyboard;
    place();
  }
  QWidget* shown() const { return ring_ && ring_->isVisible() ? ring_.data() : nullptr; }

  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        place();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void follow(QWidget* now) {
    unwatch();
    focused_ = now;
    QWidget* panel = panelOf(now);
    // Each ancestor below the panel is watched, because moving any of them moves the control
    // within the panel. Nothing is watched when the widget lies on no panel.
    for (QWidget* w = now; w && panel && w != panel; w = w->parentWidget()) {
      w->installEventFilter(this);
      watched_.emplace_back(w);
    }
    place();
  }

  void unwatch() {
    for (auto& w : watched_)
      if (w) w->removeEventFilter(this);
    watched_.clear();
  }

  void place() {
    QWidget* panel = panelOf(focused_);
    if (!keyboard_ || !panel || !focused_->isVisible()) {
      if (ring_) ring_->hide();
      return;
    }
    if (!ring_ || ring_->parentWidget() != panel) {
      // When the focus moves to another panel, the existing frame is moved there rather than made
      // again.
      if (ring_) ring_->setParent(panel);  // the new panel owns it now
      else ring_ = child<RingWidget>(panel);
    }
    // A control at (10,20) in panel coordinates, 80 by 22 pixels, gets a frame at (7,17), 86 by
    // 28.
    const QRect r(focused_->mapTo(panel, QPoint(0, 0)), focused_->size());
    ring_->setGeometry(r.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    // The frame is raised so that it paints above sibling controls.
    ring_->raise();
    ring_->show();
  }

  bool keyboard_ = false;
  // A QPointer becomes null when the focused widget is deleted. panelOf then returns null, so
  // place hides the frame before it dereferences the widget.
  QPointer<QWidget> focused_;
  QPointer<RingWidget> ring_;
  // QPointers let unwatch skip widgets that were destroyed while watched.
  std::vector<QPointer<QWidget>> watched_;
};

std::unique_ptr<Ring>& ring() {
  static std::unique_ptr<Ring> r;
  return r;
}

}  // namespace

void startFocusRing() {
  // A second start keeps the existing ring.
  if (!ring()) ring() = std::make_unique<Ring>();
}

void stopFocusRing() { ring().reset(); }

void setFocusRingKeyboard(bool keyboard) {
  if (ring()) ring()->setKeyboard(keyboard);
}

QWidget* focusRing() { return ring() ? ring()->shown() : nullptr; }

}  // namespace qx::ui
