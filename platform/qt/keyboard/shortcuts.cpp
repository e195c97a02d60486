#include "platform/qt/keyboard/shortcuts.h"

#include "platform/qt/controls/operator_actions.h"
#include "platform/qt/input/input_order.h"
#include "platform/qt/panels/panel.h"

#include <QKeyEvent>

namespace qx::ui {
namespace {

QKeyCombination combinationOf(const QKeyEvent& e) {
  // The keypad's Enter is Enter; Shift+Tab arrives as Backtab already.
  const auto modifiers = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                          Qt::AltModifier | Qt::MetaModifier);
  return QKeyCombination(modifiers, static_cast<Qt::Key>(e.key()));
}

struct Found {
  int panel = 0, control = 0;
};

// The operable control with that key, else one that shows but is dimmed
// (the key is still its own), else none.
Found controlWithShortcut(QWidget* window, QKeyCombination key) {
  Found shown;
  for (Panel* p : loadedPanels()) {
    if (p->widget()->window() != window) continue;
    for (int n : p->controlNumbers()) {
      Control* c = p->control(n);
      if (c->shortcut() != key || !c->box()->isVisibleTo(window)) continue;
      if (c->operable()) return {p->handle(), n};
      if (!shown.panel) shown = {p->handle(), n};
    }
  }
  return shown;
}

}  // namespace

bool pressShortcut(QWidget* window, const QKeyEvent& event) {
  if (event.key() == 0 || event.key() == Qt::Key_unknown) return false;
  const Found found = controlWithShortcut(window, combinationOf(event));
  if (!found.panel) return false;
  // Holding the key repeats it: one press per stroke, as with a mouse.
  if (!isKeyRepeat(event)) pressControl(found.panel, found.control);
  return true;
}

}  // namespace qx::ui
