// The evaluation window: the E-BEG and E-END fields of the main panel,
// kept inside pixB..pixE, with their cursors on the bar graph.
#pragma once

int CC_NEDITEdgeLeft(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITEdgeRight(int panel, int control, int event, void* data, int e1, int e2);
