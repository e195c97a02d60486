// Port 3 on a scripted line, on the virtual clock; every port is closed and
// every backend factory cleared afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fake_line.h"
#include "platform/clock.h"
#include "platform/com_backend.h"
#include "platform/rs232.h"

namespace qx::test {

class SerialTest : public ::testing::Test {
 protected:
  static constexpr int kPort = 3;

  void SetUp() override {
    qx::clock::useVirtualTime(true);
    qx::com::setBackendFactory(kPort,
                               [line = line](int) { return std::make_unique<FakeBackend>(line); });
    ASSERT_EQ(OpenComConfig(kPort, "", 19200, 0, 8, 1, 4096, 4096), 0);
  }

  void TearDown() override {
    for (int port = 1; port <= 255; ++port) CloseCom(port);
    qx::com::clearBackendFactories();
  }

  std::shared_ptr<FakeLine> line = std::make_shared<FakeLine>();
};

}  // namespace qx::test
