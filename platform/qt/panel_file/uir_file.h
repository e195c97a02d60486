// Reads one panel and its controls from a panel resource file (JSON; the
// format is described in resources/README.md).  Pure data: nothing here
// creates a widget.  parsePanelFile, panelOf and parsePanel work on the
// file's bytes alone; readPanel reads the file and hands its bytes on.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QString>

#include <vector>

namespace qx::ui {

struct ControlDef {
  int number = 0;
  QString kind, name, label, callback, tooltip;
  QRect geometry;
  QJsonValue value;
  bool dimmed = false, visible = true;
  QJsonObject json;  // every key, for the kind's own settings
};

struct PanelDef {
  int resource = 0;
  QString script, title, callback;
  int left = 0, top = 0, width = 400, height = 300;
  int background = 0xD4D0C8;
  std::vector<ControlDef> controls;
};

// Result codes are those of error_codes.h (0 on success).
struct PanelRead {
  int error = 0;
  QString message;
  PanelDef panel;
};
PanelRead readPanel(const QString& file, int resourceId);

// A panel file's bytes parsed once, for reading several panels of it.
// `name` (the file's) only goes into the messages; a file that is no panel
// file says what and at which line.
struct PanelFile {
  int error = 0;
  QString message;
  QJsonArray panels;
};
PanelFile parsePanelFile(const QByteArray& bytes, const QString& name);
// The panel of that resource number; a panel's damage names the control.
PanelRead panelOf(const PanelFile& file, int resourceId, const QString& name);
PanelRead parsePanel(const QByteArray& bytes, int resourceId, const QString& name);

bool isKnownKind(const QString& kind);

// Small typed readers for the kind-specific keys.
int intKey(const QJsonObject& o, const char* key, int fallback);
double realKey(const QJsonObject& o, const char* key, double fallback);
QString textKey(const QJsonObject& o, const char* key, const QString& fallback = {});

}  // namespace qx::ui
