/*
 * Keeps process-wide tables from names to functions, and resolves a callback name each time an
 * event is dispatched. A control event runs the named control callback, if there is one, and then
 * reports to the observer either way; a panel event runs only its panel callback. Each callback
 * run is wrapped in Running, which counts it and tracks nesting when a callback causes further
 * dispatch.
 */
#include "platform/qt/runtime/callbacks.h"

#include "platform/ui.h"

#include <map>
#include <string>

namespace qx::ui {
namespace {

struct Registry {
  std::map<std::string, CtrlCallbackPtr> controls;
  std::map<std::string, PanelCallbackPtr> panels;
  CtrlEventObserverPtr observer = nullptr;
  // Never decreases; depth is back to 0 once no dispatch is running.
  std::uint64_t count = 0;
  int depth = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

template <class Map>
auto lookup(const Map& map, const QString& name) -> typename Map::mapped_type {
  // An empty name and an unknown name both give a null function, so such events run no callback.
  if (name.isEmpty()) return nullptr;
  auto it = map.find(name.toStdString());
  return it == map.end() ? nullptr : it->second;
}

// Counts the call and keeps the depth right while it runs.
class Running {
 public:
  Running() {
    ++registry().count;
    ++registry().depth;
  }
  // The decrement in the destructor keeps depth right even when the callback leaves by an
  // exception.
  ~Running() { --registry().depth; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

}  // namespace

void dispatchControlEvent(int panel, int control, const QString& callback, int event,
                          int eventData1, int eventData2) {
  if (CtrlCallbackPtr fn = lookup(registry().controls, callback)) {
    Running running;
    fn(panel, control, event, nullptr, eventData1, eventData2);
  }
  // The observer is not counted by Running, and it sees the event after the callback has returned.
  if (CtrlEventObserverPtr observer = registry().observer) observer(panel, control, event);
}

void dispatchPanelEvent(int panel, const QString& callback, int event, int eventData1,
                        int eventData2) {
  PanelCallbackPtr fn = lookup(registry().panels, callback);
  if (!fn) return;
  Running running;
  fn(panel, event, nullptr, eventData1, eventData2);
}

std::uint64_t dispatchCount() { return registry().count; }
int dispatchDepth() { return registry().depth; }

}  // namespace qx::ui

void RegisterCallback(const char* name, CtrlCallbackPtr fn) {
  // Registering a name again replaces its function; a null function makes that name run nothing.
  if (name) qx::ui::registry().controls[name] = fn;
}

void RegisterPanelCallback(const char* name, PanelCallbackPtr fn) {
  if (name) qx::ui::registry().panels[name] = fn;
}

void SetCtrlEventObserver(CtrlEventObserverPtr fn) { qx::ui::registry().observer = fn; }
