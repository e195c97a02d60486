// Bringing the panels in line with what is known about the connected sensor
// and its parameter sets, after start-up and after every new connection:
// dependent controls dimmed or shown, the stored threshold curve read back
// in AUTO mode, the recorder's controls by its RS-232 mode, the help boxes
// parked. `InitGUI` lives here so that a new connection can run it.
#pragma once

void InitGUI();
// Dims the recorder's controls by its RS-232 mode ring (2, 3 dim all; 1 the
// interval).
void ApplyRecorderMode();
