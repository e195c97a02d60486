// The program entry: reads the options, wires the demo sensor and the
// operator script, and runs the application.  The options are read before
// the user interface starts, so --help, --version, --list-ports and a
// wrong command line need no display.
//
// Exit status: 0 success; 1 the application could not start (panel file
// missing or unreadable); 2 a wrong command line, an unknown sensor model or
// an operator script that cannot be read.  With --view the viewer's: 0 the
// file was shown, 1 it was refused, 2 the picture could not be written.
// With --port the command line's (launcher/cli_options.h).
#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

#include "app/capture_toggle.h"
#include "app/replay_window.h"
#include "station_window/axis_window.h"
#include "station_window/station_panel.h"
#include "app/startup.h"
#include "launcher/cli.h"
#include "launcher/cli_options.h"
#include "launcher/cli_station.h"
#include "launcher/cli_replay.h"
#include "platform/clock.h"
#include "platform/qt/toolkit/toolkit.h"
#include "platform/timeline.h"
#include "platform/ui_automation.h"
#include "session/com_devices.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"
#include "sim/port/virtual_port.h"
#include "viewer/viewer_entry.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitCannotStart = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: M-OPT-QX-Vizoz [OPTION]...\n"
    "Operator tool for M-OPT-QX CCD-line laser sensors on a serial line.\n"
    "\n"
    "  --demo          use the built-in virtual sensor on every COM port\n"
    "  --model NAME    variant of the virtual sensor (default QX-25)\n"
    "  --script FILE   run an operator script, unattended\n"
    "  --list-ports    list the serial devices present and the device each\n"
    "                  COM port opens, then exit\n"
    "  --view FILE     open a record file in the record viewer alone\n"
    "  --screenshot PNG  with --view: save the viewer window as PNG and exit\n"
    "  --capture FILE  every unit on the line into a new capture file\n"
    "  --capture-cap MIB  the capture's size cap (default 256)\n"
    "  --replay FILE   a capture file behind every COM port instead of a sensor\n"
    "  --speed X       with --replay: 1 (recorded pace, default), 10 or max\n"
    "  --settings FILE  the window's settings in FILE instead of QX-Vizoz.ini\n"
    "  --station-axis N  with --settings: the window of a station's axis N\n"
    "                  (1..3), started by the STATION panel's SET UP: names its\n"
    "                  sensor on standard output, closes when its standard\n"
    "                  input ends\n"
    "  -h, --help      show this help and exit\n"
    "  -v, --version   show the version and exit\n"
    "  --verify-audit FILE  check an audit log's hash chain: exit 0 intact,\n"
    "                  1 broken (the line is named), 2 unreadable\n"
    "\n"
    "COM port n opens the device in QX_COM<n> if set, else the device chosen\n"
    "for it on the connection panel, else /dev/ttyS<n-1>.\n"
    "\n"
    "Exit status: 0 success; 1 the program could not start (panel file\n"
    "missing); 2 wrong command line, unknown model or unreadable script.\n"
    "With --view: 0 the file was shown, 1 it was refused, 2 the picture\n"
    "could not be written.\n";

struct Options {
  bool help = false;
  bool version = false;
  bool listPorts = false;
  bool demo = false;
  std::string model = "QX-25";
  std::string script;
  std::string view;        // --view: the record viewer alone
  std::string screenshot;  // with --view: its picture, then exit
  std::string settings;    // --settings: the settings file
  int stationAxis = 0;     // --station-axis: this window is a station's axis
  qx::cli::Options lineFiles;  // --capture, --replay and their settings
};

// False, with the reason in *error, for an unknown option, a missing value
// or an argument that is no option.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  const QCommandLineOption help(QStringList{"h", "help"});
  const QCommandLineOption version(QStringList{"v", "version"});
  const QCommandLineOption listPorts("list-ports");
  const QCommandLineOption demo("demo");
  const QCommandLineOption model("model", "", "NAME", "QX-25");
  const QCommandLineOption script("script", "", "FILE");
  const QCommandLineOption view("view", "", "FILE");
  const QCommandLineOption shot("screenshot", "", "PNG");
  const QCommandLineOption capture("capture", "", "FILE"), captureCap("capture-cap", "", "MIB");
  const QCommandLineOption replay("replay", "", "FILE"), speed("speed", "", "X");
  const QCommandLineOption settings("settings", "", "FILE"), stationAxis("station-axis", "", "N");
  parser.addOptions({help, version, listPorts, demo, model, script, view, shot, capture, captureCap, replay, speed,
                     settings, stationAxis});
  if (!parser.parse(arguments)) {
    *error = parser.errorText().toStdString();
    return false;
  }
  if (!parser.positionalArguments().isEmpty()) {
    *error = "unexpected argument '" + parser.positionalArguments().first().toStdString() + "'";
    return false;
  }
  if (parser.isSet(shot) && !parser.isSet(view)) {
    *error = "--screenshot goes with --view";
    return false;
  }
  options->help = parser.isSet(help);
  options->version = parser.isSet(version);
  options->listPorts = parser.isSet(listPorts);
  options->demo = parser.isSet(demo);
  options->model = parser.value(model).toStdString();
  options->script = parser.value(script).toStdString();
  options->view = parser.value(view).toStdString();
  options->screenshot = parser.value(shot).toStdString();
  options->settings = parser.value(settings).toStdString();
  if (parser.isSet(settings) && options->settings.empty()) {
    *error = "--settings needs a file";
    return false;
  }
  if (parser.isSet(stationAxis)) {
    bool ok = false;
    options->stationAxis = parser.value(stationAxis).toInt(&ok);
    if (!ok || options->stationAxis < 1 || options->stationAxis > 3) {
      *error = "--station-axis takes 1, 2 or 3";
      return false;
    }
  }
  // An axis' window beside its station's: never the station's settings file.
  if (options->stationAxis > 0 && options->settings.empty()) {
    *error = "--station-axis needs --settings FILE, a settings file of the axis' own";
    return false;
  }
  // The capture options as the command line reads them; the window
  // replays at the recorded pace unless told otherwise.
  options->lineFiles.speed = 1.0;
  if (!qx::cli::ParseLineFiles(parser.value(capture).toStdString(), parser.value(captureCap).toStdString(),
                               parser.value(replay).toStdString(), parser.value(speed).toStdString(),
                               &options->lineFiles, error))
    return false;
  if (options->demo && parser.isSet(replay)) {
    *error = "--demo and --replay exclude each other";
    return false;
  }
  return true;
}

