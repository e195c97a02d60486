// Teach and tolerance: the TEACH button lets the sensor take its current
// measured position as the new set point; the TEACH-VALUE field types one
// in; the TOLERANCE-HIGH and TOLERANCE-LOW fields set the band around it.
#pragma once

// TEACH's exchange: the sensor takes its current measured value as the set
// point (command 6); both sets are read back.  In RUN it runs between two
// exchanges.
void TeachSetPoint();
int CC_ButtonTeach(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITTeach(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITToleranceUP(int panel, int control, int event, void* data, int e1, int e2);
int CC_NEDITTolerance(int panel, int control, int event, void* data, int e1, int e2);
