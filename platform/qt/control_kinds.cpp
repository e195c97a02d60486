/*
 * Picks the factory for a control from its kind word: four fixed sets name the button, value, text
 * and graph kinds, and every other kind falls through to a static control. appFilePath turns a
 * bare relative name into a path beside the running program.
 */
#include "platform/qt/control_kinds.h"

#include "platform/qt/uir_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <set>

namespace qx::ui {

// The sets are built once, on the first call, and shared by every call after it.
std::unique_ptr<Control> makeControl(int panel, const ControlSpec& spec, QWidget* panelWidget) {
  static const std::set<QString> buttons{"command", "toggle", "radio", "checkbox", "binswitch",
                                         "picturebutton"};
  static const std::set<QString> values{"ring", "numeric", "slider", "string"};
  static const std::set<QString> texts{"textmsg", "textbox"};
  static const std::set<QString> graphs{"graph", "stripchart"};
  if (buttons.count(spec.kind)) return makeButtonControl(panel, spec, panelWidget);
  if (values.count(spec.kind)) return makeValueControl(panel, spec, panelWidget);
  if (texts.count(spec.kind)) return makeTextControl(panel, spec, panelWidget);
  if (graphs.count(spec.kind)) return makeGraphControl(panel, spec, panelWidget);
  // Any kind not in the four sets, an empty one included, is made as a static control.
  return makeStaticControl(panel, spec, panelWidget);
}

QString appFilePath(const QString& name) {
  // A name that is empty, absolute or found from the working directory is returned as given.
  // Otherwise "icons/run.png" becomes that name inside the application's directory.
  if (name.isEmpty() || QFileInfo(name).isAbsolute() || QFileInfo::exists(name)) return name;
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

}  // namespace qx::ui
