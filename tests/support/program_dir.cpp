/*
 * Creates a unique directory from a mkdtemp pattern and links the panel file and two bitmaps into
 * it from QX_RESOURCE_DIR.
 */
#include "tests/support/program_dir.h"

#include <stdlib.h>

namespace fs = std::filesystem;

fs::path MakeProgramDir(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  fs::path dir = ::mkdtemp(pattern.data());
  for (const char* name : {"M-OPT-QX-VuzidE316.uir", "qoro.bmp", "vantel.bmp"})
    fs::create_symlink(fs::path(QX_RESOURCE_DIR) / name, dir / name);
  return dir;
}
