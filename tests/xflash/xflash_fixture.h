// The scenario fixture with the X-FLASH service at hand: the calibration
// panel shown with the WRITE control visible and the slope field enabled
// (what the service value in the recorder's interval field does), table
// files in the program's directory, and a trail of the status texts.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

class XFlashScenario : public Scenario {
 protected:
  // A file value as the table holds it.
  static std::uint16_t Entry(std::uint32_t value) {
    return static_cast<std::uint16_t>((value + 32767) % 65536);
  }
  // The numbers of the table files: 0 first, 32769 second, 65535 last of 2048.
  static std::uint32_t FileValue(std::size_t index) {
    if (index == 0) return 0;
    if (index == 1) return 32769;
    if (index == 2047) return 65535;
    return static_cast<std::uint32_t>((index * 37 + 11) % 65536);
  }

  // Shows the calibration panel at t and unlocks the service control.
  void Unlock(double t) {
    At(t, "press main 14");
    AtTime(t + 0.1, [] {
      SetCtrlAttribute(Session().pCalib, CALIB_XF_WRITE, ATTR_VISIBLE, 1);
      SetCtrlAttribute(Session().pCalib, CALIB_XF_WRITE, ATTR_DIMMED, 0);
      SetCtrlAttribute(Session().pCalib, CALIB_SLOPE, ATTR_DIMMED, 0);
    });
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const auto path = (dir() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // `count` numbers of FileValue, one a line.
  std::string TableFile(std::size_t count, const std::string& name = "XF-LINEAR.DAT") {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += std::to_string(FileValue(i)) + "\n";
    return WriteFile(name, text);
  }

  // WRITE pressed at t, the file dialog answered with `path` ("" cancels).
  void PressWrite(double t, const std::string& path) {
    At(t, path.empty() ? "answer cancel" : "answer file " + path);
    At(t, "press calib 18");
  }

  // The status field's texts from `from` to `to`, sampled every 5 ms, each
  // change once.
  std::shared_ptr<std::vector<std::string>> StatusTrail(double from, double to) {
    auto trail = std::make_shared<std::vector<std::string>>();
    for (double t = from; t < to; t += 0.005)
      AtTime(t, [this, trail] {
        const std::string now = Status();
        if (trail->empty() || trail->back() != now) trail->push_back(now);
      });
    return trail;
  }

  qx::ui::GraphInfo Bar() const { return qx::ui::graphInfo(Session().pPA, MAIN_GRAPH_BAR); }

  std::vector<qx::ui::PopupRecord> Popups(const std::string& kind) const {
    std::vector<qx::ui::PopupRecord> out;
    for (const auto& p : qx::ui::popupLog())
      if (p.kind == kind) out.push_back(p);
    return out;
  }

  // The service is over: WRITE hidden, slope field dimmed.
  void ExpectServiceClosed() {
    EXPECT_FALSE(Visible(Session().pCalib, CALIB_XF_WRITE));
    EXPECT_TRUE(Dimmed(Session().pCalib, CALIB_SLOPE));
  }
};
