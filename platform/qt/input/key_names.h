// Keys by name, as the panel file gives a control's shortcut ("F5",
// "Ctrl+S", "Esc") and as a tooltip shows it.
#pragma once

#include <QKeyCombination>
#include <QString>

namespace qx::ui {

// One key with its modifiers.  False for a text that names no key or more
// than one.
bool parseShortcut(const QString& text, QKeyCombination* key);
// The key as a tooltip shows it.
QString shortcutText(QKeyCombination key);

}  // namespace qx::ui
