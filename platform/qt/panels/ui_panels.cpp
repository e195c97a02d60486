// Panel calls of ui.h.
#include "platform/qt/panels/panel.h"
#include "platform/qt/panels/tab_order.h"
#include "platform/qt/runtime/app_text.h"
#include "platform/qt/runtime/error_codes.h"
#include "platform/ui.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <iostream>

namespace qx::ui {
namespace {

// Top-left point that centres w in its parent's rectangle or, for a window, in the primary
// screen's free area. Example: a 200×100 panel in an 800×600 parent gets (399−100, 299−50) = (299,
// 249), since QRect's centre of 0..799 is 399.
QPoint centred(QWidget* w) {
  QRect area;
  if (w->parentWidget())
    area = w->parentWidget()->rect();
  else if (QScreen* s = QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  return area.center() - QPoint(w->width() / 2, w->height() / 2);
}

// Child panels go on top of their siblings; windows are raised where the
// platform has a window stack (not offscreen).
void bringToFront(QWidget* w) {
  if (!w->isWindow())
    w->raise();
  else if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    w->raise(), w->activateWindow();
}

// The screens together; empty when there is none.
QRect desktop() {
  // A bounding rectangle, so gaps between screens of different sizes count as covered.
  QRect all;
  for (QScreen* s : QGuiApplication::screens()) all |= s->availableGeometry();
  return all;
}

// A window stays where the operator can reach it, whatever a settings file
// or a caller asks for: no larger than the screens together, its top edge
// (the title bar) on them, and a good part of it over them.  Child panels
// live inside their parent and are left as asked.
constexpr int kReachable = 100;  // pixels of the window that stay on the screens

QSize reachableSize(const QWidget* w, QSize size) {
  const QRect screens = desktop();
  if (!w->isWindow() || screens.isEmpty()) return size;
  // Each side is capped separately: a 3000×500 window on a 1920×1080 desktop becomes 1920×500.
  return size.boundedTo(screens.size());
}

QPoint reachablePos(const QWidget* w, QPoint pos) {
  const QRect screens = desktop();
  if (!w->isWindow() || screens.isEmpty()) return pos;
  // reach shrinks for windows narrower than kReachable, so the whole of such a window has to stay
  // on the screens.
  const int reach = std::min(kReachable, w->width());
  // Example: on screens 0..1919 a 400-wide window may have x from −300 to 1820, leaving at least
  // 100 pixels on screen at either side.
  const int x = std::clamp(pos.x(), screens.left() - w->width() + reach, screens.right() - reach + 1);
  // The top edge may not go above the screens, and at least min(kReachable, height) rows stay
  // above the bottom. On a desktop 1080 high, a 300-high window may sit at most at y 980.
  const int y = std::clamp(pos.y(), screens.top(), screens.bottom() - std::min(kReachable, w->height()) + 1);
  return {x, y};
}

}  // namespace
}  // namespace qx::ui

using namespace qx::ui;

int LoadPanel(int parent, const char* file, int resourceId) {
  Panel* parentPanel = nullptr;
  // Parent 0 loads a top-level window; any other value must name a loaded panel.
  if (parent != 0 && !(parentPanel = panelAt(parent))) return kErrBadPanel;
  PanelRead read = readPanel(fromApp(file), resourceId);
  if (read.error != 0) {
    std::cerr << "LoadPanel: " << read.message.toStdString() << '\n';
    return read.error;
  }
  // A handle is requested only after the file has been read without error.
  const int handle = nextPanelHandle();
  addPanel(std::make_unique<Panel>(handle, read.panel, parentPanel));
  // The new panel, or a new child in its window, changes the reading order.
  orderTabs(handle);
  return handle;
}

int DisplayPanel(int panel) {
  Panel* p = panelAt(panel);
  if (!p) return kErrBadPanel;
  p->widget()->show();
  bringToFront(p->widget());
  // Rebuilt after showing, because stopsOf skips hidden child panels.
  orderTabs(panel);
  return 0;
}

int HidePanel(int panel) {
  Panel* p = panelAt(panel);
  if (!p) return kErrBadPanel;
  p->widget()->hide();
  orderTabs(panel);
  return 0;
}

int DiscardPanel(int panel) {
  if (!panelAt(panel)) return kErrBadPanel;
  discardPanel(panel);
  return 0;
}

int SetPanelPos(int panel, int top, int left) {
  Panel* p = panelAt(panel);
  if (!p) return kErrBadPanel;
  QWidget* w = p->widget();
  QPoint centre = centred(w);
  // VAL_AUTO_CENTER works per axis, so one coordinate can be centred while the other is given; the
  // result is still kept reachable.
  w->move(reachablePos(w, {left == VAL_AUTO_CENTER ? centre.x() : left, top == VAL_AUTO_CENTER ? centre.y() : top}));
  // Moving a child panel changes where it falls among its window's rows and columns.
  orderTabs(panel);
  return 0;
}

int SetPanelSize(int panel, int height, int width) {
  Panel* p = panelAt(panel);
  if (!p) return kErrBadPanel;
  if (height <= 0 || width <= 0) return kErrBadValue;
  QWidget* w = p->widget();
  // A maximized window leaves that state first, so the new size goes to its normal geometry.
  if (w->isMaximized()) w->showNormal();
  w->resize(reachableSize(w, {width, height}));
  // The new size changes the limits reachablePos applies, so the position is checked again.
  w->move(reachablePos(w, w->pos()));
  return 0;
}

int GetPanelAttribute(int panel, int attribute, int* value) {
  Panel* p = panelAt(panel);
  if (!p) return kErrBadPanel;
  QWidget* w = p->widget();
  switch (attribute) {
    case ATTR_LEFT: *value = w->x(); return 0;
    case ATTR_TOP: *value = w->y(); return 0;
    case ATTR_WIDTH: *value = w->width(); return 0;
    case ATTR_HEIGHT: *value = w->height(); return 0;
    // isHidden reports an explicit hide, so a shown child panel inside a hidden window still reads
    // as visible.
    case ATTR_VISIBLE: *value = w->isHidden() ? 0 : 1; return 0;
    case ATTR_WINDOW_ZOOM:
      *value = (w->windowState() & Qt::WindowMaximized) ? VAL_MAXIMIZE : VAL_NO_ZOOM;
      return 0;
    default: return kErrBadAttribute;
  }
}

int SetPanelAttribute(int panel, int attribute, int value) {
  Panel* p = panelAt(panel);
  if (!p) return kErrBadPanel;
  QWidget* w = p->widget();
  switch (attribute) {
    // Clamped like SetPanelPos, and the other coordinate stays as it is.
    case ATTR_LEFT: w->move(reachablePos(w, {value, w->y()})); return orderTabs(panel), 0;
    case ATTR_TOP: w->move(reachablePos(w, {w->x(), value})); return orderTabs(panel), 0;
    // Width and height go through SetPanelSize with the other side unchanged, so the positivity
    // check and the screen limits both apply.
    case ATTR_WIDTH: return SetPanelSize(panel, w->height(), value);
    case ATTR_HEIGHT: return SetPanelSize(panel, value, w->width());
    case ATTR_VISIBLE: w->setVisible(value != 0); return orderTabs(panel), 0;
    case ATTR_WINDOW_ZOOM: {
      // Only top-level panels can be maximized, and only the maximized bit changes; other
      // window-state flags are kept.
      if (!p->topLevel()) return kErrBadAttribute;
      Qt::WindowStates s = w->windowState() & ~Qt::WindowMaximized;
      w->setWindowState(value == VAL_MAXIMIZE ? s | Qt::WindowMaximized : s);
      return 0;
    }
    default: return kErrBadAttribute;
  }
}

int SetActivePanel(int panel) {
  Panel* p = panelAt(panel);
  if (!p) return kErrBadPanel;
  bringToFront(p->widget());
  return 0;
}

int SetActiveCtrl(int panel, int control) {
  Control* c = controlAt(panel, control);
  if (!c) return panelAt(panel) ? kErrBadControl : kErrBadPanel;
  // Focus goes to the control's body widget, not to the box used for its geometry.
  c->body()->setFocus(Qt::OtherFocusReason);
  return 0;
}
