// The connection panel: the main panel's CONNECT button opens it; there the
// operator picks COM port and baud rate, tries them against the sensor
// (TRY TO CONNECT) and keeps them (ACCEPT COM SETTINGS, which writes the
// settings file) or drops them (DISCARD COM SETTINGS).  Telling the sensor
// to switch its baud rate is in baud_change.
//
// Whichever way the panel is left, the line the program talks on is the one
// the link variables name: when the open port or its rate differ, the named
// port is reopened at the named rate (no handshake).
#pragma once

// Returns 1 (and does nothing) when pressed while on, else 0.
int CC_TOGGBTNConnect(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNTryToConnect(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNAcceptComSetting(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNDiscardComSetting(int panel, int control, int event, void* data, int e1, int e2);
// The COM port field, the baud-rate ring and the IP address field: their
// values are read when a button is pressed; the IP address is not used.
// A new COM number shows the device it opens (com_device_panel).
int CC_NUMrs232comport(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPBaudRate(int panel, int control, int event, void* data, int e1, int e2);
int CC_EDITIpAdress(int panel, int control, int event, void* data, int e1, int e2);
