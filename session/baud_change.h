// Telling the sensor to switch to another baud rate (command 190) and
// following it: the command goes out at the old rate, and once the sensor
// has answered the port is reopened at the new one.  The settings file is
// not written here; ACCEPT COM SETTINGS does that.
#pragma once

int CC_CBTNChangeBaudRate(int panel, int control, int event, void* data, int e1, int e2);
