// The compare panel: both parameter sets, field by field, as the panels
// hold them, as the sensor's RAM and EEPROM hold them (read with GET's
// exchanges, commands 2 and 4, without touching the panels or the record)
// and as a parameter file holds them.  Rows whose values differ are
// highlighted; a field the file lacks or cannot give as a number counts as
// differing.  The sensor is read only while GET could be pressed (a sensor
// is connected and no loop runs); its columns show "-" otherwise.
#pragma once

#include <cstdint>


// Background of a differing row: the orange of the marks, pale.
constexpr int kDifferingRowColor = 0xFFE3B3;

// Start-up: no file chosen yet, nothing read.
void InitCompareView();

int CC_BTNCompare(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNCompareRead(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNCompareFile(int panel, int control, int event, void* data, int e1, int e2);
int CC_BTNCompareClose(int panel, int control, int event, void* data, int e1, int e2);
