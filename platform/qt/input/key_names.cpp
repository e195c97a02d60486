/*
 * Turns a shortcut's text into one key combination, and a combination into the platform's native
 * text for tooltips.
 */
#include "platform/qt/input/key_names.h"

#include <QKeySequence>

namespace qx::ui {

bool parseShortcut(const QString& text, QKeyCombination* key) {
  const QKeySequence seq = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
  // Fails on empty text, on a sequence of several keys and on a key Qt cannot name.
  if (seq.count() != 1 || seq[0].key() == Qt::Key_unknown || seq[0].key() == 0) return false;
  *key = seq[0];
  return true;
}

QString shortcutText(QKeyCombination key) {
  return QKeySequence(key).toString(QKeySequence::NativeText);
}

}  // namespace qx::ui
