// Parameter files and the settings file as operators and disks hand them
// over: empty, binary, huge, cut short, a directory, a named pipe, in a
// directory that is gone, with a non-ASCII or an over-long name.  Each is
// read or refused at once with the status the operator expects; nothing
// hangs, and no half-written or temporary file is left behind.
#include <sys/stat.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "session/settings.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

namespace {

namespace fs = std::filesystem;

// A parameter file as the program writes it, with Power = 700.
std::string ParameterText() {
  return "[PARA0]\r\nPower = 700\r\nPower-Mode = 1\r\nPolarity = 1\r\nEval-Mode = 1\r\n"
         "Eval-Begin = 1\r\nEval-End = 1024\r\nTeach-Value = 612\r\n\r\n[PARA1]\r\n"
         "Video-Thd-Fix = 40\r\n\r\n";
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string RandomBytes(std::size_t count) {
  std::mt19937 random(1234);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// 100 MB that cost nothing: a sparse file.
void MakeHuge(const fs::path& path) {
  Write(path, "[PARA0]\r\nPower = 700\r\n");
  fs::resize_file(path, 100u << 20);
}

bool NoTemporaryFilesIn(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("ini$$", 0) == 0) return false;
  return true;
}

struct FileCase {
  const char* name;
  // Prepares what the operator picks in the file dialog; returns its path.
  std::function<std::string(const fs::path& dir)> make;
  bool read;  // taken as a parameter file
  int power;  // Power afterwards (500: unchanged)
};

const FileCase kParameterFiles[] = {
    {"Empty", [](const fs::path& d) { Write(d / "p.ini", ""); return (d / "p.ini").string(); }, true, 500},
    {"Binary", [](const fs::path& d) { Write(d / "p.ini", RandomBytes(4096)); return (d / "p.ini").string(); },
     true, 500},
    {"Huge", [](const fs::path& d) { MakeHuge(d / "p.ini"); return (d / "p.ini").string(); }, false, 500},
    {"CutShort",
     [](const fs::path& d) {
       Write(d / "p.ini", ParameterText().substr(0, 40));  // ends inside "Polarity"
       return (d / "p.ini").string();
     },
     true, 700},
    {"Directory", [](const fs::path& d) { fs::create_directory(d / "p.ini"); return (d / "p.ini").string(); },
     false, 500},
    {"NamedPipe", [](const fs::path& d) { ::mkfifo((d / "p.ini").c_str(), 0600); return (d / "p.ini").string(); },
     false, 500},
    {"VanishedDirectory", [](const fs::path& d) { return (d / "gone" / "p.ini").string(); }, false, 500},
    {"NonAsciiName",
     [](const fs::path& d) {
       Write(d / "Parametersätze-測定.ini", ParameterText());
       return (d / "Parametersätze-測定.ini").string();
     },
     true, 700},
};

class ParameterFileGet : public Scenario, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ParameterFileGet, IsReadOrRefusedAtOnce) {
  Boot();
  const std::string path = GetParam().make(dir());
  At(1.0, "press main 10");  // FILE switch
  At(1.2, "answer file \"" + path + "\"");
  At(1.3, "press main 7");  // GET
  RunUntil(2.5);
  EXPECT_EQ(Status(), GetParam().read ? "Parameter read from file!" : "Parameter not read from file!");
  EXPECT_EQ(Sensor().parameter.Power, GetParam().power);
}

INSTANTIATE_TEST_SUITE_P(Files, ParameterFileGet, ::testing::ValuesIn(kParameterFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scenario, AnOverLongPathIsRefusedWithAMessageNotCut) {
  Boot();
  const std::string path = (dir() / (std::string(300, 'p') + ".ini")).string();
  At(1.0, "press main 10");
  At(1.2, "answer file " + path);
  At(1.3, "press main 6");  // SEND
  RunUntil(2.5);
  EXPECT_EQ(Status(), "Parameter saving to file failed!");
  ASSERT_FALSE(qx::ui::popupLog().empty());
  const auto& message = qx::ui::popupLog().back();
  EXPECT_EQ(message.kind, "message");
  EXPECT_NE(message.text.find("too long"), std::string::npos) << message.text;
  // Nothing was written under a cut-down name.
  for (const auto& entry : fs::directory_iterator(dir()))
    EXPECT_NE(entry.path().filename().string().rfind("ppp", 0), 0u) << entry.path();
}

struct SaveCase {
  const char* name;
  std::function<std::string(const fs::path& dir)> make;
  bool saved;
};

const SaveCase kSaves[] = {
    {"VanishedDirectory", [](const fs::path& d) { return (d / "gone" / "p.ini").string(); }, false},
    {"Directory", [](const fs::path& d) { fs::create_directory(d / "p.ini"); return (d / "p.ini").string(); }, false},
    {"ReadOnlyFile",
     [](const fs::path& d) {
       Write(d / "p.ini", "kept");
       fs::permissions(d / "p.ini", fs::perms::owner_read);
       return (d / "p.ini").string();
     },
     false},
    {"NonAsciiName", [](const fs::path& d) { return (d / "Parametersätze-測定.ini").string(); }, true},
};

class ParameterFileSend : public Scenario, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ParameterFileSend, SavesWholeOrLeavesEverythingAsItWas) {
  Boot();
  const std::string path = GetParam().make(dir());
  std::string before;
  if (fs::is_regular_file(path)) std::getline(std::ifstream(path), before);
  At(1.0, "press main 10");
  At(1.2, "answer file \"" + path + "\"");
  At(1.2, "answer yes");  // overwrite, where asked
  At(1.3, "press main 6");
  RunUntil(2.5);
  EXPECT_EQ(Status(), GetParam().saved ? "Parameter saved to file!" : "Parameter saving to file failed!");
  if (GetParam().saved) {
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "[PARA0]\r");
  } else if (!before.empty()) {
    std::string after;
    std::getline(std::ifstream(path), after);
    EXPECT_EQ(after, before);
  }
  EXPECT_TRUE(NoTemporaryFilesIn(dir()));
}

