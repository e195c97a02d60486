#include "shell/help.h"

namespace {
HelpHandler help_handler = nullptr;
}

void SetHelpHandler(HelpHandler handler) { help_handler = handler; }

void ShowHelp(int panel, int control) {
  if (help_handler != nullptr) help_handler(panel, control);
}
