// Running one verb of the command line.
#include "launcher/cli.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "launcher/cli_link.h"
#include "launcher/cli_options.h"
#include "launcher/cli_station.h"
#include "launcher/cli_replay.h"
#include "launcher/cli_station_axes.h"
#include "launcher/cli_stream.h"
#include "launcher/cli_verbs.h"
#include "platform/clock.h"
#include "platform/qt/toolkit/toolkit.h"
#include "platform/ui_automation.h"
#include "audit/audit_trail.h"

namespace qx::cli {
namespace {

// Only the command line's own messages reach standard error; the toolkit's
// notes about the desktop it does not use are dropped.
void QuietToolkit(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "M-OPT-QX-Vizoz: %s\n", message.toLocal8Bit().constData());
}

int RunVerb(const Options& o, LineFiles& files) {
  switch (o.verb) {
    case Verb::Info: return kUsage;  // answered before the program starts
    case Verb::Retune: return Retune(o, *files.replay());
    case Verb::Identify: return Identify();
    case Verb::Get: return Get(o);
    case Verb::Send: return Send(o);
    case Verb::Compare: return Compare(o);
    case Verb::Record: return Record(o);
    case Verb::Video: return Video(o);
    case Verb::Study: return Study(o);
    case Verb::Station: return Station(o);
    case Verb::Publish: return Publish(o);
    case Verb::Serve: return Serve(o);
    case Verb::Stream: return Stream(o);
  }
  return kUsage;
}

}  // namespace

int Run(int argc, char** argv) {
  if (StationWanted(argc, argv)) return RunStation(argc, argv);
  Options options;
  std::string error;
  if (!Parse(argc, argv, &options, &error)) {
    Say(error);
    std::fprintf(stderr, "\n%s", UsageText());
    return kUsage;
  }
  // A station profile that cannot be trusted is refused before the sensor is touched.
  if (options.verb == Verb::Station) {
    if (const int refused = CheckStationProfile(options)) return refused;
  }
  LineFiles files;
  if (!options.replay.empty()) {
    if (const int code = files.openReplay(options)) return code;
    if (options.verb == Verb::Info) {
      const int code = Info(*files.file());
      std::fflush(stdout);
      return code;
    }
  }
  // No window and no display: the panels are loaded but never shown.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(QuietToolkit);
  qx::clock::useVirtualTime(false);
  qx::ui::initToolkit(argc, argv);
  qx::ui::setUnattended(true);
  int code = StartHeadless();
  if (!options.auditLog.empty()) qx::audit::StationAuditTrail().SetPath(options.auditLog);
  if (code == kOk && !options.capture.empty()) code = files.startCapture(options);
  if (code == kOk) {
    // serve connects (and reconnects) by itself.
    if (options.verb != Verb::Serve) code = Connect(options);
    if (code == kOk) code = RunVerb(options, files);
    if (const std::string& e = qx::audit::StationAuditTrail().lastError(); !e.empty()) Say(e + ": a write is not recorded");
    Finish();
  }
  files.finish();
  std::fflush(stdout);
  qx::ui::shutDownToolkit();
  return code;
}

}  // namespace qx::cli
