// Everything the program knows of the connected sensor, in one object: the
// link (port, baud rate, identification), the frame buffers and the last
// decoded reply, the hardware reply's derived values, the measured values of
// the last data frame, the parameter record with its band lines, and the
// profile and threshold blocks.  The functions of com232/ work on it; the
// layers above read it and keep nothing of the sensor themselves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "com232/sensor_types.h"

// What the sensor held at the last exchange of each parameter set, in the
// form the panels give it (read back through the panels), so that a value
// the panels cannot show exactly is no difference by itself.  The panels
// mark the fields that differ from it (unsent edits).
struct ExchangedSets {
  ParameterRecord sensor_sets{};
  std::array<bool, 2> known{};              // a set has been exchanged with this sensor
  std::array<bool, 2> read{};               // read in the GET now under way
  ParameterRecord before_send{};            // sensor_sets as they were before the last SEND of each set
  std::array<bool, 2> known_before_send{};
};

struct SensorContext {
  // The link.
  std::uint16_t rs232port = 1;
  std::uint16_t rs232portOld = 1;
  std::uint16_t rs232baudrate = 1;  // code 0..4
  std::uint16_t rs232baudrateOld = 1;
  std::string szVersion;            // identification text, at most 72 characters
  std::uint16_t softversion = 0;    // firmware version x 100

  // The frame buffers.  pp: payload of the next command frame, or the
  // decoded reply.  last_reply_kind: kind of the last decoded reply (1, 8 or
  // 18), whatever rx_flag says now, so a loop re-armed by another operation
  // can tell a data frame from a command reply.
  std::array<char, kBufSize> szWriteBuf{};
  std::array<char, kBufSize> szReadBuf{};
  std::array<std::uint16_t, 16> pp{};
  std::int32_t last_reply_kind = 0;

  // The hardware reply and what follows from it.
  std::uint16_t ccdtype = 0;
  std::uint16_t ccdmaxpixel = 0;
  std::uint16_t ccdresolution = 0;
  std::uint16_t pcbtype = 0;
  std::uint16_t ccdvirtpixel = 4096;  // pixel scale of the line (4096 until identified)
  std::uint16_t ccdsubpixel = 0;
  std::uint16_t ccdpixB = 0;
  std::uint16_t ccdpixE = 0;
  std::uint16_t hwtype = 80;
  std::uint16_t adcmax = 0;
  std::uint16_t pixB = 1;      // first usable pixel
  std::uint16_t pixE = 1024;   // last usable pixel
  std::uint16_t ADCMAX = 255;  // full scale of the video signal
  std::uint16_t HWTYPE = 0;    // 0 unknown, 1 ordinary variant, 3 "CL" variant
  std::array<double, 256> xArray{};  // x positions of the 256 video samples

  // The measured values of the last data frame.
  std::uint16_t Ledge = 0;     // left edge, pixels
  std::uint16_t Redge = 0;     // right edge, pixels
  std::uint16_t Mvalue = 0;    // measured value, pixels
  std::uint32_t umValue = 0;   // measured value, µm
  std::uint16_t tol = 0;       // tolerance the sensor reports, pixels
  std::uint16_t edcnt = 0;     // number of edges found
  std::uint16_t mvstart = 0;
  std::uint16_t mvend = 0;
  std::uint16_t dynpow = 0;
  std::uint16_t anaMax = 0;    // analog-output maximum
  std::uint16_t anaMin = 0;    // analog-output minimum
  std::uint16_t instate = 0;   // digital inputs, bits 0 and 1
  std::uint16_t videoMax = 0;
  std::uint16_t darkpix = 0;   // pixels below the video threshold

  // The parameter record, and its band lines (every entry the same value,
  // so each plots as a horizontal line).
  ParameterRecord parameter{};
  std::array<std::uint16_t, 256> REFArray{};
  std::array<std::uint16_t, 256> upTHDArray{};
  std::array<std::uint16_t, 256> loTHDArray{};
  // The sets as last exchanged with the sensor (marks of unsent edits).
  ExchangedSets exchanged;

  // What the 64-word blocks fill: the video profile (source 0, values
  // 0..ADCMAX) and the threshold profile as the sensor holds it; src_flag,
  // the source word of the block reads.
  VideoArray adcbuf{};
  VideoArray thdArrayEE{};
  std::int32_t src_flag = 0;
};

// The program's one connected sensor.
SensorContext& Sensor();
