// Serial-port services: COM ports by number, 4096-byte input and output
// queues, and a receive-count callback that runs only inside event
// processing (ProcessSystemEvents or RunUserInterface).
//
// COM port n is the operating system's serial device by this rule:
//   QX_COM<n> in the environment (e.g. QX_COM1=/tmp/ttyQX) names the device;
//   otherwise the device chosen for the port with SetComDevice;
//   otherwise /dev/ttyS<n-1>.
// Tests and the demo mode replace a port's backend (com_backend.h).
#pragma once

#include <cstddef>
#include <string>

// Result codes of opening a port and of the other calls.
constexpr int kComUnknownSystemError = -1;
constexpr int kComInvalidPort = -2;      // port number outside 1..255
constexpr int kComPortNotOpen = -3;
constexpr int kComIoError = -4;
constexpr int kComNoSerialPort = -6;
constexpr int kComCannotOpen = -7;       // device missing or not accessible
constexpr int kComPortBusy = -8;         // locked by another program
constexpr int kComNotSerialPort = -9;    // the device is not a serial line
constexpr int kComLineLost = -10;        // the device went away while open
constexpr int kComPermissionDenied = -11;  // the device exists; the user may not open it
constexpr int kComInvalidParameter = -13;
constexpr int kComTimeout = -99;

// Event bit of the receive-count callback: at least notifyCount bytes queued.
constexpr int LWRS_RECEIVE = 0x8000;

using ComCallbackPtr = void (*)(int port, int eventBits, void* callbackData);

// Where the device of a COM port comes from (GetComDevicePath).
enum ComDeviceOrigin : int {
  COM_DEVICE_STANDARD = 0,     // /dev/ttyS<n-1>
  COM_DEVICE_CHOSEN = 1,       // SetComDevice
  COM_DEVICE_ENVIRONMENT = 2,  // QX_COM<n>
  COM_DEVICE_IN_PROCESS = 3,   // an in-process device (com_backend.h); the path is ""
};
// Chooses the device of a COM port (an absolute path, e.g. a stable name in
// /dev/serial/by-id); "" forgets the choice.  Used from the next
// OpenComConfig.  0, kComInvalidPort, or kComInvalidParameter for a path
// that is not absolute.
int SetComDevice(int port, const char* devicePath);
// The device chosen for the port, "" when none (or a bad port number).
std::string GetComDevice(int port);
// The device the port opens by the rule above into *path; returns its
// ComDeviceOrigin, or kComInvalidPort.
int GetComDevicePath(int port, std::string* path);

// Opens and configures port (1..255).  deviceName "" uses the rule above.
// parity 0 none; dataBits 8; stopBits 1.  Returns 0 or a negative code.
int OpenComConfig(int port, const char* deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int CloseCom(int port);
int SetComTime(int port, double timeoutSeconds);
int SetCTSMode(int port, int mode);
int FlushInQ(int port);
int FlushOutQ(int port);
// Queues bytes for sending; returns the number accepted (negative on error).
int ComWrt(int port, const char* buffer, int count);
// Copies up to count bytes from the input queue; returns how many.  Never
// waits: bytes reach the queue only during event processing.
int ComRd(int port, char* buffer, int count);
int GetInQLen(int port);
// eventMask LWRS_RECEIVE with a callback: called with (port, LWRS_RECEIVE,
// data) from event processing whenever at least notifyCount bytes are queued.
// eventMask 0 or a null callback removes it.
int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallbackPtr callback, void* callbackData);
// Line events (InstallComLineCallback).
constexpr int LWRS_LINE_LOST = 0x10000;    // the open line failed: its device went away
constexpr int LWRS_DEVICE_BACK = 0x20000;  // the device of a lost line is there again
using ComLineCallbackPtr = void (*)(int port, int lineEvent, void* callbackData);
// Tells `callback`, from event processing like the receive callback, when
// the open line of `port` fails because its device went away or gives I/O
// errors (LWRS_LINE_LOST; a line closed with such an error counts too), and
// afterwards, whether the port was closed meanwhile or not, once when the
// device the port opens is present again (LWRS_DEVICE_BACK: the device file
// exists, or an in-process device can be opened; looked for twice a second,
// and only while it is missing).  Opening the port again ends that wait.
// Stays installed while the port is closed and opened; a null callback
// removes it.  0, or kComInvalidPort.
int InstallComLineCallback(int port, ComLineCallbackPtr callback, void* callbackData);
// 0 while the open line works; else the negative code the line gave for
// its last read or its last write (kComLineLost once the device has gone,
// kComIoError); kComPortNotOpen or kComInvalidPort for a port not open.
int GetComLineError(int port);
// The device behind an open port as the operator knows it (its path, e.g.
// "/dev/ttyUSB0"); "" for a port that is not open or a device without one.
std::string GetComDeviceName(int port);
// A hint for a reader that waits, with no receive callback installed, until
// `count` bytes are queued (a raw reply of known length): event processing
// then need not wake for every byte before that.  Reads are not affected.
// The hint lasts until the next ComRd, FlushInQ or InstallComCallback.
int SetInQWakeCount(int port, int count);
