// CHANGE BAUD RATE: command 190 at the old rate, then the port follows the
// sensor to the new one; the settings file changes only with ACCEPT.
#include "com232/handshake.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/connection/connection_fixture.h"

namespace {

constexpr const char* kStoredAtCode1 = "[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 1\r\n";

TEST_F(Connection, ChangeToCode4FollowsTheAnsweringSensor) {
  WriteSettingsFile(kStoredAtCode1);
  Boot();
  RecordOpensOfCom1();
  sensor().clearFrames();
  At(1.0, "press main 46");
  At(1.2, "set conn 3 4");
  At(1.4, "press conn 4");
  RunUntil(2.0);

  // The dummy frame of the left click, then 190 with the new code; the
  // sensor, still at 19200, received both, so they went at the old rate.
  ASSERT_EQ(Frames(190).size(), 1u);
  EXPECT_EQ(Frames(190)[0].argument, 4);
  EXPECT_EQ(Frames(190)[0].payload, qxsim::Payload{});
  ASSERT_EQ(Frames(0).size(), 1u);
  EXPECT_LT(Frames(0)[0].time, Frames(190)[0].time);
  EXPECT_EQ(com1Opens, (std::vector<long>{115200}));
  EXPECT_EQ(sensor().baudCode(), 4);
  EXPECT_EQ(Status(), "Baudrate-change OK!");
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS), "Baudrate-change OK!");
  EXPECT_EQ(Sensor().rs232baudrate, 4);
  EXPECT_TRUE(SettingsHold("BAUDRATE = 1"));

  // TRY TO CONNECT at the new rate makes ACCEPT usable; ACCEPT stores it.
  At(2.5, "press conn 11");
  AtTime(3.4, [this] {
    EXPECT_EQ(com1Opens, (std::vector<long>{115200, 115200}));
    EXPECT_EQ(Status(), Sensor().szVersion);
    EXPECT_TRUE(SettingsHold("BAUDRATE = 1"));
  });
  At(3.5, "press conn 8");
  RunUntil(4.0);
  EXPECT_TRUE(SettingsHold("BAUDRATE = 4"));
}

TEST_F(Connection, NoAnswerLeavesThePortAtTheOldRate) {
  WriteSettingsFile(kStoredAtCode1);
  Boot();
  RecordOpensOfCom1();
  sensor().setFault(*qxsim::parseFault("no-answer@190"));
  At(1.0, "press main 46");
  At(1.2, "set conn 3 4");
  At(1.4, "press conn 4");
  AtTime(2.0, [this] { EXPECT_EQ(Status(), "Try to change baudrate..."); });
  RunUntil(3.5);
  EXPECT_EQ(Status(), "Timeout: changing RS-232-baudrate...");
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS), "Timeout: changing RS-232-baudrate...");
  EXPECT_TRUE(com1Opens.empty());
  // The variables and the ring name the rate the port still runs at.
  EXPECT_EQ(Sensor().rs232baudrate, 1);
  EXPECT_EQ(Number(Session().pConn, CONN_BAUD), 1);
  EXPECT_EQ(CheckComLine(1), 1);

  At(4.0, "close");
  RunUntil(4.5);
  EXPECT_TRUE(SettingsHold("BAUDRATE = 1"));
}

TEST_F(Connection, FailedReopenClosesThePortUntilTheNextAttempt) {
  Boot();
  RecordOpensOfCom1();
  nextOpenFails = kComPortBusy;
  At(1.0, "press main 46");
  At(1.2, "set conn 3 3");
  At(1.4, "press conn 4");
  RunUntil(2.0);
  EXPECT_EQ(Status(), "Port is busy - used by another program");
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS), "Port is busy - used by another program");
  EXPECT_EQ(GetInQLen(1), kComPortNotOpen);
  EXPECT_EQ(sensor().baudCode(), 3);

  TryAt(2.5, 1, 3);
  RunUntil(4.0);
  ASSERT_FALSE(com1Opens.empty());
  EXPECT_EQ(com1Opens.back(), 57600);
  EXPECT_FALSE(Dimmed(Session().pConn, CONN_ACCEPT));
  EXPECT_EQ(Status(), Sensor().szVersion);
}

}  // namespace
