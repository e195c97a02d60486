// Help-only stand-ins for operations not built yet.
#include "app/pending_callbacks.h"

#include "platform/ui.h"
#include "shell/help.h"

namespace {
// Shows the control's help on a right click and lets every other event, a commit included, go by
// with no effect; the result is 0 for every event.
int HelpOnly(int panel, int control, int event) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}
}  // namespace

// Every callback below has the six-argument control callback form and passes only panel, control
// and event on to HelpOnly, so a right click shows that control's help and a commit does nothing.
int CC_CheckStep1(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_CheckStep2(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
// A commit on either object button returns 0 at once, with no calibration state read or changed.
int CC_ButtonAcceptObject1(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_ButtonAcceptObject2(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
// Like the calibration buttons around it, a fit or a save of values reaches nothing past HelpOnly.
int CC_ButtonDoFit(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_ButtonSaveCalValues(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_DiscardCalibration(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
// Neither flash callback sends anything to the sensor; both leave the line exactly as it was.
int CC_WriteXFLASH(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_ReadXFLASH(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
// A change in this drop-down, or in the two numeric controls after it, is not read back from the
// panel; only a right click has an effect.
int CC_DROPrs232mode(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_NUMsample(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_NUMinctime(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_PICBTNrecfile(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
// Committing start or stop leaves the recorder untouched, because both callbacks return through
// HelpOnly.
int CC_CBTNStartRecord(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_PICBTNStopRecord(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
// The connection controls from here to the end of the file open, close or reconfigure no port;
// their commits return 0 with the link as it was.
int CC_TOGGBTNConnect(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_CBTNTryToConnect(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_CBTNAcceptComSetting(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_CBTNDiscardComSetting(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_CBTNChangeBaudRate(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_DROPBaudRate(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_NUMrs232comport(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
// Edits in this field are not read; it answers a right click with help and nothing else.
int CC_EDITIpAdress(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