// The serial devices present and the device each COM port opens, with the
// choices of the settings file.
void ListPorts(const std::string& settings) {
  InitProjectDir();
  ReadComDevicesFromFile(settings.empty() ? InSettingsDir("QX-Vizoz.ini").c_str() : settings.c_str());
  std::fputs(ComDeviceListing().c_str(), stdout);
}

int Run(int argc, char** argv, const Options& options) {
  if (!options.view.empty()) {
    qx::ui::initToolkit(argc, argv);
    return qx::viewer::RunViewerOnly(options.view, options.screenshot);
  }
  std::vector<qx::timeline::Action> actions;
  if (!options.script.empty()) {
    std::string error;
    if (!qx::timeline::parseFile(options.script, &actions, &error)) {
      std::fprintf(stderr, "M-OPT-QX-Vizoz: %s\n", error.c_str());
      return kExitUsage;
    }
  }
  if (options.demo && !qxsim::attachDemoSensor(options.model)) {
    std::fprintf(stderr, "M-OPT-QX-Vizoz: unknown sensor model '%s'\n", options.model.c_str());
    return kExitUsage;
  }
  qx::cli::LineFiles files;
  qx::cli::Options lineFiles = options.lineFiles;
  if (!lineFiles.replay.empty() && files.openReplay(lineFiles, true) != qx::cli::kOk) return kExitUsage;
  if (files.replay()) ShowCommandLineReplay(files.replay());
  if (!lineFiles.capture.empty() && files.startCapture(lineFiles) != qx::cli::kOk) return kExitCannotStart;
  qx::ui::initToolkit(argc, argv);
  if (!options.script.empty()) {
    qx::ui::setUnattended(true);
    qx::timeline::schedule(actions);
  }
  qx::viewer::RegisterViewerCallbacks();
  // The STATION panel; with --capture each of its axes captures its own line.
  qx::station_window::RegisterStationPanel(lineFiles.capture);
  Session().settings_option = options.settings;
  if (options.stationAxis > 0) qx::station_window::RegisterAxisWindow(options.stationAxis);
  // The CAPTURE toggle shows a capture begun with --capture.
  qx::clock::atEventLoopStart([] { ShowCaptureState(); });
  int result = WinMain();
  qx::station_window::WindowStation().ShutDown();
  files.finish();
  if (result < 0) std::fprintf(stderr, "M-OPT-QX-Vizoz: cannot load the panel file\n");
  return result < 0 ? kExitCannotStart : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  if (qx::cli::WantsVerifyAudit(argc, argv)) {
    if (argc != 3 && std::string(argv[1]).find('=') == std::string::npos) {
      std::fprintf(stderr, "M-OPT-QX-Vizoz: --verify-audit takes one FILE\n");
      return kExitUsage;
    }
    const std::string arg = argv[1];
    return qx::cli::VerifyAudit(arg.find('=') != std::string::npos ? arg.substr(arg.find('=') + 1) : argv[2]);
  }
  if (qx::cli::Wanted(argc, argv)) return qx::cli::Run(argc, argv);
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "M-OPT-QX-Vizoz: %s\n\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  if (options.help) {
    std::printf("%s\n%s", kUsage, qx::cli::UsageText());
    return kExitOk;
  }
  if (options.version) {
    std::printf("M-OPT-QX-Vizoz %s\n", QX_VERSION);
    return kExitOk;
  }
  if (options.listPorts) {
    ListPorts(options.settings);
    return kExitOk;
  }
  int code = Run(argc, argv, options);
  qx::ui::shutDownToolkit();
  return code;
}
