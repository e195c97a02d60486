// The program entry: reads the options, wires the demo sensor and the
// operator script, and runs the application.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/qt/toolkit.h"
#include "platform/timeline.h"
#include "platform/ui_automation.h"
#include "sim/port/virtual_port.h"
#include "viewer/viewer_entry.h"

namespace {

struct Options {
  bool demo = false;
  std::string model = "QX-25";
  std::string script;
  std::string view;        // --view: the record viewer alone
  std::string screenshot;  // with --view: its picture, then exit
};

bool ParseOptions(Options* options) {
  QCommandLineParser parser;
  parser.setApplicationDescription("Operator tool for M-OPT-QX CCD-line sensors.");
  parser.addHelpOption();
  QCommandLineOption demo("demo", "Use the built-in virtual sensor on every COM port.");
  QCommandLineOption model("model", "Variant of the virtual sensor (default QX-25).", "NAME", "QX-25");
  QCommandLineOption script("script", "Run an operator script (unattended).", "FILE");
  QCommandLineOption view("view", "Open a record file in the record viewer (no sensor).", "FILE");
  QCommandLineOption shot("screenshot", "With --view: save the viewer window as PNG and exit.", "PNG");
  parser.addOptions({demo, model, script, view, shot});
  parser.process(*QCoreApplication::instance());
  options->demo = parser.isSet(demo);
  options->model = parser.value(model).toStdString();
  options->script = parser.value(script).toStdString();
  options->view = parser.value(view).toStdString();
  options->screenshot = parser.value(shot).toStdString();
  return true;
}

bool LoadScript(const std::string& path) {
  std::vector<qx::timeline::Action> actions;
  std::string error;
  if (!qx::timeline::parseFile(path, &actions, &error)) {
    std::fprintf(stderr, "M-OPT-QX-Vizoz: %s\n", error.c_str());
    return false;
  }
  qx::ui::setUnattended(true);
  qx::timeline::schedule(actions);
  return true;
}

int Run(int argc, char** argv) {
  qx::ui::initToolkit(argc, argv);
  Options options;
  ParseOptions(&options);
  if (!options.view.empty()) return qx::viewer::RunViewerOnly(options.view, options.screenshot);
  if (options.demo && !qxsim::attachDemoSensor(options.model)) {
    std::fprintf(stderr, "M-OPT-QX-Vizoz: unknown sensor model '%s'\n", options.model.c_str());
    return 2;
  }
  if (!options.script.empty() && !LoadScript(options.script)) return 2;
  qx::viewer::RegisterViewerCallbacks();
  int result = WinMain();
  if (result < 0) std::fprintf(stderr, "M-OPT-QX-Vizoz: cannot load the panel file\n");
  return result < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int code = Run(argc, argv);
  qx::ui::shutDownToolkit();
  return code;
}
