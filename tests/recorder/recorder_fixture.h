// The recorder panel driven as an operator does, with the record file read
// back as bytes.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

class Recorder : public Scenario {
 protected:
  // Start-up, and the recorder panel shown as its toggle does.
  void Boot() {
    Scenario::Boot();
    SelectChildPanel(MAIN_TOGG_REC);
  }

  // The record file at start-up: RECORD.DAT in the program's directory.
  std::string RecordPath() const { return (dir() / "RECORD.DAT").string(); }

  // The file's lines without their CR LF; empty when there is no file.
  static std::vector<std::string> LinesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(text.substr(at));  // a torn last line shows as it is
        break;
      }
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  static std::string BytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  static constexpr std::size_t kHeaderLines = 7;

  std::string StateText() const { return Text(Session().pRec, REC_STATUSBOX); }
  int StateBackground() const { return Attribute(Session().pRec, REC_STATUSBOX, ATTR_TEXT_BGCOLOR); }
  int Counter() const { return static_cast<int>(Number(Session().pRec, REC_COUNTER)); }

  // RUN, VIDEO, TEACH and START: dimmed while a recording runs.
  void ExpectLoopButtons(bool dimmed) const {
    EXPECT_EQ(Dimmed(Session().pPA, MAIN_RUN), dimmed);
    EXPECT_EQ(Dimmed(Session().pPA, MAIN_VIDEO), dimmed);
    EXPECT_EQ(Dimmed(Session().pPara2, PARA2_TEACH), dimmed);
    EXPECT_EQ(Dimmed(Session().pRec, REC_START), dimmed);
  }

  static std::string Control(int control) { return std::to_string(control); }
  void Press(double t, const char* panel, int control) {
    At(t, std::string("press ") + panel + " " + Control(control));
  }
  void Set(double t, const char* panel, int control, const std::string& value) {
    At(t, std::string("set ") + panel + " " + Control(control) + " " + value);
  }
  // START's commit comes 50 ms after the press, as with a mouse.
  void Start(double t) { Press(t, "rec", REC_START); }

  // The operator sets the RS-232 mode ring to EXT-IN0 and sends the
  // parameter sets to the sensor's RAM: from then on every IN0 trigger
  // makes the sensor send a recorder frame of its own.
  void TriggeredMode(double t) {
    Set(t, "rec", REC_MODE, "1");
    Press(t + 0.1, "main", MAIN_SEND);
  }
};
