// Callbacks of controls whose operations are not built yet: they give their
// right-click help and otherwise do nothing.
#pragma once

int CC_BTNVideo(int panel, int control, int event, void* data, int e1, int e2);
int CC_TOGGButtonRaw(int panel, int control, int event, void* data, int e1, int e2);
int CC_GRAPHRaw(int panel, int control, int event, void* data, int e1, int e2);
int CC_GRAPHVideo(int panel, int control, int event, void* data, int e1, int e2);
int CC_GRAPHData(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITEdgeLeft(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITEdgeRight(int panel, int control, int event, void* data, int e1, int e2);
int CC_SLIDEVideoThreshold(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPvthdmode(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNSaveThreshold(int panel, int control, int event, void* data, int e1, int e2);
int CC_BINSWTarget(int panel, int control, int event, void* data, int e1, int e2);
int CC_ButtonTeach(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITTeach(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITToleranceUP(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITTolerance(int panel, int control, int event, void* data, int e1, int e2);
