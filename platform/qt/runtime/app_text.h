// Texts crossing between the application (char strings) and Qt (QString).
// The application's strings are UTF-8; a string that is not valid UTF-8 is
// read as Latin-1, so a single byte 0xB5 still shows as µ.
#pragma once

#include <QString>
#include <QStringDecoder>

#include <string>

namespace qx::ui {

inline QString fromApp(const char* text) {
  if (!text) return {};
  QByteArray bytes(text);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : s;
}
inline QString fromApp(const std::string& text) { return fromApp(text.c_str()); }
inline std::string toApp(const QString& text) { return text.toStdString(); }

}  // namespace qx::ui
