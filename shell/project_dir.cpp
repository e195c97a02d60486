/*
 * Resolves file names against the documents, settings and resource directories that the platform
 * reports. InitProjectDir must run first: until it does, both stored directories are empty and
 * every name comes back bare.
 */
#include "shell/project_dir.h"

#include <array>

#include "platform/files.h"
#include "platform/install_dirs.h"
#include "platform/ui.h"  // MAX_PATHNAME_LEN
#include "shell/session_state.h"


namespace {

std::string settings_dir;

std::string InDir(const std::string& dir, const char* name) {
  std::array<char, MAX_PATHNAME_LEN> path{};
  // An empty directory, or a join that MakePathname refuses with a negative return, gives back the
  // bare name instead of a path.
  if (dir.empty() || MakePathname(dir.c_str(), name, path.data()) < 0) return name;
  return path.data();
}

}  // namespace

void InitProjectDir() {
  std::array<char, MAX_PATHNAME_LEN> dir{};
  GetDocumentsDir(dir.data());
  Session().proj_dir = dir.data();
  // The buffer is cleared so that if GetSettingsDir leaves it untouched, the settings directory
  // reads empty rather than repeating the documents path.
  dir.fill('\0');
  GetSettingsDir(dir.data());
  settings_dir = dir.data();
}

std::string InProjectDir(const char* name) { return InDir(Session().proj_dir, name); }

std::string InSettingsDir(const char* name) { return InDir(settings_dir, name); }

std::string ResourcePathname(const char* name) {
  std::array<char, MAX_PATHNAME_LEN> path{};
  if (GetResourcePathname(name, path.data()) < 0) return name;
  return path.data();
}
