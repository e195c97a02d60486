// Which serial device each COM port number opens: the operator's choice per
// COM number (from the connection panel), kept in the settings file in a
// section of its own, "COM DEVICES", one key "COM<n>" per chosen port:
//
//   [COM DEVICES]
//   COM1 = /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0
//
// A device with a stable name (udev's /dev/serial/by-id) is remembered by
// it, so the same adapter is found after it is plugged in again, whatever
// ttyUSB number it gets.  QX_COM<n> in the environment still wins.
#pragma once

#include <string>

#include "platform/ini.h"
#include "platform/serial_devices.h"

// Section of the settings file that holds the choices.
constexpr const char* kComDevicesSection = "COM DEVICES";

// Takes the choices of the section (absolute paths only; anything else is
// ignored) and hands them to the serial layer.
void ReadComDevices(IniText ini);
// Puts one item per chosen port into the section; no section when nothing
// is chosen, so a file without choices stays as it always was.
void WriteComDevices(IniText ini);
// Reads only the choices from a settings file (the command line's port
// list); false when the file cannot be read.
bool ReadComDevicesFromFile(const char* path);

// What the operator chooses by: the device file, what it is, the USB ids.
// "/dev/ttyUSB0 - FT232R USB UART (0403:6001)"
std::string ComDeviceLabel(const SerialDeviceInfo& device);
// How a device is remembered: its stable name when it has one.
std::string ComDeviceChoice(const SerialDeviceInfo& device);
// The device a COM port opens and why, in words:
// "/dev/ttyUSB0 (chosen)", "/tmp/ttyQX (QX_COM1)", "/dev/ttyS0 (standard)".
std::string ComDeviceRoute(int port);
// The port list of the command line: the devices present and the COM ports
// that open another device than the standard one.
std::string ComDeviceListing();

// Tells on standard error why a port could not be opened when the device
// exists but the user may not open it, and how to fix that.
void ReportComOpenFailure(int port, int result);
