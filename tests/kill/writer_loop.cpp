// qx-kill-writer: replaces a parameter or settings file over and over with
// the product's own writers, cycling through the versions of versions.h
// (1, 2, 0, 1, ...), and prints each version's number once its write has
// returned.  The kill tests SIGKILL it at random moments: the file must
// then hold the last version printed or the one being written.
//
//   qx-kill-writer parameter|settings PATH
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "params/para_file.h"
#include "platform/toolbox/ini_file_io.h"
#include "tests/kill/versions.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "parameter") != 0 && std::strcmp(argv[1], "settings") != 0)) {
    std::fprintf(stderr, "usage: qx-kill-writer parameter|settings PATH\n");
    return 2;
  }
  const bool parameter = std::strcmp(argv[1], "parameter") == 0;
  for (int v = 1;; v = (v + 1) % qx::kill::kVersions) {
    // The settings file goes the way Ini_WriteToFile sends it.
    const int rc = parameter ? SendParaToFileI(qx::kill::ParameterVersion(v), argv[2])
                             : qx::ini::replaceFile(argv[2], qx::kill::SettingsBytes(v));
    if (rc != 0) return 1;
    const char digit = static_cast<char>('0' + v);
    if (::write(1, &digit, 1) != 1) return 1;
  }
}
