// Registers every control and panel callback by the name the resource uses.
#pragma once

void RegisterAllCallbacks();
