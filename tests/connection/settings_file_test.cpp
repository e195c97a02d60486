// The settings file: what reading it accepts and ignores, what the close
// writes, and that the remembered baud rate survives a start without an
// answering sensor.
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/files.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/settings.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/params.h"
#include "tests/connection/connection_fixture.h"

namespace {

// The main panel's position, size and zoom; the defaulted == lets tests compare whole placements.
struct Placement {
  int left, top, width, height, zoom;
  bool operator==(const Placement&) const = default;
};

Placement MainPlacement() {
  Placement p{};
  GetPanelAttribute(Session().pPA, ATTR_LEFT, &p.left);
  GetPanelAttribute(Session().pPA, ATTR_TOP, &p.top);
  GetPanelAttribute(Session().pPA, ATTR_WIDTH, &p.width);
  GetPanelAttribute(Session().pPA, ATTR_HEIGHT, &p.height);
  GetPanelAttribute(Session().pPA, ATTR_WINDOW_ZOOM, &p.zoom);
  return p;
}

// Which parts of kPlacement a settings read is expected to apply to the main panel.
enum class Where { Unchanged, Moved, Sized, MovedAndSized, Maximised };

struct ReadCase {
  const char* name;
  const char* text;
  int port;  // COM port field and rs232port afterwards
  int code;  // baud-rate ring and rs232baudrate afterwards
  Where where;
};

constexpr const char* kPlacement =
    "Panel pos. x = 123\nPanel pos. y = 77\nPanel width  = 700\nPanel height = 500\n";

class SettingsRead : public Connection, public ::testing::WithParamInterface<ReadCase> {};

// The file is written after Boot and read directly, so the starting values stay where the file is
// rejected. In com0_ignored, port 0 leaves the field at 1 while BAUDRATE = 2 is still taken.
TEST_P(SettingsRead, TakesWhatIsInRangeAndLeavesTheRest) {
  const ReadCase& c = GetParam();
  withSensor = false;
  Boot();
  const Placement before = MainPlacement();
  WriteSettingsFile(c.text);
  ReadAppVarFromIniFile(Sensor().parameter, Session().appini_pathname.c_str());
  EXPECT_EQ(Number(Session().pConn, CONN_COMPORT), c.port);
  EXPECT_EQ(Sensor().rs232port, c.port);
  EXPECT_EQ(Number(Session().pConn, CONN_BAUD), c.code);
  EXPECT_EQ(Sensor().rs232baudrate, c.code);
  const Placement after = MainPlacement();
  const bool moved = c.where == Where::Moved || c.where == Where::MovedAndSized;
  const bool sized = c.where == Where::Sized || c.where == Where::MovedAndSized;
  EXPECT_EQ(after.left, moved ? 123 : before.left);
  EXPECT_EQ(after.top, moved ? 77 : before.top);
  // When maximised, width and height follow the zoom, so only the zoom is compared.
  if (c.where != Where::Maximised) {
    EXPECT_EQ(after.width, sized ? 700 : before.width);
    EXPECT_EQ(after.height, sized ? 500 : before.height);
  }
  EXPECT_EQ(after.zoom, c.where == Where::Maximised ? VAL_MAXIMIZE : VAL_NO_ZOOM);
}

// COM Port accepts 1 to 255, so 0 and 256 are dropped while the same file's BAUDRATE = 2 still
// applies.
const std::string kPort0 = "[CONNECTION]\nCOM Port = 0\nBAUDRATE = 2\n";
const std::string kPort255 = "[CONNECTION]\nCOM Port = 255\nBAUDRATE = 2\n";
const std::string kPort256 = "[CONNECTION]\nCOM Port = 256\nBAUDRATE = 2\n";
// Code 5 is refused and the ring stays at 1, while COM Port = 4 from the same section is taken.
const std::string kCode5 = "[CONNECTION]\nCOM Port = 4\nBAUDRATE = 5\n";
const std::string kLowerKeys = "[CONNECTION]\ncom port = 3\nBaudrate = 3\n";
const std::string kMax1 = "[APPLICATION]\nPanel max = 1\n" + std::string(kPlacement);
const std::string kMax0 = "[APPLICATION]\nPanel max = 0\n" + std::string(kPlacement);
// All four placement values are present, but without a Panel max line none of them is applied.
const std::string kNoMax = "[APPLICATION]\n" + std::string(kPlacement);
// Without Panel pos. y, the position pair is skipped while the complete size pair is applied;
// kHalfSize is the mirror case, missing Panel width.
const std::string kHalfPosition =
    "[APPLICATION]\nPanel max = 0\nPanel pos. x = 123\nPanel width  = 700\nPanel height = 500\n";
const std::string kHalfSize = "[APPLICATION]\nPanel max = 0\nPanel pos. x = 123\nPanel pos. y = 77\nPanel height = 500\n";
// Unreadable numbers leave both port and code at their start values of 1.
const std::string kNotNumbers = "[CONNECTION]\nCOM Port = two\nBAUDRATE =\n";

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRead,
    ::testing::Values(ReadCase{"com0_ignored", kPort0.c_str(), 1, 2, Where::Unchanged},
                      ReadCase{"com255_taken", kPort255.c_str(), 255, 2, Where::Unchanged},
                      ReadCase{"com256_ignored", kPort256.c_str(), 1, 2, Where::Unchanged},
                      ReadCase{"code5_ignored", kCode5.c_str(), 4, 1, Where::Unchanged},
                      ReadCase{"keys_ignore_case", kLowerKeys.c_str(), 3, 3, Where::Unchanged},
                      ReadCase{"not_numbers", kNotNumbers.c_str(), 1, 1, Where::Unchanged},
                      ReadCase{"max1_maximises", kMax1.c_str(), 1, 1, Where::Maximised},
                      ReadCase{"max0_places", kMax0.c_str(), 1, 1, Where::MovedAndSized},
                      ReadCase{"no_max_places_nothing", kNoMax.c_str(), 1, 1, Where::Unchanged},
                      ReadCase{"half_position_pair", kHalfPosition.c_str(), 1, 1, Where::Sized},
                      ReadCase{"half_size_pair", kHalfSize.c_str(), 1, 1, Where::Moved}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Connection, CloseWritesTheFileInItsOrderAndHidesIt) {
  Boot();
  At(1.0, "close");
  RunUntil(1.5);
  const Placement p = MainPlacement();
  // Sections come in a fixed order: CONNECTION, APPLICATION, then HARDWAREINFO. Each ends in a
  // blank line, all lines end in "\r\n", and the placement is read back from the panel after the
  // close.
  const std::string expected = "[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 1\r\n\r\n"
                               "[APPLICATION]\r\nPanel max = 0\r\n"
                               "Panel pos. x = " + std::to_string(p.left) + "\r\nPanel pos. y = " +
                               std::to_string(p.top) + "\r\nPanel width  = " + std::to_string(p.width) +
                               "\r\nPanel height = " + std::to_string(p.height) +
                               "\r\n\r\n[HARDWAREINFO]\r\nHardware-Type = 1\r\n\r\n";
  EXPECT_EQ(SettingsFile(), expected);
  int readOnly = 0, system = 0, hidden = 0, archive = 0;
  const std::string path = (dir() / "QX-Vizoz.ini").string();
  // Some platforms have no file attributes to read, so a negative result skips only the
  // hidden-file check.
  if (GetFileAttrs(path.c_str(), &readOnly, &system, &hidden, &archive) < 0)
    GTEST_SKIP() << "no file attributes here";
  EXPECT_EQ(hidden, 1);
}

// Started with "BAUDRATE = 3" and no sensor that answers: the ring keeps the
// rate the port was opened at, and so does the file the close writes.
struct StartCase {
  const char* name;
  bool sensor;   // a sensor at 19200 on the line (it cannot hear 57600)
  bool discard;  // the operator leaves the panel with DISCARD first
};

class RememberedRate : public Connection, public ::testing::WithParamInterface<StartCase> {};

// The remembered code 3 must survive both a missing port and a silent sensor on the line.
// BootSlowly is used because a silent sensor costs the echo check's full time-out.
TEST_P(RememberedRate, SurvivesAStartWithoutAnswer) {
  WriteSettingsFile("[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 3\r\n");
  withSensor = false;
  if (GetParam().sensor) SensorOn(1, 1);
  BootSlowly();
  EXPECT_EQ(Sensor().rs232baudrate, 3);
  EXPECT_EQ(Number(Session().pConn, CONN_BAUD), 3);
  // The panel appears after start-up only in the silent-sensor cases, not when the port is
  // missing.
  EXPECT_EQ(PanelShown(), GetParam().sensor);
  if (GetParam().discard) {
    // Start-up time varies with the time-out, so events are scheduled relative to Now().
    At(Now() + 0.5, "press conn 10");
    RunFor(1.0);
    EXPECT_EQ(Number(Session().pConn, CONN_BAUD), 3);
  }
  At(Now() + 0.5, "close");
  RunFor(1.0);
  EXPECT_TRUE(SettingsHold("BAUDRATE = 3")) << SettingsFile();
}

INSTANTIATE_TEST_SUITE_P(Starts, RememberedRate,
                         ::testing::Values(StartCase{"port_missing", false, false},
                                           StartCase{"sensor_silent", true, false},
                                           StartCase{"sensor_silent_then_discard", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The sensor's RAM parameter set 1 holds baud code 2. GET copies it into the ring, but
// rs232baudrate stays 1 because the line's own rate is not changed by reading it.
TEST_F(Connection, RingFollowsTheSensorsParameterSetOnceRead) {
  WriteSettingsFile("[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 1\r\n");
  Boot();
  sensor().memory().para(qxsim::Store::Ram, 1)[qxsim::para1::kRs232Baudrate] = 2;
  At(1.0, "press main 7");  // GET
  RunUntil(2.0);
  EXPECT_EQ(Number(Session().pConn, CONN_BAUD), 2);
  EXPECT_EQ(Sensor().rs232baudrate, 1);
}

}  // namespace
