// Finding panels and controls, graph readback, and the operator actions of
// ui_automation.h (over operator_actions.h).
#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/controls/operator_actions.h"
#include "platform/qt/graphs/graph_control.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/app_text.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"

namespace qx::ui {
namespace {

// True only for a non-empty run of the digits 0-9; a sign or a blank makes the text a name, so
// "-1" is looked up by name.
bool isNumber(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// ---- ui_automation.h --------------------------------------------------------

int panelByResource(int resourceId) {
  // The first loaded panel whose resource number matches wins; 0 means no such panel is loaded.
  for (Panel* p : loadedPanels())
    if (p->resource() == resourceId) return p->handle();
  return 0;
}

int panelByScriptName(const std::string& name) {
  // An empty name matches nothing, not even a panel whose script name is empty.
  for (Panel* p : loadedPanels())
    if (!name.empty() && p->script() == fromApp(name)) return p->handle();
  return 0;
}

int findControl(int panel, const std::string& numberOrName) {
  Panel* p = panelAt(panel);
  if (!p) return 0;
  // A number names a control only when the panel has it; otherwise the result is 0 and the names
  // are not tried.
  if (isNumber(numberOrName)) {
    const int n = std::stoi(numberOrName);
    return p->control(n) ? n : 0;
  }
  // The script name first, then the accessible name: scripts written
  // before the accessible names changed keep working, and a name a screen
  // reader shows works too.
  const QString wanted = fromApp(numberOrName);
  // The first case-insensitive match, kept in case no exact match turns up; 0 while there is none.
  // For "Start", with control 3 named "start" and control 5 whose accessible name is "Start", the
  // first pass only sets loose to 3 and the second pass returns 5: an exact accessible name beats
  // a loose script name.
  int loose = 0;
  // Member-function pointers, so one loop looks at every control's script name first and then at
  // every accessible name.
  for (auto nameOf : {&Control::name, &Control::accessibleName}) {
    for (int n : p->controlNumbers()) {
      const QString& name = (p->control(n)->*nameOf)();
      if (name == wanted) return n;
      if (!loose && name.compare(wanted, Qt::CaseInsensitive) == 0) loose = n;
    }
  }
  return loose;
}

std::vector<int> panelHandles() {
  std::vector<int> out;
  for (Panel* p : loadedPanels()) out.push_back(p->handle());
  return out;
}

std::vector<int> controlsOf(int panel) {
  Panel* p = panelAt(panel);
  return p ? p->controlNumbers() : std::vector<int>{};
}

std::string controlKind(int panel, int control) {
  // An unknown panel or control gives an empty text here and in the two calls below.
  Control* c = controlAt(panel, control);
  return c ? toApp(c->kind()) : std::string();
}

std::string controlName(int panel, int control) {
  Control* c = controlAt(panel, control);
  return c ? toApp(c->name()) : std::string();
}

std::string accessibleName(int panel, int control) {
  Control* c = controlAt(panel, control);
  return c ? toApp(c->accessibleName()) : std::string();
}

std::vector<std::string> listLabels(int panel, int control) {
  std::vector<std::string> labels;
  // Empty when the control is missing or holds no list of items; the labels come in list order.
  if (auto* list = dynamic_cast<const ItemList*>(controlAt(panel, control)))
    for (const auto& item : list->items()) labels.push_back(toApp(item.first));
  return labels;
}

GraphInfo graphInfo(int panel, int control) {
  auto* g = dynamic_cast<GraphControl*>(controlAt(panel, control));
  // A control that is missing or is no graph gives a default GraphInfo.
  return g ? g->model().info() : GraphInfo{};
}

void leftClick(int panel, int control) { leftClickControl(panel, control); }
void toggleValue(int panel, int control) { toggleControl(panel, control); }
void commit(int panel, int control) { commitControl(panel, control); }
void rightClick(int panel, int control) { rightClickControl(panel, control); }
void setValue(int panel, int control, const std::string& value) {
  setControlValue(panel, control, value);
}
void keyPress(int panel, int control, int key) { keyPressControl(panel, control, key); }

void closePanel(int panel) {
  // The panel gets the close event as if from its window; an unknown handle is ignored.
  if (Panel* p = panelAt(panel)) p->sendEvent(EVENT_CLOSE);
}

void rightDoubleClickPanel(int panel) {
  Panel* p = panelAt(panel);
  if (!p) return;
  // Like controls: a child panel must be shown; a window's own state aside.
  if (p->topLevel() || p->widget()->isVisibleTo(p->widget()->window()))
    p->sendEvent(EVENT_RIGHT_DOUBLE_CLICK);
}

}  // namespace qx::ui
