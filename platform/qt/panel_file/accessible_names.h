// What a screen reader says a control is: its accessible name in the
// operator's words.
//
// The panel file names every control for scripts ("RUN button", "V-THD
// slider"); those names repeat the control's role, which the screen reader
// announces anyway ("RUN button, push button").  The accessible name is the
// file's `accessibleName` where it gives one (a fuller or a distinct phrase:
// "STOP recording"), otherwise the script name without its trailing role
// word ("RUN", "V-THD").  Scripts find a control by either name.
#pragma once

#include <QString>

namespace qx::ui {

struct ControlDef;

QString accessibleNameOf(const ControlDef& def);

// The script name less a trailing role word of its kind ("EVALUATION-MODE
// ring" -> "EVALUATION-MODE"); the name itself when nothing would be left.
QString withoutRoleWord(const QString& kind, const QString& name);

}  // namespace qx::ui
