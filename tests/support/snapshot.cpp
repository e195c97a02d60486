// Window snapshots as JSON.
#include "tests/support/snapshot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

QJsonObject ReadSnapshot(const std::filesystem::path& file) {
  QFile f(QString::fromStdString(file.string()));
  // An unreadable file, malformed JSON or a top-level array all yield an empty object.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

QJsonObject Control(const QJsonObject& snapshot, const QString& panel, int number) {
  for (const auto& p : snapshot.value("panels").toArray()) {
    // Every panel with that script name is searched in order, and the first control with the
    // number is returned.
    if (p.toObject().value("script").toString() != panel) continue;
    for (const auto& c : p.toObject().value("controls").toArray())
      if (c.toObject().value("number").toInt() == number) return c.toObject();
  }
  return {};
}
