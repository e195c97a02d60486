// A damaged panel file beside the program: start-up ends with a message to
// the operator that names the file, and leaves no panel half loaded.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/startup.h"
#include "platform/ui_automation.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

namespace {

namespace fs = std::filesystem;

// Reads the good panel file from the resource directory as raw bytes; binary mode keeps every byte
// as it is, so each damage works on the exact file. A file that cannot be opened reads as an empty
// string.
std::string PanelFileText() {
  std::ifstream in(QX_RESOURCE_DIR "/M-OPT-QX-VuzidE316.uir", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One way to damage the panel file: apply takes the good file's whole text and returns the damaged
// text to write, and name becomes the test case's name.
struct Damage {
  const char* name;
  std::function<std::string(std::string)> apply;
};

const Damage kDamage[] = {
    {"Empty", [](std::string) { return std::string(); }},
    {"CutInHalf", [](std::string t) { return t.substr(0, t.size() / 2); }},
    {"Binary", [](std::string t) {
       // Overwrites every seventh byte from index 0 with a value from 0x80 to 0xE3. For example,
       // index 7 becomes 0x87 and index 105 becomes 0x80 + 5 = 0x85.
       for (std::size_t i = 0; i < t.size(); i += 7) t[i] = static_cast<char>(0x80 + i % 100);
       return t;
     }},
    {"LastPanelMissing", [](std::string t) {
       // The connection panel (resource 2) is renamed away.
       const auto at = t.find("\"resource\": 2,");
       // 14 is the length of "resource": 2, including its quotes and comma. Only the first match
       // is replaced, and without a match the text comes back unchanged.
       return at == std::string::npos ? t : t.replace(at, 14, "\"resource\": 9,");
     }},
    {"UnknownControlKind", [](std::string t) {
       const auto at = t.find("\"kind\": \"command\"");
       // 17 is the length of "kind": "command". Only the first such control gets the unknown kind.
       return at == std::string::npos ? t : t.replace(at, 17, "\"kind\": \"lever!!\"");
     }},
};

class DamagedPanelFile : public Scenario, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPanelFile, EndsStartUpWithAMessage) {
  const fs::path file = dir() / "M-OPT-QX-VuzidE316.uir";
  // Removing the entry first means the write below makes a new file instead of writing through the
  // link into the shared good file.
  fs::remove(file);  // the fixture links the good one
  std::ofstream(file, std::ios::binary) << GetParam().apply(PanelFileText());
  // A negative result is how AppStart reports that start-up failed.
  EXPECT_LT(AppStart(), 0);
  ASSERT_FALSE(qx::ui::popupLog().empty());
  // Only the last popup is checked, so earlier messages do not matter.
  const auto& message = qx::ui::popupLog().back();
  EXPECT_NE(message.text.find(file.string()), std::string::npos) << message.text;
  EXPECT_NE(message.text.find("damaged"), std::string::npos) << message.text;
  EXPECT_TRUE(qx::ui::panelHandles().empty()) << "panels were left loaded";
  // The main panel's handle must have stayed 0, as well as no panel handle being left.
  EXPECT_EQ(Session().pPA, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedPanelFile, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