INSTANTIATE_TEST_SUITE_P(Files, ParameterFileSend, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// The settings file beside the program, whatever is there at start-up: the
// program starts on its defaults (COM 1 at code 1) and connects; at the
// close it writes a good file where a file can be, and leaves anything
// else alone.
struct SettingsCase {
  const char* name;
  std::function<void(const fs::path& file)> make;
  bool replacedAtClose;
};

const SettingsCase kSettings[] = {
    {"Empty", [](const fs::path& f) { Write(f, ""); }, true},
    {"Binary", [](const fs::path& f) { Write(f, RandomBytes(4096)); }, true},
    {"Huge", [](const fs::path& f) {
       Write(f, "[CONNECTION]\r\nCOM Port = 9\r\n");
       fs::resize_file(f, 100u << 20);
     }, true},
    {"CutShort", [](const fs::path& f) { Write(f, "[CONNECTION]\r\nCOM Port = 1\r\nBAUDRA"); }, true},
    {"Directory", [](const fs::path& f) { fs::create_directory(f); }, false},
    {"NamedPipe", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }, false},
};

class SettingsFile : public Scenario, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsFile, StartsOnDefaultsAndClosesCleanly) {
  const fs::path file = dir() / "QX-Vizoz.ini";
  GetParam().make(file);
  Boot();
  EXPECT_EQ(Number(Session().pConn, CONN_COMPORT), 1);
  EXPECT_FALSE(Dimmed(Session().pPA, MAIN_RUN)) << "the sensor on COM 1 was not connected";
  At(1.5, "close");
  RunUntil(3.0);
  EXPECT_TRUE(qx::clock::quitRequested());
  if (GetParam().replacedAtClose) {
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_LT(fs::file_size(file), 1000u);
    std::string first;
    std::getline(std::ifstream(file), first);
    EXPECT_EQ(first, "[CONNECTION]\r");
  } else {
    EXPECT_FALSE(fs::is_regular_file(file));
  }
  EXPECT_TRUE(NoTemporaryFilesIn(dir()));
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFile, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// A placement from another desk (a screen that is gone) or a hand edit gone
// wrong: the main window comes up where the operator can reach it.
TEST_F(Scenario, AnUnreachablePlacementIsBroughtBackOnTheScreen) {
  const struct {
    int x, y, width, height;
  } placements[] = {
      {-2000000000, 2000000000, 2000000000, 2000000000},
      {5000, -3000, 780, 548},
      {-5000, 40, 780, 548},
  };
  Boot();
  for (const auto& p : placements) {
    Write(dir() / "QX-Vizoz.ini", "[APPLICATION]\r\nPanel max = 0\r\nPanel pos. x = " + std::to_string(p.x) +
                                      "\r\nPanel pos. y = " + std::to_string(p.y) + "\r\nPanel width  = " +
                                      std::to_string(p.width) + "\r\nPanel height = " + std::to_string(p.height) +
                                      "\r\n");
    ReadAppVarFromIniFile(Sensor().parameter, (dir() / "QX-Vizoz.ini").c_str());
    int left = 0, top = 0, width = 0, height = 0;
    GetPanelAttribute(Session().pPA, ATTR_LEFT, &left);
    GetPanelAttribute(Session().pPA, ATTR_TOP, &top);
    GetPanelAttribute(Session().pPA, ATTR_WIDTH, &width);
    GetPanelAttribute(Session().pPA, ATTR_HEIGHT, &height);
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(width, screen.width());
    EXPECT_LE(height, screen.height());
    EXPECT_GE(top, screen.top()) << "the title bar is above the screen";
    EXPECT_LT(top, screen.bottom());
    EXPECT_TRUE(QRect(left, top, width, height).intersects(screen));
    EXPECT_GE(QRect(left, top, width, height).intersected(screen).width(), std::min(100, width));
  }
  // A placement that fits is taken as it is.
  Write(dir() / "QX-Vizoz.ini",
        "[APPLICATION]\r\nPanel max = 0\r\nPanel pos. x = 12\r\nPanel pos. y = 34\r\n"
        "Panel width  = 700\r\nPanel height = 500\r\n");
  ReadAppVarFromIniFile(Sensor().parameter, (dir() / "QX-Vizoz.ini").c_str());
  int left = 0, top = 0, width = 0;
  GetPanelAttribute(Session().pPA, ATTR_LEFT, &left);
  GetPanelAttribute(Session().pPA, ATTR_TOP, &top);
  GetPanelAttribute(Session().pPA, ATTR_WIDTH, &width);
  EXPECT_EQ(left, 12);
  EXPECT_EQ(top, 34);
  EXPECT_EQ(width, 700);
}

}  // namespace
