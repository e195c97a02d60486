// Connection attempts on ports that cannot serve as the line: each says why
// in both status fields, leaves ACCEPT dimmed, and nothing waits for ever.
#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "com232/handshake.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/com_backend.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/connection/connection_fixture.h"

namespace {

constexpr int kPort = 7;

// A pseudo-terminal held with an exclusive lock, as another program
// holding the device would.
struct LockedTty {
  LockedTty() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) flock(slave, LOCK_EX | LOCK_NB);
  }
  ~LockedTty() {
    close(master);
    close(slave);
  }
  std::string path() const { return ttyname(slave); }
  int master = -1;
  int slave = -1;
};

// A device that exists but that the user may not open (not in its group).
class RefusedLine : public qx::com::Backend {
 public:
  int open(long, int, int, int) override { return kComPermissionDenied; }
  void close() override {}
  int write(const std::uint8_t*, int) override { return 0; }
  int read(std::uint8_t*, int) override { return 0; }
};

struct PortError {
  const char* name;
  const char* status;
};

class PortErrors : public Connection, public ::testing::WithParamInterface<PortError> {
 protected:
  // Puts the device of the case behind COM 7.
  void Prepare(double attemptAt) {
    const std::string name = GetParam().name;
    const std::string variable = "QX_COM" + std::to_string(kPort);
    if (name == "missing") {
      NoDeviceOn(kPort);
    } else if (name == "busy") {
      NoDeviceOn(kPort);  // registers the variable for clean-up
      ::setenv(variable.c_str(), locked_.path().c_str(), 1);
    } else if (name == "not_serial") {
      NoDeviceOn(kPort);
      const std::string file = (dir() / "plain-file").string();
      std::ofstream(file) << "no line here";
      ::setenv(variable.c_str(), file.c_str(), 1);
    } else if (name == "directory" || name == "named_pipe" || name == "null_device") {
      NoDeviceOn(kPort);
      std::string path = dir().string();
      if (name == "named_pipe") ::mkfifo((path += "/pipe").c_str(), 0600);
      if (name == "null_device") path = "/dev/null";
      ::setenv(variable.c_str(), path.c_str(), 1);
    } else if (name == "no_permission") {
      qx::com::setBackendFactory(kPort, [](int) { return std::make_unique<RefusedLine>(); });
    } else if (name == "lost") {
      auto vanishing = SensorOn(kPort, 1);
      // The cable goes while the attempt waits for the echo.
      AtTime(attemptAt + 0.15, [vanishing] {
        vanishing->setFault(qxsim::makeFault(qxsim::FaultKind::CablePulled));
      });
    }
  }
  LockedTty locked_;
};

TEST_P(PortErrors, AreNamedAndLeaveAcceptDimmed) {
  Boot();
  auto second = SensorOn(2, 1);
  At(1.0, "press main 46");
  TryAt(1.2, 2, 1);
  AtTime(2.9, [this] { ASSERT_FALSE(Dimmed(Session().pConn, CONN_ACCEPT)); });
  Prepare(3.0);
  TryAt(3.0, kPort, 1);
  RunUntil(6.0);
  EXPECT_EQ(Status(), GetParam().status);
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS), GetParam().status);
  EXPECT_TRUE(Dimmed(Session().pConn, CONN_ACCEPT));
  EXPECT_EQ(GetInQLen(kPort), kComPortNotOpen);
  EXPECT_EQ(Sensor().rs232port, kPort);

  // The operator can still go back to the line that worked.
  At(6.5, "press conn 10");
  RunUntil(7.0);
  EXPECT_EQ(Sensor().rs232port, 2);
  EXPECT_EQ(CheckComLine(2), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PortErrors,
    ::testing::Values(PortError{"missing", "Cannot open port"},
                      PortError{"busy", "Port is busy - used by another program"},
                      PortError{"not_serial", "Not a serial port"},
                      PortError{"directory", "Not a serial port"},
                      PortError{"named_pipe", "Not a serial port"},
                      PortError{"null_device", "Not a serial port"},
                      PortError{"no_permission", "No permission - sudo usermod -aG dialout $USER, then log in again"},
                      PortError{"lost", "Port lost - device removed or closed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
