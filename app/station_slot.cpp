// The STATION panel, loaded with the others.
#include "app/station_slot.h"

#include "platform/ui.h"
#include "resources/qx_uir.h"

namespace {

struct Slot {
  int panel = 0;
};

// The one slot lives in a function-local static, so its panel handle starts at 0 and every caller
// shares it.
Slot& slot() {
  static Slot s;
  return s;
}

}  // namespace

bool LoadStationSlot(int mainPanel, const char* file) {
  slot().panel = LoadPanel(mainPanel, file, PANEL_STATION);
  // Only a handle above 0 counts as loaded; any other result from LoadPanel is stored back as 0,
  // the value StationSlot gives for none.
  if (slot().panel > 0) return true;
  slot().panel = 0;
  return false;
}

void DiscardStationSlot() {
  if (slot().panel > 0) DiscardPanel(slot().panel);
  slot().panel = 0;
}

int StationSlot() { return slot().panel; }
