/*
 * Maps a resource kind to the factory for its group of kinds, and resolves file names the
 * application gives without a directory. makeControl checks the kind against each set in turn and
 * sends any kind not listed to makeStaticControl.
 */
#include "platform/qt/controls/control_kinds.h"

#include "platform/qt/panel_file/uir_file.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <set>

#include "platform/install_dirs.h"

namespace qx::ui {

// The sets are built on the first call and shared by every later call.
std::unique_ptr<Control> makeControl(int panel, const ControlDef& def, QWidget* panelWidget) {
  static const std::set<QString> buttons{"command", "toggle", "radio", "checkbox", "binswitch",
                                         "picturebutton"};
  static const std::set<QString> values{"ring", "numeric", "slider", "string"};
  static const std::set<QString> texts{"textmsg", "textbox"};
  static const std::set<QString> graphs{"graph", "stripchart"};
  if (buttons.count(def.kind)) return makeButtonControl(panel, def, panelWidget);
  if (values.count(def.kind)) return makeValueControl(panel, def, panelWidget);
  if (texts.count(def.kind)) return makeTextControl(panel, def, panelWidget);
  if (graphs.count(def.kind)) return makeGraphControl(panel, def, panelWidget);
  if (def.kind == QLatin1String("table")) return makeTableControl(panel, def, panelWidget);
  return makeStaticControl(panel, def, panelWidget);
}

QString appFilePath(const QString& name) {
  // Empty names and absolute paths come back unchanged, without a lookup.
  if (name.isEmpty() || QFileInfo(name).isAbsolute()) return name;
  std::array<char, 260> path{};
  // The name goes out in the local file-name encoding, into a zeroed buffer. A result above zero
  // means a path was written; any other result keeps the name as given.
  if (GetResourcePathname(QFile::encodeName(name).constData(), path.data()) > 0)
    return QFile::decodeName(path.data());
  return name;
}

}  // namespace qx::ui
