// The keyboard's way through a window: Tab visits the controls of a panel in
// reading order, and a child panel as one block at its place.
//
// Reading order cuts the panel along the gaps between its controls: first
// into rows (a horizontal line that crosses no control), each row from top
// to bottom, then a row into columns (a vertical line that crosses no
// control), each from left to right, and so on inside every part.  So a
// field and the button beside it form one row, and a column of controls
// beside a taller one (a child panel) is read down before the next column.
// Where no cut is possible the controls go by their top, then their left.
//
// Only controls the operator can type into or press are tab stops;
// displays are not.  Hidden child panels take no place; the order is made
// again whenever a panel is loaded, shown, hidden or moved.
#pragma once

namespace qx::ui {

// Orders the tab stops of the window that holds `panel`.
void orderTabs(int panel);

}  // namespace qx::ui
