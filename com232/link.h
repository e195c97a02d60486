// Link set-up and sensor identification: open the COM port, quiet the
// sensor, check the echo, read the identification text, refuse other series
// and unsupported firmware, then load the sensor's description, both
// parameter sets and its stored threshold curve.
#pragma once

#include <cstdint>
#include <string>

extern std::uint16_t rs232port;
extern std::uint16_t rs232portOld;
extern std::uint16_t rs232baudrate;     // code 0..4
extern std::uint16_t rs232baudrateOld;
extern std::string szVersion;           // identification text, at most 72 characters
extern std::uint16_t softversion;       // firmware version x 100

// Baud rate of a code: 0 9600, 1 19200, 2 38400, 3 57600, 4 115200, other 19200.
long BaudRateFromCode(int code);
// Text of a negative result of opening a port.
const char* ComErrorText(int result);
// Opens the port with the fixed line settings and installs the receive
// callback; the platform's result (0 or a negative code).
std::int32_t InitRS232(std::int32_t port, std::int32_t baudCode);
// The handshake; the echo check's result, or the hardware read's once it ran.
std::int32_t InitRS232DataExchange(std::int32_t port);
// Command 0; 1 when all 36 bytes were accepted.
std::int32_t WriteDummyFrame(std::int32_t port);
// Command 5; 1 line good, 0 wrong answer, -1 no answer.
std::int32_t CheckComLine(std::int32_t port);
// Command 7; the number of bytes that had arrived.
std::int32_t GetVERSIONInfo();
