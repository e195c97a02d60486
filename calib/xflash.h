// The X-FLASH service: the linearisation table (calib/lin_file.h) written
// into the sensor's X-FLASH.  The WRITE control, hidden until the service
// value is entered, loads the file, clears the X-FLASH (command 101) and
// writes the table in pages 2 to 5 or 2 to 9 of 256 words, eight words a
// frame (command 102), one frame after the reply to the one before.  The
// main panel's bar graph shows the progress as a growing green bar, and the
// end as a grey bar with "X-FLASH Data successfully written!" only when
// every frame was answered; otherwise a failure text says how many were not
// and red marks in the bar show where.
#pragma once

#include <cstdint>

#include "calib/lin_file.h"

// Sends the clear frame and waits for the reply: 1 answered, 0 time-out.
int ClearXFLASH();
// Sends the write frame for start s (0, 8, ..., 248) of page p (2 to 9),
// waits for the reply and updates the progress display: 1 answered,
// 0 time-out (or a start or page outside the table: nothing sent).
int WriteXFLASH(std::uint16_t s, std::uint16_t p);

int CC_WriteXFLASH(int panel, int control, int event, void* data, int e1, int e2);
int CC_ReadXFLASH(int panel, int control, int event, void* data, int e1, int e2);
