// Start-up shows the window before it opens the line: when the first frame
// goes out the main panel is on screen with "Connecting ...", and nothing
// that would disturb the handshake can be pressed.  The handshake itself is
// the one of a connection attempt, and its end state is the same as if the
// window had come up after it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/com_backend.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "sim/core/faults.h"
#include "sim/port/virtual_port.h"
#include "tests/scenario/scenario.h"

namespace {

int Dimmed(int panel, int control) {
  int v = 0;
  GetCtrlAttribute(panel, control, ATTR_DIMMED, &v);
  return v;
}

// What the operator saw when the line was opened and when the first byte
// went out on it.
struct FirstWrite {
  bool opened = false;
  int shownAtOpen = 0;
  std::string statusAtOpen;
  std::vector<int> dimmedAtOpen;  // RUN, VIDEO, SEND, GET, RESET, TEACH, CONNECT, STOP
  bool seen = false;
  int shownAtWrite = 0;
};

std::vector<int> WatchedControls() {
  return {Dimmed(Session().pPA, MAIN_RUN),     Dimmed(Session().pPA, MAIN_VIDEO),
          Dimmed(Session().pPA, MAIN_SEND),    Dimmed(Session().pPA, MAIN_GET),
          Dimmed(Session().pPA, MAIN_RESET),   Dimmed(Session().pPara2, PARA2_TEACH),
          Dimmed(Session().pPA, MAIN_CONNECT), Dimmed(Session().pPA, MAIN_STOP)};
}

// The virtual sensor's port, looking at the window on the first write.
class WatchedPort : public qx::com::Backend {
 public:
  WatchedPort(std::shared_ptr<qxsim::Sensor> sensor, FirstWrite* first)
      : port_(std::move(sensor)), first_(first) {}
  int open(long baud, int parity, int bits, int stop) override {
    if (!first_->opened) {
      first_->opened = true;
      GetPanelAttribute(Session().pPA, ATTR_VISIBLE, &first_->shownAtOpen);
      GetCtrlVal(Session().pPA, MAIN_STATUS, &first_->statusAtOpen);
      first_->dimmedAtOpen = WatchedControls();
    }
    return port_.open(baud, parity, bits, stop);
  }
  void close() override { port_.close(); }
  int write(const std::uint8_t* data, int count) override {
    if (!first_->seen) {
      first_->seen = true;
      GetPanelAttribute(Session().pPA, ATTR_VISIBLE, &first_->shownAtWrite);
    }
    return port_.write(data, count);
  }
  int read(std::uint8_t* out, int max) override { return port_.read(out, max); }
  double nextArrival() const override { return port_.nextArrival(); }

 private:
  qxsim::VirtualPort port_;
  FirstWrite* first_;
};

class StartUpOrder : public Scenario {
 protected:
  // Starts the program with COM 1 behind a watched virtual sensor
  // configured by `setUp`; returns when start-up has ended (with no answer
  // that is after the time-out, later than Boot allows).
  void StartWatched(const std::function<void(qxsim::Sensor&)>& setUp = {}) {
    watched = std::make_shared<qxsim::Sensor>(config);
    if (setUp) setUp(*watched);
    qx::com::setBackendFactory(1, [this](int) { return std::make_unique<WatchedPort>(watched, &first); });
    ASSERT_EQ(AppStart(), 0);
    started = true;
  }
  void Finish() {
    if (started) AppFinish();
    started = false;
  }
  void TearDown() override {
    Finish();
    Scenario::TearDown();
  }
  std::vector<int> Commands() const {
    std::vector<int> out;
    for (const auto& f : watched->frames()) out.push_back(f.command);
    return out;
  }
  std::shared_ptr<qxsim::Sensor> watched;
  FirstWrite first;
  bool started = false;
};

const std::vector<int> kHandshake = {0, 5, 7, 10, 2, 2, 9, 9, 9, 9};

TEST_F(StartUpOrder, TheWindowIsShownBeforeTheLineIsOpened) {
  StartWatched();
  ASSERT_TRUE(first.opened);
  EXPECT_TRUE(first.shownAtOpen);
  EXPECT_EQ(first.statusAtOpen, "Connecting ...");
  EXPECT_EQ(first.dimmedAtOpen, std::vector<int>(8, 1)) << "sensor buttons, CONNECT and STOP";
  ASSERT_TRUE(first.seen);
  EXPECT_TRUE(first.shownAtWrite);
  EXPECT_EQ(Commands(), kHandshake);
}

// The end state is the one the handshake decides; where it decides nothing
// about the sensor buttons, they are as the panel file defines them.
TEST_F(StartUpOrder, TheEndStateIsTheHandshakes) {
  struct Case {
    const char* what;
    std::function<void(qxsim::Sensor&)> setUp;
    std::string status;
    int buttonsDimmed;
    int connectOn;
  };
  const Case cases[] = {
      {"sensor accepted", {}, "", 0, 0},
      {"no answer", [](qxsim::Sensor& s) { s.setFault(qxsim::makeFault(qxsim::FaultKind::NoAnswer)); },
       "Timeout-RS-232...", 1, 1},
      {"identification unreadable", [](qxsim::Sensor& s) { s.setFault(*qxsim::parseFault("short-id=40")); },
       "Error reading firmware-info!", 0, 0},
      {"port cannot be opened",
       [](qxsim::Sensor& s) { s.setFault(qxsim::makeFault(qxsim::FaultKind::CablePulled)); },
       "Cannot open port", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWatched(c.setUp);
    const std::string status = c.status.empty() ? Sensor().szVersion : c.status;
    EXPECT_EQ(Status(), status);
    const std::vector<int> dimmed = WatchedControls();
    EXPECT_EQ(std::vector<int>(dimmed.begin(), dimmed.begin() + 6), std::vector<int>(6, c.buttonsDimmed));
    EXPECT_EQ(Dimmed(Session().pPA, MAIN_CONNECT), 0);
    EXPECT_EQ(Dimmed(Session().pPA, MAIN_STOP), 0);
    EXPECT_EQ(Number(Session().pPA, MAIN_CONNECT), c.connectOn);
    Finish();
    first = FirstWrite{};
  }
}

// Presses while the handshake runs (its waits run events) find the sensor
// buttons, CONNECT and STOP dimmed: the handshake goes on undisturbed and
// only its own frames reach the sensor.
TEST_F(StartUpOrder, PressesWhileConnectingDoNotDisturbTheHandshake) {
  for (double t : {0.02, 0.06, 0.15, 0.3})
    for (const char* press : {"press main 4", "press main 5", "press main 7", "press main 46", "press main 3"})
      At(t, press);
  StartWatched();
  EXPECT_EQ(Commands(), kHandshake);
  EXPECT_EQ(Status(), Sensor().szVersion);
  EXPECT_EQ(Session().stop_flag, 1);
  EXPECT_EQ(Number(Session().pPA, MAIN_CONNECT), 0);
  EXPECT_EQ(WatchedControls(), std::vector<int>(8, 0));
}

// Closing the window while it connects ends the program once the handshake
// is over, not in its middle (which would leave the handshake's remaining
// waits to run into their time-outs on a closed port).
TEST_F(StartUpOrder, AWindowClosedWhileConnectingClosesAfterTheHandshake) {
  At(0.1, "close");
  StartWatched();
  EXPECT_EQ(Commands(), kHandshake);
  EXPECT_TRUE(qx::clock::quitRequested());
  EXPECT_TRUE(std::filesystem::exists(dir() / "QX-Vizoz.ini")) << "the settings file is written";
  EXPECT_LT(Now(), 1.5);
}

}  // namespace
