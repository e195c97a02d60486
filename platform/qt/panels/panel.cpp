/*
 * Builds each panel's widget and controls from a PanelDef and keeps loaded panels in a registry
 * keyed by handle. A panel owns its PanelWidget and its controls, which are keyed by control
 * number. Widget events are forwarded through onPanelEvent to sendEvent and on to
 * dispatchPanelEvent. discardPanel takes a panel and its descendants out of the registry and hides
 * them at once. destroyDiscarded deletes them only while dispatchDepth is zero, so a later call
 * has to collect panels that were discarded during a callback.
 */
#include "platform/qt/panels/panel.h"

#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/runtime/callbacks.h"
#include "platform/qt/runtime/color.h"
#include "platform/ui.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace qx::ui {

void PanelWidget::closeEvent(QCloseEvent* e) {
  // Ignoring the event keeps the window open; only the callback learns of the close.
  e->ignore();  // the application closes its windows itself
  if (onPanelEvent) onPanelEvent(EVENT_CLOSE);
}

void PanelWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // Other buttons get QFrame's default handling.
  if (e->button() != Qt::RightButton) return QFrame::mouseDoubleClickEvent(e);
  e->accept();  // a child panel's own: not its parent's too
  if (onPanelEvent) onPanelEvent(EVENT_RIGHT_DOUBLE_CLICK);
}

Panel::Panel(int handle, const PanelDef& def, Panel* parent)
    : handle_(handle),
      resource_(def.resource),
      parentHandle_(parent ? parent->handle() : 0),
      script_(def.script),
      title_(def.title),
      callback_(def.callback),
      widget_(std::make_unique<PanelWidget>(parent ? parent->widget() : nullptr)) {
  QPalette p = widget_->palette();
  p.setColor(QPalette::Window, toQColor(def.background));
  widget_->setPalette(p);
  widget_->setAutoFillBackground(true);
  widget_->setObjectName(def.script.isEmpty() ? QStringLiteral("panel %1").arg(def.resource) : def.script);
  // The lambda holds `this`, which stays valid because the Panel owns the widget.
  widget_->onPanelEvent = [this](int event) { sendEvent(event); };
  // A screen reader names a framed panel by its title, as the eye does.
  widget_->setAccessibleName(def.title);
  if (parent) {
    widget_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // A child panel's position is relative to its parent. A top-level window at (0,0) is not
    // moved, which leaves its placement to the window system.
    widget_->setGeometry(def.left, def.top, def.width, def.height);
  } else {
    widget_->setWindowTitle(def.title);
    widget_->resize(def.width, def.height);
    if (def.left != 0 || def.top != 0) widget_->move(def.left, def.top);
  }
  // Every panel starts hidden.
  widget_->hide();
  // readControls has rejected repeated numbers, so no control replaces another here.
  for (const auto& c : def.controls) controls_[c.number] = makeControl(handle_, c, widget_.get());
}

Panel::~Panel() {
  // The controls go first, while the widgets they point to still exist.
  controls_.clear();  // before the widgets they point to
}

Control* Panel::control(int number) const {
  auto it = controls_.find(number);
  return it == controls_.end() ? nullptr : it->second.get();
}

std::vector<int> Panel::controlNumbers() const {
  std::vector<int> out;
  for (const auto& [number, c] : controls_) out.push_back(number);
  return out;
}

int Panel::addTextMessage(const QString& text, int top, int left) {
  // The new number is one past the highest in use: with controls 1, 4 and 7 it is 8, and on an
  // empty panel it is 1.
  const int number = controls_.empty() ? 1 : controls_.rbegin()->first + 1;
  auto c = makeTextMessage(handle_, number, text, top, left, widget_.get());
  c->box()->show();
  controls_[number] = std::move(c);
  return number;
}

void Panel::sendEvent(int event) const { dispatchPanelEvent(handle_, callback_, event); }

// ---- Registry ---------------------------------------------------------------
namespace {

struct Registry {
  int nextHandle = 1;
  std::map<int, std::unique_ptr<Panel>> panels;
  std::vector<std::unique_ptr<Panel>> discarded;  // children before parents
};

Registry& registry() {
  static Registry r;
  return r;
}

// Children are collected before the map changes and are recursed into first, so descendants land
// in `out` ahead of their parent. Children are taken out even when the handle itself is not
// registered.
void takeOut(int handle, std::vector<std::unique_ptr<Panel>>* out) {
  auto& panels = registry().panels;
  std::vector<int> children;
  for (const auto& [h, p] : panels)
    if (p->parentHandle() == handle) children.push_back(h);
  for (int h : children) takeOut(h, out);
  auto it = panels.find(handle);
  if (it == panels.end()) return;
  it->second->widget()->hide();
  out->push_back(std::move(it->second));
  panels.erase(it);
}

}  // namespace

// Handles start at 1 and are never reused; 0 is the parent handle of a top-level panel.
int nextPanelHandle() { return registry().nextHandle++; }

void addPanel(std::unique_ptr<Panel> panel) {
  const int handle = panel->handle();
  // Adding a handle that is already present destroys the panel that held it.
  registry().panels[handle] = std::move(panel);
}

Panel* panelAt(int handle) {
  auto& panels = registry().panels;
  auto it = panels.find(handle);
  return it == panels.end() ? nullptr : it->second.get();
}

Control* controlAt(int panel, int control) {
  Panel* p = panelAt(panel);
  return p ? p->control(control) : nullptr;
}

// Map order is handle order, and handles grow with each nextPanelHandle call, so this is the order
// of loading.
std::vector<Panel*> loadedPanels() {
  std::vector<Panel*> out;
  for (const auto& [h, p] : registry().panels) out.push_back(p.get());
  return out;
}

void discardPanel(int handle) {
  takeOut(handle, &registry().discarded);
  destroyDiscarded();
}

void destroyDiscarded() {
  // While any callback is dispatching, discarded panels wait for a later call.
  if (dispatchDepth() > 0) return;
  // The list is moved out first, so the registry's list is already empty while its panels are
  // destroyed.
  auto doomed = std::move(registry().discarded);
  registry().discarded.clear();
  for (auto& p : doomed) p.reset();  // children first
}

}  // namespace qx::ui
