// Message, confirm and file popups.  Attended: real Qt dialogs.  Unattended
// (scripts, tests): the next queued answer, else the safe default (OK, no,
// cancel).  Every popup is logged with its answer.
#include "platform/qt/runtime/app_text.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cstring>
#include <deque>
#include <string>

namespace qx::ui {
namespace {

// A scripted reply; path is read only when answer is Answer::File, and only by FileSelectPopup.
struct QueuedAnswer {
  Answer answer;
  std::string path;
};

// Process-wide popup state held in a function-local static, so it exists on first use. Each
// unattended popup consumes the queue from the front, and the log grows until clearPopupLog.
struct Popups {
  bool unattended = false;
  std::deque<QueuedAnswer> queue;
  std::vector<PopupRecord> log;
};

Popups& popups() {
  static Popups p;
  return p;
}

// The next queued answer, if any.
bool takeAnswer(QueuedAnswer* out) {
  auto& q = popups().queue;
  // On an empty queue *out is left untouched, so callers preset it with their default and may
  // ignore the result.
  if (q.empty()) return false;
  *out = q.front();
  q.pop_front();
  return true;
}

void record(const char* kind, const char* title, const char* text, const std::string& answer) {
  popups().log.push_back(PopupRecord{kind, title ? title : "", text ? text : "", answer});
}

QWidget* dialogParent() { return QApplication::activeWindow(); }

// In unattended mode a queued Yes or Ok counts as yes. No, Cancel, File and an empty queue (which
// keeps the preset No) all count as no.
bool askYesNo(const char* title, const char* message) {
  QueuedAnswer a{Answer::No, {}};
  if (popups().unattended) {
    takeAnswer(&a);
    return a.answer == Answer::Yes || a.answer == Answer::Ok;
  }
  return QMessageBox::question(dialogParent(), fromApp(title), fromApp(message),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// The type list wins, else the default spec; an empty result or a lone "*" gives no filter at all.
// Example: types "" and default "*.txt" give "*.txt;;*", so the dialog offers *.txt first and
// everything second.
QString fileFilter(const char* defaultDef, const char* typeList) {
  QString types = fromApp(typeList).trimmed();
  if (types.isEmpty()) types = fromApp(defaultDef).trimmed();
  if (types.isEmpty() || types == QLatin1String("*")) return {};
  return types + QStringLiteral(";;*");
}

// The chosen path, or an empty string when the operator cancelled.
QString askPath(const char* dir, const char* def, const char* types, const char* title, int button) {
  // A default spec containing '*' is a pattern, not a file name, so the dialog starts on the
  // directory alone; otherwise it starts on the directory joined with that name.
  QString start = QDir(fromApp(dir)).filePath(fromApp(def).contains('*') ? QString() : fromApp(def));
  const QString filter = fileFilter(def, types);
  if (button == VAL_LOAD_BUTTON)
    return QFileDialog::getOpenFileName(dialogParent(), fromApp(title), start, filter);
  if (button == VAL_SAVE_BUTTON)
    return QFileDialog::getSaveFileName(dialogParent(), fromApp(title), start, filter);
  // Any other button kind gets a dialog that accepts a name whether or not it exists. It returns
  // the first selected file, or empty on cancel.
  QFileDialog dialog(dialogParent(), fromApp(title), start, filter);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the application asks itself
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
             ? dialog.selectedFiles().front()
             : QString();
}

}  // namespace

// Answers pile up in call order; each unattended MessagePopup, ConfirmPopup and FileSelectPopup
// takes one.
void queueAnswer(Answer answer, const std::string& path) { popups().queue.push_back({answer, path}); }
// Leaves the unattended flag and the log as they are.
void clearAnswers() { popups().queue.clear(); }
void setUnattended(bool on) { popups().unattended = on; }
const std::vector<PopupRecord>& popupLog() { return popups().log; }
void clearPopupLog() { popups().log.clear(); }

}  // namespace qx::ui

using namespace qx::ui;

int MessagePopup(const char* title, const char* message) {
  if (popups().unattended) {
    QueuedAnswer ignored{};
    takeAnswer(&ignored);  // a message takes its turn in the queue
  } else {
    QMessageBox::information(dialogParent(), fromApp(title), fromApp(message));
  }
  // The logged answer is always "ok", whatever the queue held.
  record("message", title, message, "ok");
  return 0;
}

int ConfirmPopup(const char* title, const char* message) {
  const bool yes = askYesNo(title, message);
  record("confirm", title, message, yes ? "yes" : "no");
  return yes ? 1 : 0;
}

int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec,
                    const char* fileTypeList, const char* title, int buttonKind, int, int, int, int,
                    char* pathOut) {
  std::string path;
  if (popups().unattended) {
    // Only a queued File answer picks a path; any other answer, or an empty queue, is a cancel.
    QueuedAnswer a{Answer::Cancel, {}};
    takeAnswer(&a);
    if (a.answer == Answer::File) path = a.path;
  } else {
    path = toApp(askPath(defaultDirectory, defaultFileSpec, fileTypeList, title, buttonKind));
  }
  // A path that does not fit is refused, never cut; the caller's buffer
  // keeps what it had.
  if (path.empty() || path.size() >= MAX_PATHNAME_LEN || !pathOut) {
    // The log keeps the default spec as the text, not the chosen path. A refused path is logged
    // here, before the warning, and the warning then logs its own record.
    record("file", title, defaultFileSpec, path.empty() ? "cancel" : "cancel (path too long)");
    if (!path.empty()) {
      const std::string why = "The path of the chosen file is too long (" + std::to_string(path.size()) +
                              " characters; at most " + std::to_string(MAX_PATHNAME_LEN - 1) +
                              " are possible):\n\n" + path + "\n\nPlease choose a shorter path.";
      // In unattended mode this warning takes the next queued answer as well, so an overlong File
      // answer uses up two queue entries.
      MessagePopup("File path too long", why.c_str());
    }
    return VAL_NO_FILE_SELECTED;
  }
  // The size check above keeps the copy, with its terminating zero, at most MAX_PATHNAME_LEN
  // bytes.
  std::memcpy(pathOut, path.c_str(), path.size() + 1);
  // Existence is checked on the real filesystem after the copy, for a queued path as well, and
  // chooses between the existing-file and new-file results.
  const bool exists = QFileInfo::exists(fromApp(path));
  record("file", title, defaultFileSpec, "file " + path);
  return exists ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}
