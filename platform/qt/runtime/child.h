// Creates Qt objects that a Qt parent owns (and deletes).  This is the one
// place where the layer allocates with `new`.
#pragma once

#include <QWidget>

#include <utility>

namespace qx::ui {

// For objects whose constructor takes their owner among other arguments
// (plot items and curves take their plot or axes).
template <class T, class... A>
T* qtOwned(A&&... args) {
  return new T(std::forward<A>(args)...);
}

// A child widget (or layout): W's constructor takes the arguments followed
// by the parent.
template <class W, class... A>
W* child(QWidget* parent, A&&... args) {
  return qtOwned<W>(std::forward<A>(args)..., parent);
}

}  // namespace qx::ui
