// Negative results of the user-interface calls.  The application only tests
// for < 0; tests and error messages tell the codes apart.
#pragma once

namespace qx::ui {

constexpr int kErrFileUnreadable = -1;  // resource file missing or unreadable
constexpr int kErrFileInvalid = -2;     // not a valid panel file
constexpr int kErrNoSuchPanel = -3;     // the file has no panel with that number
constexpr int kErrBadPanel = -4;        // unknown panel handle
constexpr int kErrBadControl = -5;      // unknown control number
constexpr int kErrBadAttribute = -6;    // attribute not available on this control
constexpr int kErrBadValue = -7;        // value or index out of range
constexpr int kErrNoFile = -8;          // image file missing or unreadable

}  // namespace qx::ui
