// Timing of the sensor's RS-232 line: baud-rate codes and the time a byte
// takes on the wire (start bit, 8 data bits, stop bit).
#pragma once

namespace qxsim {

constexpr int kBitsPerByte = 10;
// "No time": nothing is scheduled.
constexpr double kNever = 1e300;

// Baud-rate codes 0..4 are 9600..115200; any other code means 19200.
long baudForCode(int code);

// Seconds one byte occupies the line at `baud`.
double byteTime(long baud);

}  // namespace qxsim
