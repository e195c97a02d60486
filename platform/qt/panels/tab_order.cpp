/*
 * Builds the Tab chain of a whole window. orderTabs climbs from any panel to its top-level one,
 * and stopsOf turns that panel's tab-stop controls and visible child panels into rectangles.
 * readingOrder splits the rectangles recursively with cut and calls append on each leaf; append
 * adds a widget, or recurses into a child panel's own stops. The resulting flat widget list is
 * then linked pair by pair with QWidget::setTabOrder.
 */
#include "platform/qt/panels/tab_order.h"

#include "platform/qt/panels/panel.h"

#include <algorithm>
#include <vector>

namespace qx::ui {
namespace {

// A control's tab stop, or a child panel (expanded in its place).
struct Stop {
  QRect rect;
  // Exactly one of widget and panel is set: a control's stop has the widget, a child panel's stop
  // has the panel.
  QWidget* widget = nullptr;
  const Panel* panel = nullptr;
};

std::vector<Stop> stopsOf(const Panel& p) {
  std::vector<Stop> out;
  for (int n : p.controlNumbers()) {
    const Control* c = p.control(n);
    // Controls without a tab-stop widget are left out. The rectangle is the control's box, not the
    // focus widget.
    if (QWidget* w = c->tabStop()) out.push_back({c->box()->geometry(), w, nullptr});
  }
  for (const Panel* child : loadedPanels())
    if (child->parentHandle() == p.handle() && !child->widget()->isHidden())
      out.push_back({child->widget()->geometry(), nullptr, child});
  return out;
}

int start(const QRect& r, bool rows) { return rows ? r.top() : r.left(); }
int end(const QRect& r, bool rows) { return rows ? r.top() + r.height() : r.left() + r.width(); }

// Cuts `stops` where no stop crosses a line across them: into rows (top to
// bottom) or columns (left to right).  False when there is no such line.
bool cut(std::vector<Stop> stops, bool rows, std::vector<std::vector<Stop>>* parts) {
  std::stable_sort(stops.begin(), stops.end(), [rows](const Stop& a, const Stop& b) {
    return start(a.rect, rows) < start(b.rect, rows);
  });
  parts->clear();
  // reach is the furthest end in the current part, and a stop starting at or past it opens a new
  // part. Example for rows, with top/height 0/20, 5/10 and 30/20: the ends are 20 and 20, then 30
  // ≥ 20 opens a second row. Because end is start plus size, stops that only touch are split.
  int reach = 0;
  for (const Stop& s : stops) {
    if (parts->empty() || start(s.rect, rows) >= reach) parts->emplace_back();
    parts->back().push_back(s);
    reach = parts->back().size() == 1 ? end(s.rect, rows) : std::max(reach, end(s.rect, rows));
  }
  return parts->size() > 1;
}

// Declared ahead because append and readingOrder call each other.
void append(const Stop& s, std::vector<QWidget*>* chain);

void readingOrder(std::vector<Stop> stops, std::vector<QWidget*>* chain) {
  std::vector<std::vector<Stop>> parts;
  // Rows are tried before columns, and each part is ordered again, so a row may then split into
  // columns.
  if (stops.size() > 1 && (cut(stops, true, &parts) || cut(stops, false, &parts))) {
    for (auto& part : parts) readingOrder(std::move(part), chain);
    return;
  }
  // On equal top and left, stable_sort keeps the stopsOf order: controls by number, then child
  // panels.
  std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
    return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
  });
  for (const Stop& s : stops) append(s, chain);
}

void append(const Stop& s, std::vector<QWidget*>* chain) {
  if (s.widget)
    chain->push_back(s.widget);
  else
    readingOrder(stopsOf(*s.panel), chain);
}

}  // namespace

void orderTabs(int panel) {
  const Panel* p = panelAt(panel);
  while (p && !p->topLevel()) p = panelAt(p->parentHandle());
  if (!p) return;
  std::vector<QWidget*> chain;
  readingOrder(stopsOf(*p), &chain);
  // n widgets get n−1 links; an empty or one-widget chain sets nothing.
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

}  // namespace qx::ui
