// CSV of the roll-graph history and the VIDEO profile; the EXPORT button.
#include "display/export.h"

#include <array>
#include <vector>

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/csv.h"
#include "display/display_state.h"
#include "display/loop_slots.h"
#include "display/run.h"
#include "display/threshold.h"
#include "display/video.h"
#include "platform/graph_export.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"
#include "shell/status.h"

namespace {

// The "sensor" and "exported" fields: filled on the first data line only.
std::vector<std::string> Identification(bool first) {
  // Every other line gets two empty fields, so each data line has the header's nine columns.
  if (!first) return {"", ""};
  return {CsvText(Sensor().szVersion), CsvNow()};
}

std::string WithIdentification(std::vector<std::string> fields, bool first) {
  for (auto& f : Identification(first)) fields.push_back(std::move(f));
  return CsvLine(fields);
}

std::string FileName(const std::string& path) {
  // Keeps what follows the last '/' or '\', so either separator works.
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The graph the EXPORT button stands for: the roll graph while it is shown,
// otherwise the video graph.
int ShownGraph() {
  int roll = 0;
  // The roll graph's visibility decides which graph the button exports.
  GetCtrlAttribute(Session().pPA, MAIN_GRAPH_ROLL, ATTR_VISIBLE, &roll);
  return roll ? MAIN_GRAPH_ROLL : MAIN_GRAPH_VIDEO;
}

void ExportShownGraph() {
  const int graph = ShownGraph();
  const bool roll = graph == MAIN_GRAPH_ROLL;
  char path[MAX_PATHNAME_LEN] = "";
  const int chosen = FileSelectPopup(Session().proj_dir.c_str(), roll ? "ROLL-GRAPH.csv" : "VIDEO-PROFILE.csv",
                                     "*.csv;*.png;*.svg", roll ? "Export roll graph" : "Export video graph",
                                     VAL_SAVE_BUTTON, 0, 0, 1, 1, path);
  // A cancelled dialog writes nothing and reports nothing.
  if (chosen == VAL_NO_FILE_SELECTED) return;
  // Success is reported by the file's name alone. On failure the popup names the full path.
  if (ExportGraph(Session().pPA, graph, path) == 0) {
    Report(Outcome::Exported, FileName(path));
  } else {
    MessagePopup("Export", ("Could not write " + std::string(path) +
                            "\nChoose a file ending in .csv, .png or .svg in a writable folder.")
                               .c_str());
  }
}

}  // namespace

std::string RollHistoryCsv() {
  std::string csv = CsvLine({"sample (100 = newest)", "upper limit [pixel]", "lower limit [pixel]",
                             "set point [pixel]", "measured value [pixel]", "minimum [pixel]",
                             "maximum [pixel]", "sensor", "exported"});
  // Line k takes arrayNORM[6k .. 6k + 5], so sample 100 is index 99, the newest.
  for (std::size_t k = 0; k < 100; ++k) {
    std::vector<std::string> fields{std::to_string(k + 1)};
    for (std::size_t i = 0; i < 6; ++i) fields.push_back(CsvNumber(Displays().arrayNORM[6 * k + i]));
    csv += WithIdentification(std::move(fields), k == 0);
  }
  return csv;
}

std::string ProfileCsv() {
  int mode = 0, raw = 0;
  GetCtrlVal(Session().pPara2, PARA2_VTHDMODE, &mode);
  GetCtrlVal(Session().pPA, MAIN_RAW, &raw);
  // The drawn threshold is the line VideoThresholdLine picks from the Para2 threshold mode and the
  // RAW switch.
  const VideoArray& drawn = VideoThresholdLine(mode, raw != 0);
  std::string csv = CsvLine({"sample", "x [pixel]", "intensity [counts]", "threshold drawn [counts]",
                             "fixed threshold [counts]", "stored threshold [counts]",
                             "auto threshold [counts]", "sensor", "exported"});
  // The loop is bounded by adcbuf's 256 samples. xArray and the three threshold arrays are indexed
  // the same way.
  for (std::size_t i = 0; i < Sensor().adcbuf.size(); ++i) {
    csv += WithIdentification({std::to_string(i + 1), CsvNumber(Sensor().xArray[i]), std::to_string(Sensor().adcbuf[i]),
                               std::to_string(drawn[i]), std::to_string(Displays().thdArray[i]),
                               std::to_string(Sensor().thdArrayEE[i]), std::to_string(Displays().thdArrayDYN[i])},
                              i == 0);
  }
  return csv;
}

// Adapters in the shape SetGraphDataWriter takes, building the CSV only when a write is asked for.
int WriteRollHistoryCsv(const char* path) { return WriteCsvFile(path, RollHistoryCsv()); }
int WriteProfileCsv(const char* path) { return WriteCsvFile(path, ProfileCsv()); }

void InstallGraphExports() {
  // The roll graph gets the history CSV and the video graph gets the profile CSV.
  SetGraphDataWriter(Session().pPA, MAIN_GRAPH_ROLL, WriteRollHistoryCsv);
  SetGraphDataWriter(Session().pPA, MAIN_GRAPH_VIDEO, WriteProfileCsv);
}

int CC_BTNExport(int panel, int control, int event, void*, int, int) {
  // A right click shows help, and only a commit goes on to the export.
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event != EVENT_COMMIT) return 0;
  // In RUN or VIDEO the dialog opens between two exchanges, so the time it
  // stays open does not count against a reply's time-out.
  RunBetweenExchanges(LoopSlot::Export, ExportShownGraph);
  return 0;
}
