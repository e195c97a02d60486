// SHA-256 over Qt Core's cryptographic hash.
#include "platform/digest.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace qx::digest {

std::string Sha256Hex(std::string_view bytes) {
  const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

}  // namespace qx::digest
