// The connection panel's serial-device ring: it shows which device the COM
// number in the COM port field opens, and lists the serial devices present
// (device file, what it is, USB vendor and product id) so the operator can
// pick the adapter for that COM number.  The first item is the COM number's
// standard device (/dev/ttyS<n-1>); picking it forgets a choice.  A choice
// whose device is not plugged in shows as "not present: <name>"; a port that
// QX_COM<n> sets (or an in-process device serves) shows that as its only
// item.  REFRESH lists the devices
// again (an adapter plugged in after the panel opened).
//
// ACCEPT COM SETTINGS keeps the choices (they go into the settings file);
// DISCARD COM SETTINGS returns to those in force when the panel opened.
#pragma once

// Lists the devices present and shows the one the COM port field's number
// opens.  Called whenever the panel is opened and the number changes.
void ShowComDevices();
// The choices in force now, for DISCARD (called when the panel opens).
void RememberComDevices();
// Back to the choices remembered when the panel opened.
void RestoreComDevices();

// Ring values that name no device of the list.
constexpr int kComDeviceStandard = 0;    // /dev/ttyS<n-1>: no choice
constexpr int kComDeviceAbsent = -1;     // the chosen device is not present
constexpr int kComDeviceFixed = -2;      // set by QX_COM<n> (or an in-process device)

int CC_DROPComDevice(int panel, int control, int event, void* data, int e1, int e2);
int CC_CBTNRefreshDevices(int panel, int control, int event, void* data, int e1, int e2);
