// Creates a Qt child widget.  The parent deletes its children, so this is the
// one place where a widget is created with `new`: nothing else in the layer
// allocates by hand.
#pragma once

#include <QWidget>

#include <utility>

namespace qx::ui {

// W's constructor takes the arguments followed by the parent widget.
template <class W, class... A>
W* child(QWidget* parent, A&&... args) {
  return new W(std::forward<A>(args)..., parent);
}

}  // namespace qx::ui
