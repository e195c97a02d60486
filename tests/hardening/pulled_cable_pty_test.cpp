// The cable pulled in the middle of RUN, VIDEO, a recording (polled, and
// waiting for triggers, which has no time-out) and an X-FLASH download:
// the product on the real clock, its COM 1 on the pseudo-terminal of
// qx-sensor-sim, the cable pulled and plugged with the sensor's signals.
// Each time the operation ends at once, the status names the port and the
// device, the program does not spin while the device is gone, and TRY TO
// CONNECT brings everything back once the cable is in again.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/support/pty_app.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPullAfter = 0.4;  // seconds into the operation

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Operation {
  const char* name;
  // Prepares what the operation needs (panels, files) before it starts.
  std::function<void(const fs::path& dir)> prepare;
  const char* start;  // the press that starts it
  // What the operation itself shows at its end.
  std::function<void(const fs::path& dir)> check;
};

void NothingMore(const fs::path&) {}

// The recording's own report, and a record file that holds what it counted.
void RecordingEnded(const fs::path& dir) {
  EXPECT_EQ(Text(Session().pRec, REC_STATUSBOX), "DATA-REC. ERROR - CONNECTION LOST!");
  std::ifstream file(dir / "RECORD.DAT", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  double counter = -1;
  GetCtrlVal(Session().pRec, REC_COUNTER, &counter);
  EXPECT_EQ(static_cast<double>(lines) - 7, counter) << "header of 7 lines, then one line per sample";
}

// The download stops with a message that says why and what to do.
void DownloadEnded(const fs::path&) {
  ASSERT_FALSE(qx::ui::popupLog().empty());
  const auto& message = qx::ui::popupLog().back();
  EXPECT_EQ(message.title, "X-FLASH write failed");
  EXPECT_NE(message.text.find("Connection lost on COM1"), std::string::npos) << message.text;
  EXPECT_NE(message.text.find("write it again"), std::string::npos) << message.text;
}

const Operation kOperations[] = {
    {"Run", [](const fs::path&) {}, "press main 4", NothingMore},
    {"Video", [](const fs::path&) {}, "press main 5", NothingMore},
    {"PolledRecording",
     [](const fs::path& dir) {
       Do("press main 12");
       qx::ui::queueAnswer(qx::ui::Answer::File, (dir / "RECORD.DAT").string());
       Do("press rec 20");
       Do("set rec 3 1000");
       Do("set rec 17 0.1");
     },
     "press rec 19", RecordingEnded},
    {"RecordingWaitingForTriggers",
     [](const fs::path& dir) {
       Do("press main 12");
       qx::ui::queueAnswer(qx::ui::Answer::File, (dir / "RECORD.DAT").string());
       Do("press rec 20");
       Do("set rec 3 1000");
       Do("set rec 4 1");  // external trigger: no time-out of its own
     },
     "press rec 19", RecordingEnded},
    {"Download",
     [](const fs::path& dir) {
       std::ofstream table(dir / "XF-LINEAR.DAT");
       for (int i = 0; i < 2048; ++i) table << i << "\r\n";
       Do("press main 12");
       Do("set rec 17 8053");  // the service value shows X-FLASH WRITE
       Do("press main 14");
       qx::ui::queueAnswer(qx::ui::Answer::File, (dir / "XF-LINEAR.DAT").string());
     },
     "press calib 18", DownloadEnded},
};

// Sensor and program both at 115200 baud: there the handshakes take the
// least time.
class PulledCable : public PtyApp, public ::testing::WithParamInterface<Operation> {
 protected:
  PulledCable() { sensorOptions.more = {"--baud", "4"}; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PtyApp::SetUp());
    std::ofstream(dir() / "QX-Vizoz.ini") << "[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 4\r\n\r\n";
  }
};

TEST_P(PulledCable, EndsTheOperationNamesTheDeviceAndRecovers) {
  ASSERT_EQ(StartApp(), 0);
  ASSERT_EQ(Text(Session().pPA, MAIN_STATUS), Sensor().szVersion);
  GetParam().prepare(dir());

  double pulledAt = 0;
  qx::clock::post(qx::clock::now() + kPullAfter, [&] {
    pulledAt = qx::clock::now();
    sensor().PullCable();
  });
  Do(GetParam().start);  // returns when the operation has ended
  const double endedAt = qx::clock::now();
  ASSERT_GT(pulledAt, 0) << "the operation ended before the cable was pulled";
  EXPECT_LT(endedAt - pulledAt, 1.0) << "the operation went on without its device";

  const std::string lost = "Connection lost on COM1 (" + link() + ")";
  EXPECT_EQ(Text(Session().pPA, MAIN_STATUS), lost.substr(0, 72));
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS), lost.substr(0, 72));
  for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_SEND, MAIN_GET})
    EXPECT_TRUE(Dimmed(Session().pPA, control)) << "control " << control << " usable without a sensor";
  GetParam().check(dir());

  // Idle while the device is gone: no core spent on a dead line.
  const double cpu0 = CpuSeconds();
  qx::clock::runUntil(qx::clock::now() + 0.5);
  EXPECT_LT(CpuSeconds() - cpu0, 0.15);

  // Plugged in again: TRY TO CONNECT, and the sensor is usable again.
  ASSERT_TRUE(PlugCable());
  Do("press main 46");
  Do("press conn 11");
  ASSERT_TRUE(RunUntilTrue([] { return !Dimmed(Session().pConn, CONN_ACCEPT); }));
  EXPECT_EQ(Text(Session().pPA, MAIN_STATUS), Sensor().szVersion);
  for (int control : {MAIN_RUN, MAIN_VIDEO, MAIN_SEND, MAIN_GET}) EXPECT_FALSE(Dimmed(Session().pPA, control));
}

INSTANTIATE_TEST_SUITE_P(Operations, PulledCable, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
