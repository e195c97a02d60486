// Resource, settings and documents directories of a program that runs from a
// folder of its own or is installed; the XDG directories come from Qt's
// QStandardPaths, which reads $XDG_CONFIG_HOME and user-dirs.dirs.
#include "platform/install_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace {

constexpr std::size_t kMaxPath = 260;  // bytes, with the terminating zero
constexpr int kNoDirectory = -1;
constexpr int kBadArgument = -3;
constexpr int kPathTooLong = -4;

std::string& nameOverride() {
  static std::string name;
  return name;
}

int copyPath(const QString& text, char* out) {
  const QByteArray bytes = QFile::encodeName(text);
  if (static_cast<std::size_t>(bytes.size()) + 1 > kMaxPath) {
    out[0] = '\0';
    return kPathTooLong;
  }
  std::memcpy(out, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
  return 0;
}

QString programDir() {
  std::array<char, kMaxPath> dir{};
  if (GetProjectDir(dir.data()) < 0 || dir[0] == '\0') return {};
  return QFile::decodeName(dir.data());
}

QString shareDir(const QString& dir) {
  return QDir::cleanPath(dir + "/../share/" + QFile::decodeName(qx::files::programName().c_str()));
}

// A folder of its own that the user may write: settings and the operator's
// files stay beside the program.
bool keepsFilesBeside(const QString& dir) {
  return !QFileInfo(shareDir(dir)).isDir() && ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
}

// $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored,
// as the base directory rules say), else ~/.config.
QString configHome() {
  QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (!QDir::isAbsolutePath(home)) home = QDir::homePath() + "/.config";
  return QDir::cleanPath(home);
}

// Makes the directory and any missing parents, private to the user (0700)
// as the base directory rules ask for new configuration directories.
void makePrivateDirs(const QString& path) {
  QString sofar;
  for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
    sofar += "/" + part;
    ::mkdir(QFile::encodeName(sofar).constData(), 0700);  // EEXIST is fine
  }
}

}  // namespace

namespace qx::files {

void setProgramName(const std::string& name) { nameOverride() = name; }

std::string programName() {
  if (!nameOverride().empty()) return nameOverride();
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("M-OPT-QX-Vizoz") : exe.filename().string();
}

}  // namespace qx::files

int GetResourcePathname(const char* fileName, char* path) {
  if (!fileName || !path) return kBadArgument;
  path[0] = '\0';
  const QString dir = programDir();
  if (dir.isEmpty()) return kNoDirectory;
  const QString name = QFile::decodeName(fileName);
  const QString beside = QDir(dir).filePath(name);
  if (QFileInfo(beside).isFile()) return copyPath(beside, path) < 0 ? kPathTooLong : 1;
  const QString shared = QDir(shareDir(dir)).filePath(name);
  if (QFileInfo(shared).isFile()) return copyPath(shared, path) < 0 ? kPathTooLong : 1;
  return copyPath(beside, path);
}

int GetSettingsDir(char* directory) {
  if (!directory) return kBadArgument;
  directory[0] = '\0';
  const QString dir = programDir();
  if (dir.isEmpty()) return kNoDirectory;
  if (keepsFilesBeside(dir)) return copyPath(dir, directory);
  const QString settings = configHome() + "/" + QFile::decodeName(qx::files::programName().c_str());
  int result = copyPath(settings, directory);
  if (result == 0) makePrivateDirs(settings);
  return result;
}

int GetDocumentsDir(char* directory) {
  if (!directory) return kBadArgument;
  directory[0] = '\0';
  const QString dir = programDir();
  if (dir.isEmpty()) return kNoDirectory;
  if (keepsFilesBeside(dir)) return copyPath(dir, directory);
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty() || !QFileInfo(documents).isDir()) documents = QDir::homePath();
  return copyPath(QDir::cleanPath(documents), directory);
}
