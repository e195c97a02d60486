// Capture files for the tests: a scratch directory, and a capture written
// through the tap on the virtual clock from a list of units.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "capture/capture_writer.h"
#include "platform/clock.h"

struct TapUnit {
  double at;       // seconds on the virtual clock
  bool sent;       // tx (true) or rx
  std::vector<std::uint8_t> bytes;
};

class CaptureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    qx::clock::useVirtualTime(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-capture-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string In(const std::string& name) const { return (dir / name).string(); }

  // A capture of COM 1 opened at 19200 baud, the units at their times, closed.
  std::string Write(const std::string& name, const std::vector<TapUnit>& units,
                    qx::capture::WriterSettings settings = {}) {
    std::string error;
    auto writer = qx::capture::CaptureWriter::create(In(name), settings, &error);
    EXPECT_TRUE(writer) << error;
    if (!writer) return In(name);
    writer->onOpen(1, "virtual sensor", 19200, qx::com::tapMicros());
    for (const TapUnit& u : units) {
      qx::clock::runUntil(u.at);
      if (u.sent) writer->onWrite(1, u.bytes.data(), static_cast<int>(u.bytes.size()), qx::com::tapMicros());
      else writer->onRead(1, u.bytes.data(), static_cast<int>(u.bytes.size()), qx::com::tapMicros());
    }
    writer->onClose(1, qx::com::tapMicros());
    writer->close();
    return In(name);
  }

  std::filesystem::path dir;
};
