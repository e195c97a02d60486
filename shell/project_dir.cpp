#include "shell/project_dir.h"

#include <array>

#include "platform/files.h"
#include "platform/ui.h"  // MAX_PATHNAME_LEN

std::string proj_dir;

void InitProjectDir() {
  std::array<char, MAX_PATHNAME_LEN> dir{};
  GetProjectDir(dir.data());
  proj_dir = dir.data();
}

std::string InProjectDir(const char* name) {
  std::array<char, MAX_PATHNAME_LEN> path{};
  if (MakePathname(proj_dir.c_str(), name, path.data()) < 0) return name;
  return path.data();
}
