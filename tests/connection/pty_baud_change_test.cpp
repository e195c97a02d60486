// The baud-rate change end to end: the product on the real clock, its COM 1
// on the pseudo-terminal of qx-sensor-sim.  Every wait is bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "app/startup.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/support/pty_app.h"

namespace {

speed_t LineSpeed(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::close(fd);
  return ::cfgetospeed(&tio);
}

using PtyBaudChange = PtyApp;

TEST_F(PtyBaudChange, SensorAndPortMoveTo115200) {
  ASSERT_EQ(StartApp(), 0);
  ASSERT_EQ(Sensor().szVersion.substr(0, 8), "M-OPT-QX");
  ASSERT_EQ(Text(Session().pPA, MAIN_STATUS), Sensor().szVersion);
  EXPECT_EQ(LineSpeed(link()), static_cast<speed_t>(B19200));

  Do("press main 46");
  Do("set conn 3 4");
  Do("press conn 4");
  ASSERT_TRUE(RunUntilTrue([] { return Text(Session().pPA, MAIN_STATUS) != "Try to change baudrate..."; }));
  EXPECT_EQ(Text(Session().pPA, MAIN_STATUS), "Baudrate-change OK!");
  EXPECT_EQ(LineSpeed(link()), static_cast<speed_t>(B115200));

  // A fresh handshake at the new rate: the sensor went along.
  Do("press conn 11");
  ASSERT_TRUE(RunUntilTrue([] { return !Dimmed(Session().pConn, CONN_ACCEPT); }));
  EXPECT_EQ(Text(Session().pPA, MAIN_STATUS), Sensor().szVersion);
  EXPECT_EQ(Sensor().rs232baudrate, 4);
}

}  // namespace
