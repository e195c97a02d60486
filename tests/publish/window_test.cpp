// The PUBLISH toggle and its state display: without a broker in the
// settings it says where to set one; with one, RUN's measurements reach a
// broker of the test's own, the display follows the connection, the
// backlog and the last acknowledged seq, and the setting is kept.  The
// window on the virtual clock, the broker and the publisher's thread on
// the real one.
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/startup.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "session/publish_panel.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/publish/broker.h"
#include "tests/scenario/scenario.h"

namespace {

constexpr const char* kTopic = "win/gauge/measurement";

class PublishWindow : public Scenario {
 protected:
  void WriteSettings(const std::string& extra) {
    std::ofstream(dir() / "QX-Vizoz.ini") << "[CONNECTION]\r\nCOM Port = 1\r\nBAUDRATE = 1\r\n\r\n" << extra;
  }
  std::string State() const { return Text(Session().pPA, MAIN_PUBLISH_STATE); }
  // Runs the window until the display shows `text` at its start (real
  // time passes meanwhile for the publisher's thread); false after 10 s.
  bool RunUntilState(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      RunFor(0.5);
      if (State().rfind(text, 0) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string SettingsText() const {
    std::ifstream in(dir() / "QX-Vizoz.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(PublishWindow, WithoutABrokerTheToggleSaysWhereToSetOne) {
  WriteSettings("");
  Boot();
  EXPECT_EQ(State(), "MQTT: off");
  At(1.0, "press main " + std::to_string(MAIN_PUBLISH));
  RunUntil(1.5);
  ASSERT_FALSE(qx::ui::popupLog().empty());
  EXPECT_NE(qx::ui::popupLog().back().text.find("[MQTT] section"), std::string::npos)
      << qx::ui::popupLog().back().text;
  EXPECT_EQ(Number(Session().pPA, MAIN_PUBLISH), 0);
  EXPECT_FALSE(Publishing());
  // A station that never published keeps its settings file as before.
  CC_PANEL(Session().pPA, EVENT_CLOSE, nullptr, 0, 0);
  EXPECT_EQ(SettingsText().find("MQTT"), std::string::npos) << SettingsText();
}

TEST_F(PublishWindow, RunIsPublishedAndTheDisplayFollows) {
  TestBroker broker;
  ASSERT_TRUE(broker.Start(dir()));
  OpenSession(broker, "window-historian", kTopic);
  WriteSettings("[MQTT]\r\nBroker = mqtt://127.0.0.1:" + std::to_string(broker.port()) +
                "\r\nPrefix = win/gauge\r\nSpool = " + (dir() / "spool").string() + "\r\n\r\n");
  Boot();
  At(1.0, "press main " + std::to_string(MAIN_PUBLISH));
  RunUntil(1.1);
  EXPECT_TRUE(Publishing());
  ASSERT_TRUE(RunUntilState("MQTT: connected, backlog 0, last acked 0")) << State();
  At(Now() + 0.1, "press main " + std::to_string(MAIN_RUN));
  At(Now() + 2.0, "press main " + std::to_string(MAIN_STOP));
  RunFor(2.5);
  ASSERT_TRUE(RunUntilState("MQTT: connected, backlog 0, last acked ")) << State();
  const std::uint64_t acked = std::stoull(State().substr(State().rfind(' ') + 1));
  EXPECT_GT(acked, 10u) << "RUN for 2 s";
  EXPECT_EQ(CollectSeqs(broker, "window-historian", kTopic, acked), OneTo(acked));
  // The retained topics: the strip's figures, both parameter sets.
  const std::string statistics = Subscribe(broker, {"-t", "win/gauge/statistics", "-C", "1"}, 2);
  EXPECT_EQ(statistics.rfind("{\"count\":", 0), 0u) << statistics;
  EXPECT_EQ(statistics.find("\"count\":0,"), std::string::npos) << statistics;
  for (const char* field : {"\"mean\":", "\"sd\":", "\"cp\":", "\"cpk\":"})
    EXPECT_NE(statistics.find(field), std::string::npos) << field;
  const std::string parameters = Subscribe(broker, {"-t", "win/gauge/parameters", "-C", "1"}, 2);
  EXPECT_NE(parameters.find("\"sensor\":\"M-OPT-QX-25"), std::string::npos) << parameters;
  EXPECT_NE(parameters.find("\"PARA0\":{"), std::string::npos) << parameters;
  EXPECT_NE(parameters.find("\"Teach-Value\":2048"), std::string::npos) << parameters;

  At(Now() + 0.1, "press main " + std::to_string(MAIN_PUBLISH));
  RunFor(0.5);
  EXPECT_FALSE(Publishing());
  EXPECT_EQ(State(), "MQTT: off");
  EXPECT_EQ(Subscribe(broker, {"-t", "win/gauge/status", "-C", "1"}, 2), "offline\n");
  CC_PANEL(Session().pPA, EVENT_CLOSE, nullptr, 0, 0);
  const std::string settings = SettingsText();
  EXPECT_NE(settings.find("[MQTT]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Prefix = win/gauge"), std::string::npos) << settings;
}

}  // namespace
