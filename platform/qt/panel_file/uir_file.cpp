/*
 * Reads JSON panel files into PanelDef and ControlDef values. parsePanelFile checks for a
 * top-level object with a "panels" array. panelOf takes the first panel with the wanted resource
 * number and reads its controls, stopping at the first bad control with a message that names the
 * file, the panel and the control. Results carry the error_codes.h codes. The typed key readers
 * return their fallback when a key is missing or has the wrong JSON type.
 */
#include "platform/qt/panel_file/uir_file.h"

#include "platform/qt/input/key_names.h"
#include "platform/qt/runtime/color.h"
#include "platform/qt/runtime/error_codes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <set>

namespace qx::ui {
namespace {

constexpr std::array kKinds{"command", "toggle",  "radio",   "checkbox",      "binswitch",
                            "ring",    "numeric", "slider",  "string",        "textmsg",
                            "textbox", "led",     "decoration", "picture",    "picturebutton",
                            "graph",   "stripchart", "table"};

// A failure carries an empty, default PanelDef.
PanelRead fail(int error, const QString& message) { return PanelRead{error, message, {}}; }

bool readControl(const QJsonObject& o, ControlDef* c, QString* why) {
  // The number is checked first, so an unnumbered control is reported as such whatever its kind
  // is.
  c->number = intKey(o, "number", 0);
  c->kind = textKey(o, "kind");
  if (c->number <= 0) {
    *why = QStringLiteral("control without a positive number");
    return false;
  }
  if (!isKnownKind(c->kind)) {
    *why = QStringLiteral("control %1: unknown kind '%2'").arg(c->number).arg(c->kind);
    return false;
  }
  c->name = textKey(o, "name");
  c->label = textKey(o, "label");
  c->callback = textKey(o, "callback");
  c->tooltip = textKey(o, "tooltip");
  // Missing position keys give 0, and a missing size gives 80 by 22.
  c->geometry = QRect(intKey(o, "left", 0), intKey(o, "top", 0), intKey(o, "width", 80),
                      intKey(o, "height", 22));
  c->value = o.value("value");
  c->dimmed = o.value("dimmed").toBool(false);
  c->visible = o.value("visible").toBool(true);
  c->json = o;
  QKeyCombination key;
  // The shortcut is only validated here. An absent key passes. A value that is not a string reads
  // as empty text, names no key and fails.
  if (o.contains("shortcut") && !parseShortcut(textKey(o, "shortcut"), &key)) {
    *why = QStringLiteral("control %1: '%2' is not a key").arg(c->number).arg(textKey(o, "shortcut"));
    return false;
  }
  return true;
}

bool readControls(const QJsonArray& list, PanelDef* p, QString* why) {
  std::set<int> numbers;
  for (const auto& item : list) {
    ControlDef c;
    if (!item.isObject() || !readControl(item.toObject(), &c, why)) {
      // readControl fills `why` on each of its failures, so only the non-object case gets this
      // message.
      if (why->isEmpty()) *why = QStringLiteral("a control is not an object");
      return false;
    }
    // A repeated number fails the whole panel; no control is skipped.
    if (!numbers.insert(c.number).second) {
      *why = QStringLiteral("control number %1 used twice").arg(c.number);
      return false;
    }
    p->controls.push_back(std::move(c));
  }
  return true;
}

PanelDef panelHeader(const QJsonObject& o) {
  PanelDef p;
  p.resource = intKey(o, "resource", 0);
  p.script = textKey(o, "script");
  p.title = textKey(o, "title");
  p.callback = textKey(o, "callback");
  p.left = intKey(o, "left", 0);
  p.top = intKey(o, "top", 0);
  // A missing size or background keeps PanelDef's own initial values.
  p.width = intKey(o, "width", p.width);
  p.height = intKey(o, "height", p.height);
  p.background = parseColor(o.value("background"), p.background);
  return p;
}

}  // namespace

bool isKnownKind(const QString& kind) {
  for (const char* k : kKinds)
    if (kind == QLatin1String(k)) return true;
  return false;
}

int intKey(const QJsonObject& o, const char* key, int fallback) {
  QJsonValue v = o.value(QLatin1String(key));
  // Qt's toInt also returns the fallback for a number that is not whole, so 12.5 reads as the
  // fallback.
  return v.isDouble() ? v.toInt(fallback) : fallback;
}

double realKey(const QJsonObject& o, const char* key, double fallback) {
  QJsonValue v = o.value(QLatin1String(key));
  return v.isDouble() ? v.toDouble() : fallback;
}

QString textKey(const QJsonObject& o, const char* key, const QString& fallback) {
  QJsonValue v = o.value(QLatin1String(key));
  return v.isString() ? v.toString() : fallback;
}

PanelFile parsePanelFile(const QByteArray& bytes, const QString& name) {
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
  if (doc.isNull() || !doc.isObject() || !doc.object().value("panels").isArray()) {
    QString why = parseError.error == QJsonParseError::NoError
                      ? QStringLiteral("no \"panels\" list")
                      : QStringLiteral("%1 at line %2")
                            .arg(parseError.errorString())
                            .arg(bytes.left(parseError.offset).count('\n') + 1);
    return PanelFile{kErrFileInvalid, QStringLiteral("%1: not a panel file (%2)").arg(name, why), {}};
  }
  return PanelFile{0, {}, doc.object().value("panels").toArray()};
}

PanelRead panelOf(const PanelFile& file, int resourceId, const QString& name) {
  // A failed file passes its own code and message through, so callers may use panelOf without
  // checking first.
  if (file.error != 0) return fail(file.error, file.message);
  for (const auto& item : file.panels) {
    // An entry that is not an object reads as an empty object, whose resource is 0.
    QJsonObject o = item.toObject();
    if (intKey(o, "resource", 0) != resourceId) continue;
    PanelRead r;
    r.panel = panelHeader(o);
    QString why;
    // A panel without a "controls" array reads as a panel with no controls.
    if (!readControls(o.value("controls").toArray(), &r.panel, &why))
      return fail(kErrFileInvalid, QStringLiteral("%1, panel %2: %3").arg(name).arg(resourceId).arg(why));
    return r;
  }
  return fail(kErrNoSuchPanel, QStringLiteral("%1 has no panel %2").arg(name).arg(resourceId));
}

PanelRead parsePanel(const QByteArray& bytes, int resourceId, const QString& name) {
  return panelOf(parsePanelFile(bytes, name), resourceId, name);
}

PanelRead readPanel(const QString& file, int resourceId) {
  QFile f(file);
  // An empty file name is refused without trying to open it.
  if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
    return fail(kErrFileUnreadable, QStringLiteral("cannot read %1").arg(file));
  return parsePanel(f.readAll(), resourceId, file);
}

}  // namespace qx::ui
