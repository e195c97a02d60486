// Writing the message of a measurement.
#include "publish/measurement_json.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace {

// An enumerator not listed falls through to "run".
const char* SourceName(MeasurementSource source) {
  switch (source) {
    case MeasurementSource::Run: return "run";
    case MeasurementSource::Video: return "video";
    case MeasurementSource::RecorderPoll: return "recorder";
    case MeasurementSource::SensorFrame: return "trigger";
    case MeasurementSource::CommandLine: return "command";
  }
  return "run";
}

}  // namespace

// C++ division truncates toward zero, so a negative remainder is moved into 0..999. For -1 ms:
// seconds -1, ms 999, giving 1969-12-31T23:59:59.999Z.
std::string IsoUtcMilliseconds(std::int64_t milliseconds) {
  std::int64_t seconds = milliseconds / 1000;
  std::int64_t ms = milliseconds % 1000;
  if (ms < 0) {
    ms += 1000;
    --seconds;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return text.data();
}

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", u);
      out += escape.data();
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A Latin-1 byte is the same code point. Bytes from 0x80 become two bytes: 0xB5 (µ) gives 0xC0|2 =
// 0xC2, then 0x80|0x35 = 0xB5.
std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  for (const char c : latin1) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xc0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3f));
    }
  }
  return out;
}

// Keys come in a fixed order, with seq first. Numbers come from std::to_string, and the sensor
// text must already be UTF-8.
std::string MeasurementJson(std::uint64_t seq, const Measurement& m, std::string_view sensorUtf8) {
  const qx::wire::MeasuredValues& v = m.values;
  std::string json;
  json.reserve(200 + sensorUtf8.size());
  json += "{\"seq\":" + std::to_string(seq);
  json += ",\"time\":\"" + IsoUtcMilliseconds(m.utcMilliseconds) + "\"";
  json += ",\"mvalue\":" + std::to_string(v.Mvalue);
  json += ",\"eleft\":" + std::to_string(v.Ledge);
  json += ",\"eright\":" + std::to_string(v.Redge);
  json += ",\"edges\":" + std::to_string(v.edcnt);
  json += ",\"um\":" + std::to_string(v.umValue);
  json += ",\"ok\":";
  // m.ok is optional: empty writes null, otherwise true or false.
  json += m.ok ? (*m.ok ? "true" : "false") : "null";
  json += ",\"sensor\":" + JsonString(sensorUtf8);
  json += ",\"source\":\"";
  json += SourceName(m.source);
  json += "\"}";
  return json;
}
