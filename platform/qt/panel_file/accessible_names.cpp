/*
 * Derives a control's accessible name from the panel file. A name the file gives explicitly is
 * used as it is. Otherwise the first matching role word of the control's kind is stripped from the
 * end of its script name.
 */
#include "platform/qt/panel_file/accessible_names.h"

#include "platform/qt/panel_file/uir_file.h"

#include <array>
#include <string_view>

namespace qx::ui {
namespace {

struct RoleWords {
  std::string_view kind;
  std::array<std::string_view, 3> words;  // longest first; empty: unused
};

// What each kind is called in the script names of the panel file.
constexpr std::array kRoleWords{
    RoleWords{"command", {"button"}},
    RoleWords{"picturebutton", {"button"}},
    RoleWords{"toggle", {"toggle button", "button", "toggle"}},
    RoleWords{"radio", {"radio button", "switch", "button"}},
    RoleWords{"checkbox", {"check box", "box"}},
    RoleWords{"binswitch", {"switch"}},
    RoleWords{"ring", {"ring"}},
    RoleWords{"numeric", {"field"}},
    RoleWords{"string", {"field"}},
    RoleWords{"slider", {"slider"}},
    RoleWords{"textbox", {"box"}},
};

}  // namespace

QString withoutRoleWord(const QString& kind, const QString& name) {
  for (const RoleWords& r : kRoleWords) {
    // A kind not listed in kRoleWords matches nothing, and the name is returned unchanged.
    if (kind != QLatin1String(r.kind.data(), static_cast<qsizetype>(r.kind.size()))) continue;
    for (std::string_view w : r.words) {
      if (w.empty()) continue;
      const QString suffix = QLatin1Char(' ') + QLatin1String(w.data(), static_cast<qsizetype>(w.size()));
      // Longer words are tried first, so "X toggle button" becomes "X" rather than "X toggle". A
      // name no longer than the suffix, such as " button", is kept whole.
      if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
        return name.left(name.size() - suffix.size()).trimmed();
    }
  }
  return name;
}

QString accessibleNameOf(const ControlDef& def) {
  const QString given = textKey(def.json, "accessibleName");
  return given.isEmpty() ? withoutRoleWord(def.kind, def.name) : given;
}

}  // namespace qx::ui
