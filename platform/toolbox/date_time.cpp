// Today's date and the time of day as text, from the system's local time.
#include <array>
#include <cstdio>
#include <ctime>

#include "platform/files.h"

namespace {

std::array<char, 32> dateText{};
std::array<char, 32> timeText{};

std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

const char* DateStr() {
  std::tm tm = localNow();
  std::snprintf(dateText.data(), dateText.size(), "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday,
                tm.tm_year + 1900);
  return dateText.data();
}

const char* TimeStr() {
  std::tm tm = localNow();
  std::snprintf(timeText.data(), timeText.size(), "%02d:%02d:%02d", tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return timeText.data();
}
