// The message of one measurement as the plant's consumers read it:
//   {"seq":17,"time":"2026-03-04T05:06:07.089Z","mvalue":1234,"eleft":1000,
//    "eright":1468,"edges":2,"um":12340,"ok":true,"sensor":"M-OPT-QX-25 ...",
//    "source":"run"}
// `seq` comes first (the spool finds it there); values are as in the frame
// (pixels, edge count, µm); `ok` is null when the loop knew no band; the
// sensor's identification is turned from the sensor's single-byte text
// into UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "acquisition/measurement.h"

std::string MeasurementJson(std::uint64_t seq, const Measurement& m, std::string_view sensorUtf8);

// "2026-03-04T05:06:07.089Z" for milliseconds since 1970 (UTC).
std::string IsoUtcMilliseconds(std::int64_t milliseconds);
// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view utf8);
// The sensor's texts are Latin-1 (µ is one byte).
std::string Latin1ToUtf8(std::string_view latin1);
