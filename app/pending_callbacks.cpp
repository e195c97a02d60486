// Help-only stand-ins for operations not built yet.
#include "app/pending_callbacks.h"

#include "platform/ui.h"
#include "shell/help.h"

namespace {
int HelpOnly(int panel, int control, int event) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}
}  // namespace

int CC_BTNVideo(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_TOGGButtonRaw(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_GRAPHRaw(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_GRAPHVideo(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_GRAPHData(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_NEDITEdgeLeft(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_NEDITEdgeRight(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_SLIDEVideoThreshold(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_DROPvthdmode(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_CBTNSaveThreshold(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_BINSWTarget(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_ButtonTeach(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_NEDITTeach(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_NEDITToleranceUP(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
int CC_NEDITTolerance(int panel, int control, int event, void*, int, int) {
  return HelpOnly(panel, control, event);
}
