// Both programs' command lines with no display at all (no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM): help, version, a wrong command line,
// and the port list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

// Only these three variables reach the child, and HOME points to a directory that does not exist.
const std::vector<std::string> kNoDisplay = {"PATH=/usr/bin:/bin", "HOME=/nonexistent", "LANG=C.UTF-8"};

enum class Stream { Out, Err };

// One command line and what it must produce: the exit code, and texts that must each occur
// somewhere in the chosen stream, in any order.
struct CommandCase {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  int exitCode;
  Stream stream;                    // where the texts below must appear
  std::vector<std::string> texts;
};

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, WorksWithoutADisplay) {
  const CommandCase& c = GetParam();
  // The program's path goes first as argv[0], followed by the case's arguments in their order.
  std::vector<std::string> argv{c.program};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const ChildResult r = RunChild(argv, kNoDisplay);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  // Texts are looked for only in the stream the case names, so a text printed to the other stream
  // does not count.
  const std::string& text = c.stream == Stream::Out ? r.out : r.err;
  // Each text is a plain substring search, so one text may also be found inside a longer line.
  for (const std::string& t : c.texts) EXPECT_NE(text.find(t), std::string::npos) << "no '" << t << "' in:\n" << text;
  // Nothing of a failed attempt to reach a window system.
  EXPECT_EQ(r.err.find("qt.qpa"), std::string::npos) << r.err;
  // A successful run must leave standard error empty. A failing run may print its message and
  // usage there.
  if (c.exitCode == 0) {
    EXPECT_EQ(r.err, "");
  }
}

// Each case's name becomes its test name, so names must stay unique and hold only letters and
// digits. Command line errors exit with 2, while help, version and the port list exit with 0.
INSTANTIATE_TEST_SUITE_P(
    Programs, CommandLine,
    ::testing::Values(
        CommandCase{"Help", QX_PRODUCT, {"--help"}, 0, Stream::Out, {"Usage: M-OPT-QX-Vizoz [OPTION]...", "--list-ports", "Exit status:", "--port DEVICE"}},
        CommandCase{"ShortHelp", QX_PRODUCT, {"-h"}, 0, Stream::Out, {"Usage: M-OPT-QX-Vizoz"}},
        CommandCase{"Version", QX_PRODUCT, {"--version"}, 0, Stream::Out, {"M-OPT-QX-Vizoz " QX_VERSION "\n"}},
        CommandCase{"UnknownOption", QX_PRODUCT, {"--demo", "--bogus"}, 2, Stream::Err,
                    {"M-OPT-QX-Vizoz: Unknown option 'bogus'.", "Usage: M-OPT-QX-Vizoz"}},
        CommandCase{"MissingValue", QX_PRODUCT, {"--script"}, 2, Stream::Err, {"Missing value after '--script'", "Usage:"}},
        CommandCase{"StrayArgument", QX_PRODUCT, {"COM1"}, 2, Stream::Err, {"unexpected argument 'COM1'", "Usage:"}},
        CommandCase{"UnknownModel", QX_PRODUCT, {"--demo", "--model", "QX-999"}, 2, Stream::Err, {"unknown sensor model 'QX-999'"}},
        CommandCase{"UnreadableScript", QX_PRODUCT, {"--script", "/nonexistent/qx.script"}, 2, Stream::Err, {"M-OPT-QX-Vizoz: "}},
        CommandCase{"ListPorts", QX_PRODUCT, {"--list-ports"}, 0, Stream::Out, {"COM port n opens /dev/ttyS<n-1>"}},
        CommandCase{"StationAxisOutOfRange", QX_PRODUCT, {"--settings", "a.ini", "--station-axis", "4"}, 2, Stream::Err,
                    {"--station-axis takes 1, 2 or 3", "Usage:"}},
        CommandCase{"StationAxisWithoutSettings", QX_PRODUCT, {"--station-axis", "2"}, 2, Stream::Err,
                    {"--station-axis needs --settings FILE"}},
        CommandCase{"EmptySettings", QX_PRODUCT, {"--settings", ""}, 2, Stream::Err, {"--settings needs a file"}},
        CommandCase{"SimHelp", QX_SIM, {"--help"}, 0, Stream::Out, {"usage: qx-sensor-sim --link PATH", "Exit status:"}},
        CommandCase{"SimVersion", QX_SIM, {"--version"}, 0, Stream::Out, {"qx-sensor-sim " QX_VERSION "\n"}},
        CommandCase{"SimUnknownOption", QX_SIM, {"--bogus"}, 2, Stream::Err, {"--bogus: unknown option"}},
        CommandCase{"SimWithoutLink", QX_SIM, {}, 2, Stream::Err, {"--link PATH is required"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
