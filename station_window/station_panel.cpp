// The STATION panel.
#include "station_window/station_panel.h"

#include <QCoreApplication>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/station_slot.h"
#include "com232/link.h"
#include "display/statistics.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/serial_devices.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/mqtt_station.h"
#include "session/publish_panel.h"
#include "session/settings.h"
#include "shell/project_dir.h"
#include "station_axes/station_file.h"
#include "station_window/station_rows.h"
#include "station_axes/station_record.h"
#include "station_axes/stream_line.h"
#include "com232/sensor_context.h"
#include "shell/session_state.h"

namespace qx::station_window {
namespace {

// SetPanelPos takes top before left.
constexpr int kTop = 102;  // over the main panel's graphs, where the gauge study lies
constexpr int kLeft = 8;
// Each tick polls the run for new pairs and redraws the values.
constexpr int kTickMs = 50;            // pairs are taken and shown this often
constexpr double kRollSeconds = 0.25;  // the roll graphs are drawn at most this often
// Background colours of the state cells: OK, NOK and a missing axis.
constexpr int kDark = 0x282828, kBlue = 0x0050C8, kOkBack = 0xC8F0C8, kNokBack = 0xFFC8C8, kMissingBack = 0xFFE080;
// Rows 1 to 3 are the axes, one per row; columns 1 and 2 hold a row's name and its line or sensor.
constexpr int kDiameterRow = 4, kOvalityRow = 5;
constexpr int kValueColumn = 3, kOffsetColumn = 4, kStateColumn = 5;

// The background is set again on every write, so a reused cell loses its old colour and goes back
// to white by default.
void Cell(int panel, int control, int row, int column, const std::string& text, int background = VAL_WHITE) {
  SetTableCellVal(panel, control, row, column, text.c_str());
  SetTableCellAttribute(panel, control, row, column, ATTR_TEXT_BGCOLOR, background);
}

// No verdict gives white, a true verdict the OK colour, and a false one the NOK colour.
int StateBack(const std::optional<bool>& ok) { return !ok ? VAL_WHITE : *ok ? kOkBack : kNokBack; }

// The sensor's identification is preferred once the axis has named it; until then the row shows
// the device.
std::string AxisName(const AxisState& a) {
  if (!a.identification.empty()) return "COM" + std::to_string(a.com) + "  " + a.identification;
  return "COM" + std::to_string(a.com) + "  " + a.device;
}

// The y range of a roll graph: the values with a little room.
void Roll(int panel, int control, const std::vector<double>& x, const std::vector<double>& y, double right) {
  // Clears every plot before drawing anew; VAL_DELAYED_DRAW leaves the redraw for later.
  DeleteGraphPlot(panel, control, -1, VAL_DELAYED_DRAW);
  // The x span is the last StationRun::kRoll pairs ending at `right`, and never less than 0 to 1.
  // With no pairs yet the span is 0 to 1.
  SetAxisScalingMode(panel, control, VAL_XAXIS, VAL_MANUAL, std::max(0.0, right - StationRun::kRoll),
                     std::max(right, 1.0));
  if (y.empty()) return;
  const auto [lo, hi] = std::minmax_element(y.begin(), y.end());
  // With lo 2000 and hi 2010 the pad is 1, giving a range of 1999 to 2011. With every value at
  // 2500 the pad is 25 (1 %); for small values it is at least 1.
  const double pad = *hi - *lo > 0 ? (*hi - *lo) * 0.1 : std::max(1.0, *hi * 0.01);
  SetAxisScalingMode(panel, control, VAL_LEFT_YAXIS, VAL_MANUAL, *lo - pad, *hi + pad);
  // Diameter is drawn in blue and ovality in dark grey.
  PlotXY(panel, control, x.data(), y.data(), x.size(), VAL_THIN_LINE, control == STATION_ROLL_DIAMETER ? kBlue : kDark);
}

}  // namespace

// An empty name means no capture. If any axis' file of the base exists, the bases base-2, base-3
// and so on are tried in turn, and the first one with no file for any axis is used. The loop has
// no upper bound.
std::string FreeCaptureBase(const std::string& capture, std::size_t axes) {
  if (capture.empty()) return capture;
  const auto free = [axes](const std::string& base) {
    for (std::size_t i = 0; i < axes; ++i)
      if (::access(qx::station::AxisCaptureFile(base, i).c_str(), F_OK) == 0) return false;
    return true;
  };
  if (free(capture)) return capture;
  for (int run = 2;; ++run)
    if (const std::string base = capture + "-" + std::to_string(run); free(base)) return base;
}

// One panel per process; the registered callbacks all reach it through here.
StationPanel& WindowStation() {
  static StationPanel panel;
  return panel;
}

bool StationPanel::Attach(int panel) {
  // With no panel Attach returns false and panel_ stays 0; Open and Close then do nothing.
  panel_ = panel > 0 ? panel : 0;
  if (panel_ == 0) return false;
  SetPanelPos(panel_, kTop, kLeft);
  // Row names in column 1 of rows 1 to 5, matching kDiameterRow and kOvalityRow.
  const std::array<const char*, 5> names = {"AXIS 1", "AXIS 2", "AXIS 3", "DIAMETER", "OVALITY"};
  for (std::size_t r = 0; r < names.size(); ++r) {
    SetTableCellVal(panel_, STATION_VALUES, static_cast<int>(r + 1), 1, names[r]);
    SetTableCellAttribute(panel_, STATION_VALUES, static_cast<int>(r + 1), 1, ATTR_TEXT_BOLD, 1);
  }
  SetTableCellVal(panel_, STATION_STATISTICS, 1, 1, "DIAMETER");
  SetTableCellVal(panel_, STATION_STATISTICS, 2, 1, "OVALITY");
  timer_ = std::make_unique<QTimer>();
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
  // The identity is stored with the device the window was opened on, so ShowValues shows it only
  // while the row's COM port still resolves to that device.
  windows_.OnSensor([this](std::size_t axis, const qx::station::SensorLine& s) {
    identity_[axis] = s.identification;
    identityDevice_[axis] = windowDevice_[axis];
    Show();
    Status(RowName(axis) + " is connected to " + s.identification + ".");
  });
  windows_.OnEnd([this](std::size_t axis) {
    ShowRowLocks();
    Status(RowName(axis) + ": its window has closed.");
  });
  GetCtrlAttribute(panel_, STATION_VALUES, ATTR_TOOLTIP_TEXT, &valuesTip_);
  // Keeps the designed tooltip up to the first sensor list, so the list ShowValues appends
  // replaces the old one rather than piling up.
  valuesTip_ = valuesTip_.substr(0, valuesTip_.find("\nAXIS "));
  // Emptied so the first ShowValues sets the tooltip whatever the sensors are.
  shownSensors_.clear();
  // Each row as the station's settings file keeps it; a baud rate not kept
  // there is the window's own.
  std::string why;
  // Even when the file cannot be read, station_ still fills the controls; the status then gives
  // the reason.
  const bool read = ReadStation(&why);
  for (std::size_t i = 0; i < qx::station::kMaxAxes; ++i) {
    if (station_.port[i]) SetCtrlVal(panel_, kComControls[i], *station_.port[i]);
    SetCtrlVal(panel_, kBaudControls[i],
               static_cast<int>(station_.baud[i].value_or(BaudRateFromCode(Sensor().rs232baudrate))));
  }
  ShowRowLocks();
  Show();
  Status(read ? "Name the COM ports of the sensors, then STATION RUN." : why);
  return true;
}

void StationPanel::ShutDown() {
  // The timer stops first so Tick never polls a run that is stopping; CloseAll comes last because
  // it blocks.
  if (timer_) timer_->stop();
  run_.Stop();
  publisher_.Stop();
  reference_.Stop();
  windows_.CloseAll();
}

void StationPanel::Open() {
  if (panel_ <= 0) return;
  DisplayPanel(panel_);
  // Focus goes to the button the operator is likely to want next.
  SetActiveCtrl(panel_, run_.running() ? STATION_STOP : STATION_RUN);
}

void StationPanel::Close() {
  if (panel_ > 0) HidePanel(panel_);
}

void StationPanel::Status(const std::string& text) { ResetTextBox(panel_, STATION_STATUS, text.c_str()); }

void StationPanel::Run() {
  if (run_.running()) {
    Status("The station runs: STOP ends it.");
    return;
  }
  std::vector<AxisState> axes;
  std::string error;
  // The order matters: the named axes are checked, then whether their lines are busy, then the
  // lines are kept, and only then are the station settings read fresh.
  if (!NamedAxes(&axes, &error)) return Status(error);
  if (const std::string busy = LinesBusy(axes); !busy.empty()) return Status(busy);
  KeepLines();
  if (!ReadStation(&error)) return Status(error);
  qx::station::StationSettings settings = station_;
  // The run's settings are a copy of the file's, holding only as many axes as are named.
  settings.axes = axes.size();
  double interval = 0.1;
  GetCtrlVal(panel_, STATION_INTERVAL, &interval);
  // Each axis is this same program, started again in stream mode.
  const std::string program = QCoreApplication::applicationFilePath().toStdString();
  // A new base each run, so an earlier run's capture files are never overwritten.
  if (!run_.Start(program, axes, interval, settings, FreeCaptureBase(capture_, axes.size()), &error))
    return Status(error);
  // Detached from the publisher before it stops; publishing starts again only if the toggle is on.
  run_.PublishTo(nullptr);
  publisher_.Stop();
  publishing_ = Publishing();
  if (publishing_) StartPublishing();
  // Zero makes the first pair update the status and the first Show draw the roll graphs.
  shownRows_ = 0;
  lastRoll_ = 0;
  timer_->start(kTickMs);
  ShowRowLocks();
  Status("RUN on " + std::to_string(axes.size()) + " axes; waiting for the sensors to connect.");
  Show();
}

void StationPanel::StartPublishing() {
  std::vector<int> coms;
  for (const AxisState& a : run_.axes()) coms.push_back(a.com);
  std::string error;
  // The run is attached only when the publisher starts; on failure the run goes on unpublished.
  if (publisher_.Start(StationMqttSettings(), Session().appini_pathname, coms, &error)) run_.PublishTo(&publisher_);
  else Status("The station is not published: " + error);
}

void StationPanel::Stop() {
  // Nothing to do without a run; the RECORD toggle is left as it is.
  if (!run_.running()) return;
  timer_->stop();
  run_.Stop();
  // The run ends before its publisher is detached and stopped.
  run_.PublishTo(nullptr);
  publisher_.Stop();
  // The RECORD toggle is shown off when the run stops.
  SetCtrlVal(panel_, STATION_RECORD, 0);
  ShowRowLocks();
  Show();
  // The rows outlast the stop, so this count and Export still see them.
  Status("Stopped after " + std::to_string(run_.rows().size()) + " pairs.");
}

void StationPanel::Record(bool on) {
  // Turning RECORD off only closes the record; the run goes on.
  if (!on) {
    run_.StopRecord();
    return Status("The station record is closed.");
  }
  if (!run_.running()) {
    // Every path that does not start a record turns the toggle back off, so the toggle shows
    // whether a record is open.
    SetCtrlVal(panel_, STATION_RECORD, 0);
    return Status("STATION RUN first: the record takes the pairs of a running station.");
  }
  // Zeroed so the path is a terminated string before the dialog fills it.
  char path[MAX_PATHNAME_LEN] = {};
  if (FileSelectPopup(Session().proj_dir.c_str(), "station.txt", "*.txt", "Station record", VAL_SAVE_BUTTON, 0, 0, 1, 1,
                      path) == VAL_NO_FILE_SELECTED) {
    SetCtrlVal(panel_, STATION_RECORD, 0);
    return;
  }
  std::string error;
  if (!run_.StartRecord(path, &error)) {
    SetCtrlVal(panel_, STATION_RECORD, 0);
    return Status(error);
  }
  Status(std::string("Recording every pair to ") + path + ".");
}

void StationPanel::Export() {
  // Needs pairs, not a running station: a stopped run's rows can still be exported.
  if (run_.rows().empty()) return Status("No pairs to export: STATION RUN first.");
  char path[MAX_PATHNAME_LEN] = {};
  if (FileSelectPopup(Session().proj_dir.c_str(), "station.csv", "*.csv", "Export the station's pairs",
                      VAL_SAVE_BUTTON, 0, 0, 1, 1, path) == VAL_NO_FILE_SELECTED)
    return;
  if (!run_.ExportCsv(path)) return Status(std::string("Cannot write ") + path + ".");
  Status(std::to_string(run_.rows().size()) + " pairs exported to " + path + ".");
}

void StationPanel::Tick() {
  // The station follows the PUBLISH toggle; a set-up that failed is tried
  // again only when the toggle is pressed again.
  if (Publishing() != publishing_) {
    // Compared with the value from the last tick, so a set-up that failed is not retried on every
    // tick.
    publishing_ = Publishing();
    run_.PublishTo(nullptr);
    publisher_.Stop();
    if (publishing_) StartPublishing();
  }
  // With no new pair the values are not redrawn; the run is stopped only once every axis has
  // ended.
  if (!run_.Poll(MonotonicSeconds())) {
    bool allEnded = true;
    for (const AxisState& a : run_.axes()) allEnded = allEnded && a.ended;
    if (allEnded) {
      Stop();
      Status("Every axis has ended: no sensor answers.");
    }
    return;
  }
  Show();
}

void StationPanel::Show() {
  ShowValues();
  const double now = MonotonicSeconds();
  // While running, the roll graphs are redrawn at most every kRollSeconds; once stopped, every
  // Show draws them so they show the final state.
  if (now - lastRoll_ >= kRollSeconds || !run_.running()) {
    ShowRoll();
    lastRoll_ = now;
  }
  ShowStatistics();
}

void StationPanel::ShowValues() {
  const auto& last = run_.last();
  std::string missing;
  // A sensor's identification is longer than its cell: the table's tooltip
  // names each in full.
  std::string sensors;
  // Every row is redrawn, including those outside the run, so stale values are cleared.
  for (std::size_t i = 0; i < qx::station::kMaxAxes; ++i) {
    const int row = static_cast<int>(i + 1);
    int com = 0;
    GetCtrlVal(panel_, kComControls[i], &com);
    // The station's offset of every axis that is named, run or not.
    const bool named = com > 0 || i < run_.axes().size();
    Cell(panel_, STATION_VALUES, row, kOffsetColumn, named ? qx::station::UmText(station_.offset[i]) : "");
    if (i >= run_.axes().size() || !run_.running()) {
      // Not in a run: the row's line and its sensor, once a window or a run named it.
      std::string device;
      GetComDevicePath(com, &device);
      // The stored sensor is shown only when it was named on the very device the row's COM
      // resolves to now; otherwise the device is shown.
      const bool known = com > 0 && !identity_[i].empty() && identityDevice_[i] == device;
      Cell(panel_, STATION_VALUES, row, 2,
           com <= 0 ? "" : "COM" + std::to_string(com) + "  " + (known ? identity_[i] : device));
      // A row outside the run has no value or state; rows of a stopped run fall through to show
      // their last pair.
      if (i >= run_.axes().size()) {
        for (int c : {kValueColumn, kStateColumn}) Cell(panel_, STATION_VALUES, row, c, "");
        continue;
      }
    } else {
      const AxisState& a = run_.axes()[i];
      Cell(panel_, STATION_VALUES, row, 2, AxisName(a));
      // What a run's axis named stays known after the run.
      if (a.named) identity_[i] = a.identification, identityDevice_[i] = a.device;
    }
    std::string cell;
    GetTableCellVal(panel_, STATION_VALUES, row, 2, &cell);
    if (!cell.empty()) sensors += "\nAXIS " + std::to_string(i + 1) + ": " + cell;
    // Reached only for rows inside the run, so the index is within axes().
    const AxisState& a = run_.axes()[i];
    // No pair yet: "-", or MISSING once the axis has ended without one.
    if (!last) {
      Cell(panel_, STATION_VALUES, row, kValueColumn, "-");
      Cell(panel_, STATION_VALUES, row, kStateColumn, a.ended ? "MISSING" : "-", a.ended ? kMissingBack : VAL_WHITE);
    } else if (!last->width[i]) {
      Cell(panel_, STATION_VALUES, row, kValueColumn, "MISSING", kMissingBack);
      Cell(panel_, STATION_VALUES, row, kStateColumn, "MISSING", kMissingBack);
      missing += (missing.empty() ? "" : ", ") + std::string("axis ") + std::to_string(i + 1) + " (COM" +
                 std::to_string(a.com) + ")";
    } else {
      Cell(panel_, STATION_VALUES, row, kValueColumn, qx::station::UmText(last->width[i]));
      Cell(panel_, STATION_VALUES, row, kStateColumn, qx::station::VerdictText(last->widthOk[i]),
           StateBack(last->widthOk[i]));
    }
  }
  // These empty values stand in for the diameter and ovality cells before the first pair.
  const std::optional<double> none;
  const std::optional<bool> noVerdict;
  Cell(panel_, STATION_VALUES, kDiameterRow, kValueColumn, qx::station::UmText(last ? last->diameter : none));
  Cell(panel_, STATION_VALUES, kDiameterRow, kStateColumn,
       qx::station::VerdictText(last ? last->diameterOk : noVerdict), StateBack(last ? last->diameterOk : noVerdict));
  Cell(panel_, STATION_VALUES, kOvalityRow, kValueColumn, qx::station::UmText(last ? last->ovality : none));
  Cell(panel_, STATION_VALUES, kOvalityRow, kStateColumn,
       qx::station::VerdictText(last ? last->ovalityOk : noVerdict), StateBack(last ? last->ovalityOk : noVerdict));
  // The tooltip is written only when the sensor list has changed.
  if (sensors != shownSensors_) {
    shownSensors_ = sensors;
    SetCtrlAttribute(panel_, STATION_VALUES, ATTR_TOOLTIP_TEXT, (valuesTip_ + sensors).c_str());
  }
  // The status is rewritten only when a new pair has arrived during a run, so other messages stay
  // until then.
  if (run_.running() && last && run_.rows().size() != shownRows_) {
    shownRows_ = run_.rows().size();
    Status(missing.empty() ? "RUN on every axis; " + std::to_string(shownRows_) + " pairs" +
                                 (run_.recording() ? ", recording." : ".")
                           : "MISSING: " + missing +
                                 ". No diameter and no ovality without every axis; the other axes go on.");
  }
}

void StationPanel::ShowRoll() {
  std::vector<double> xd, d, xo, o;
  const std::size_t total = run_.rows().size();
  // The roll holds the last pairs of the rows, so with 1000 rows and a roll of 200 the x values
  // run from 800 to 999.
  const std::size_t first = total - run_.roll().size();
  for (std::size_t k = 0; k < run_.roll().size(); ++k) {
    const StationRow& r = run_.roll()[k];
    const double x = static_cast<double>(first + k);
    // A pair lacking a diameter or an ovality leaves a gap in that graph's x values only.
    if (r.values.diameter) xd.push_back(x), d.push_back(*r.values.diameter);
    if (r.values.ovality) xo.push_back(x), o.push_back(*r.values.ovality);
  }
  const double right = static_cast<double>(total);
  Roll(panel_, STATION_ROLL_DIAMETER, xd, d, right);
  Roll(panel_, STATION_ROLL_OVALITY, xo, o, right);
}

void StationPanel::ShowStatistics() {
  const std::array<const MeasurementStatistics*, 2> stats = {&run_.diameterStatistics(), &run_.ovalityStatistics()};
  // The OK and NOK counts are shown only for a measure whose band is set.
  const std::array<bool, 2> banded = {run_.settings().diameter.set(), run_.settings().ovality.set()};
  for (int r = 0; r < 2; ++r) {
    const MeasurementStatistics& s = *stats[static_cast<std::size_t>(r)];
    const bool any = s.count > 0;
    SetTableCellVal(panel_, STATION_STATISTICS, r + 1, 2, std::to_string(s.count).c_str());
    SetTableCellVal(panel_, STATION_STATISTICS, r + 1, 3, any ? FormatFixed(s.minimum, 1).c_str() : kNoValue);
    SetTableCellVal(panel_, STATION_STATISTICS, r + 1, 4, any ? FormatFixed(s.maximum, 1).c_str() : kNoValue);
    SetTableCellVal(panel_, STATION_STATISTICS, r + 1, 5, any ? FormatFixed(s.mean, 1).c_str() : kNoValue);
    // A standard deviation needs at least two values; with fewer the cell shows kNoValue.
    SetTableCellVal(panel_, STATION_STATISTICS, r + 1, 6,
                    s.count > 1 ? FormatFixed(StandardDeviation(s), 2).c_str() : kNoValue);
    const bool counts = banded[static_cast<std::size_t>(r)];
    SetTableCellVal(panel_, STATION_STATISTICS, r + 1, 7, counts ? std::to_string(s.okCount).c_str() : kNoValue);
    SetTableCellVal(panel_, STATION_STATISTICS, r + 1, 8, counts ? std::to_string(s.nokCount).c_str() : kNoValue);
  }
}

namespace {

// Each callback acts only on EVENT_COMMIT and always returns 0.
int CC_BTNStation(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) WindowStation().Open();
  return 0;
}
int CC_BTNStationRun(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) WindowStation().Run();
  return 0;
}
int CC_BTNStationStop(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) WindowStation().Stop();
  return 0;
}
// The toggle's new state is read from the control itself after the commit.
int CC_TOGGBTNStationRecord(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, &on);
  WindowStation().Record(on != 0);
  return 0;
}
int CC_BTNStationExport(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) WindowStation().Export();
  return 0;
}
int CC_BTNStationClose(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) WindowStation().Close();
  return 0;
}
int CC_TOGGBTNStationSetUp(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  int on = 0;
  GetCtrlVal(panel, control, &on);
  // The axis is the index of the pressed control in kSetUpControls.
  for (std::size_t i = 0; i < kSetUpControls.size(); ++i)
    if (kSetUpControls[i] == control) WindowStation().SetUp(i, on != 0);
  return 0;
}
int CC_BTNStationReference(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) WindowStation().Reference();
  return 0;
}
int CC_DROPStationBaud(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) WindowStation().BaudChanged();
  return 0;
}

}  // namespace

// The capture base is stored before the panel exists; Attach waits for the event loop, and a
// missing panel is only reported on standard error.
void RegisterStationPanel(const std::string& capture) {
  WindowStation().SetCapture(capture);
  RegisterCallback("CC_BTNStation", CC_BTNStation);
  RegisterCallback("CC_BTNStationRun", CC_BTNStationRun);
  RegisterCallback("CC_BTNStationStop", CC_BTNStationStop);
  RegisterCallback("CC_TOGGBTNStationRecord", CC_TOGGBTNStationRecord);
  RegisterCallback("CC_BTNStationExport", CC_BTNStationExport);
  RegisterCallback("CC_BTNStationClose", CC_BTNStationClose);
  RegisterCallback("CC_TOGGBTNStationSetUp", CC_TOGGBTNStationSetUp);
  RegisterCallback("CC_BTNStationReference", CC_BTNStationReference);
  RegisterCallback("CC_DROPStationBaud", CC_DROPStationBaud);
  qx::clock::atEventLoopStart([] {
    if (!WindowStation().Attach(StationSlot()))
      std::fprintf(stderr, "M-OPT-QX-Vizoz: the window has no station panel\n");
  });
}

}  // namespace qx::station_window
