// Keyboard shortcuts of controls: the panel file gives a control a key
// ("shortcut": "F5"); typing it anywhere in the control's window presses
// the control as a mouse click does (left click, value change, commit), but
// only while the operator could click it (not dimmed, not hidden, its panel
// shown).  A shortcut key is always used up, also while its control is
// dimmed: it never reaches the control that has the focus.
#pragma once

#include <QKeyCombination>
#include <QString>

class QKeyEvent;
class QWidget;

namespace qx::ui {

// "F5", "Ctrl+S", "Esc": one key with its modifiers.  False for a text
// that names no key or more than one.
bool parseShortcut(const QString& text, QKeyCombination* key);
// The key as a tooltip shows it.
QString shortcutText(QKeyCombination key);

// A key pressed in the panel window `window`: presses the control whose
// shortcut it is.  True when the key was a shortcut (the key is used up).
bool pressShortcut(QWidget* window, const QKeyEvent& key);

}  // namespace qx::ui
