// The GAUGE STUDY panel.
#include "gauge/study_panel.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "acquisition/acquisition.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/csv.h"
#include "display/run.h"
#include "display/statistics_strip.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"

namespace gauge {
namespace {

constexpr int kTop = 102;  // where the panel lies over the main panel's graphs
constexpr int kLeft = 8;
constexpr double kRefreshSeconds = 0.25;  // figures and chart while values come
constexpr int kBlue = 0x0050C8, kGreen = 0x008C3C, kRed = 0xC83C28, kDark = 0x282828, kAlarm = 0xFF0000;

constexpr const char* kHelp =
    "Cg = (0.2 T) / (6 s)\n"
    "Cgk = (0.1 T - |bias|) / (3 s)\n"
    "bias = mean - ref.; s with n - 1\n"
    "capable: Cg and Cgk >= 1.33,\n"
    "  resolution <= 5 % of T, n >= 10\n"
    "I-MR: centre +- 3 MR-bar / d2,\n"
    "  d2 = 1.128; MR limit D4 = 3.267\n"
    "Signals: beyond limits, runs of 8";

// A zero stop flag is read as RUN's loop running; Start and Take run the loop themselves only when
// it is not.
bool LoopRunning() { return Session().stop_flag == 0; }

// Prints index + 1, so index 0 is value 1, in four columns, with the value rounded to no decimals.
std::string ValueLine(std::size_t index, double value) {
  std::array<char, 48> text{};
  std::snprintf(text.data(), text.size(), "%4zu   %.0f\n", index + 1, value);
  return text.data();
}

// A level line is a two-point plot at height y, drawn across the whole x span.
void Line(int panel, int control, double from, double to, double y, int colour, int style = VAL_THIN_LINE) {
  const double x[2] = {from, to}, v[2] = {y, y};
  PlotXY(panel, control, x, v, 2, style, colour);
}

// Plots values (from x = first) over x from `left` to `right`, with lines
// at the given heights; marks the points `marked`.
struct Level {
  double value;
  int colour;
  int style;
};
void Chart(int panel, int control, const std::vector<double>& values, double first, double left, double right,
           const std::vector<Level>& levels, const std::vector<std::size_t>& marked) {
  // Every earlier plot is removed first, so each call redraws the graph from scratch.
  DeleteGraphPlot(panel, control, -1, VAL_DELAYED_DRAW);
  // Keeps the x span at least 1, e.g. a study of one value has left = right = 1 and gets an axis
  // from 1 to 2.
  right = std::max(right, left + 1.0);
  SetAxisScalingMode(panel, control, VAL_XAXIS, VAL_MANUAL, left, right);
  // The y range covers the values and every level line, so a limit far from the data stays in
  // view.
  double lo = 1e300, hi = -1e300;
  for (double v : values) lo = std::min(lo, v), hi = std::max(hi, v);
  for (const Level& l : levels) lo = std::min(lo, l.value), hi = std::max(hi, l.value);
  // With no values and no levels, lo stays above hi and the axis falls back to 0 to 1.
  if (lo > hi) lo = 0, hi = 1;
  // Pads 8 % of the range on each side; flat data gets a pad of 1, e.g. values all 5 with no
  // levels give 4 to 6.
  const double pad = hi - lo > 0 ? (hi - lo) * 0.08 : 1.0;
  SetAxisScalingMode(panel, control, VAL_LEFT_YAXIS, VAL_MANUAL, lo - pad, hi + pad);
  for (const Level& l : levels) Line(panel, control, left, right, l.value, l.colour, l.style);
  // Levels are drawn before this return, so an empty study still shows its reference and band.
  if (values.empty()) return;
  std::vector<double> x(values.size());
  // Points sit at consecutive numbers from first, e.g. moving ranges with first 2 start under the
  // second value.
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = first + static_cast<double>(i);
  PlotXY(panel, control, x.data(), values.data(), values.size(), VAL_CONNECTED_POINTS, kDark);
  // Each marked index is drawn again as a single point in the alarm colour over the dark trace; an
  // index past the end is skipped.
  for (std::size_t i : marked)
    if (i < values.size()) PlotXY(panel, control, &x[i], &values[i], 1, VAL_CONNECTED_POINTS, kAlarm);
}

}  // namespace

StudyPanel& StationStudyPanel() {
  // Built on the first call and shared by every callback through OnCommit.
  static StudyPanel panel;
  return panel;
}

void StudyPanel::Attach(int panel) {
  panel_ = panel;
  SetPanelPos(panel_, kTop, kLeft);
  ResetTextBox(panel_, GAUGE_HELP, kHelp);
  // Study values go to OnValue, which lists them and updates figures; a RUN value only asks for a
  // chart draw.
  sink_.SetListener([this](double value, std::size_t index, bool done) { OnValue(value, index, done); });
  StationAcquisition().AddSink(sink_);
  // A fresh attach starts with an empty RUN window and the chart on the study.
  run_.Clear();
  run_.SetListener([this] { ScheduleRunChart(); });
  StationAcquisition().AddSink(run_);
  chartSource_ = 0;
  shown_ = false;
  runDrawPosted_ = false;
  // Bumping the generation makes any draw posted before this attach return without drawing.
  ++runDrawGeneration_;
}

void StudyPanel::Detach() {
  // A panel_ of 0 means not attached or already detached, so a second Detach does nothing.
  if (panel_ <= 0) return;
  StationAcquisition().RemoveSink(sink_);
  // Removing the sinks and clearing their listeners keeps values from calling into this panel
  // after it is discarded.
  sink_.SetListener(nullptr);
  StationAcquisition().RemoveSink(run_);
  run_.SetListener(nullptr);
  ++runDrawGeneration_;
  shown_ = false;
  // A count of 0 leaves the sink empty and not collecting, since 0 values is not below a target of
  // 0.
  sink_.Begin(0, StudyMode::Continuous);
  DiscardPanel(panel_);
  panel_ = 0;
}

void StudyPanel::Open() {
  DisplayPanel(panel_);
  SetActiveCtrl(panel_, GAUGE_START);
  shown_ = true;
  // With CHART on RUN the window is drawn at once instead of at the next RUN value.
  if (ShowsRun()) PlotRunChart();
}

// Figures and chart are recomputed from the sink's values on every call, so Refresh and Report see
// them as they stand.
StudyRecord StudyPanel::Current() const {
  StudyRecord s;
  s.inputs = inputs_;
  s.mode = sink_.mode();
  s.values = sink_.values();
  s.result = Evaluate(s.values, s.inputs);
  s.chart = ComputeImr(s.values);
  s.when = when_;
  return s;
}

// ownsLoop_ is set only for the span of RunForSamples, which lets Start refuse a second study and
// Close stop this loop.
void StudyPanel::RunFor(std::size_t frames) {
  ownsLoop_ = true;
  RunForSamples(frames);
  ownsLoop_ = false;
}

void StudyPanel::Start() {
  // A START during this panel's own loop is refused, so the running study is not restarted under
  // it.
  if (ownsLoop_) {
    Status("A study is running: STOP or CLOSE ends it.");
    return;
  }
  double reference = 0, tolerance = 0;
  int count = 0, mode = 0;
  GetCtrlVal(panel_, GAUGE_REFERENCE, &reference);
  GetCtrlVal(panel_, GAUGE_TOLERANCE, &tolerance);
  GetCtrlVal(panel_, GAUGE_COUNT, &count);
  GetCtrlVal(panel_, GAUGE_MODE, &mode);
  // Written as not above 0 so a NaN tolerance is rejected too, which a test of <= 0 would let
  // through.
  if (!(tolerance > 0)) {
    Status("Give a tolerance T above 0 \u00b5m.");
    return;
  }
  // A count below 1 becomes 1, e.g. 0 starts a study of one value.
  if (count < 1) count = 1;
  // Resolution is taken from the sensor's slope as it is now; the inputs stay fixed for this
  // study.
  inputs_ = {reference, tolerance, ResolutionFromSlope(Sensor().parameter.um_Slope)};
  when_ = CsvNow();
  // Mode ring value 1 is continuous; any other value is one per click.
  sink_.Begin(static_cast<std::size_t>(count), mode == 1 ? StudyMode::Continuous : StudyMode::OnePerClick);
  lastRefresh_ = -1e9;
  // Clears the list and figures of the previous study before any value arrives.
  Refresh();
  if (sink_.mode() == StudyMode::OnePerClick) {
    Status("Place the reference part and press TAKE VALUE (1 of " + std::to_string(count) + ").");
    SetActiveCtrl(panel_, GAUGE_TAKE);
    return;
  }
  Status("Taking " + std::to_string(count) + " values, one per frame...");
  // When RUN already runs, its frames feed the sink and OnValue reports; otherwise the study runs
  // the loop for count frames and AfterLoop reports a short result.
  if (!LoopRunning()) {
    RunFor(static_cast<std::size_t>(count));
    AfterLoop(static_cast<std::size_t>(count));
  }
}

void StudyPanel::Take() {
  if (!sink_.collecting() || sink_.mode() != StudyMode::OnePerClick) {
    Status("Press START for a study one per click first.");
    return;
  }
  // Armed before any loop is started, so a frame from a RUN already running is taken without
  // further calls.
  sink_.Arm();
  if (!LoopRunning()) {
    // Comparing the count before and after tells whether the one-frame loop delivered a value.
    const std::size_t before = sink_.values().size();
    RunFor(1);
    // No frame (time-out, STOP): the study waits for the next click.
    if (sink_.values().size() == before) {
      // Disarmed so a later frame is not taken without a new click.
      sink_.Disarm();
      Status(Session().stop_flag == -1 ? "The sensor did not answer: press TAKE VALUE again." : "No value taken.");
    }
  }
}

void StudyPanel::AfterLoop(std::size_t wanted) {
  // Returns quietly when the count was reached; otherwise the study is cancelled, keeping what was
  // taken, and the status reads e.g. 7 of 20.
  if (sink_.values().size() >= wanted) return;
  sink_.Cancel();
  Refresh();
  const std::string taken = std::to_string(sink_.values().size()) + " of " + std::to_string(sink_.target());
  Status(Session().stop_flag == -1 ? "The sensor did not answer: " + taken + " values taken."
                         : "Stopped after " + taken + " values.");
}

void StudyPanel::OnValue(double, std::size_t index, bool done) {
  // index counts from 0, so after value index 0 the prompt asks for value 2.
  if (sink_.mode() == StudyMode::OnePerClick && !done)
    Status("Place the reference part again and press TAKE VALUE (" + std::to_string(index + 2) + " of " +
           std::to_string(sink_.target()) + ").");
  // Values one per click come slowly: each is shown at once.
  if (done || sink_.mode() == StudyMode::OnePerClick || Timer() - lastRefresh_ >= kRefreshSeconds) Refresh();
  if (done) {
    Status("Study complete: " + std::to_string(sink_.values().size()) + " values. REPORT saves it.");
    // A study that started RUN ends it; a RUN the operator started runs on.
  }
}

void StudyPanel::Refresh() {
  // Stamped first, so OnValue's pace counts from this refresh.
  lastRefresh_ = Timer();
  const StudyRecord study = Current();
  // The newest value on top, where the operator sees it come.
  std::string list;
  // Counting i-- > 0 down from the size avoids unsigned wrap: three values are listed as 3, 2, 1.
  for (std::size_t i = study.values.size(); i-- > 0;) list += ValueLine(i, study.values[i]);
  ResetTextBox(panel_, GAUGE_VALUES, list.c_str());
  ShowFigures(study);
  // With CHART on RUN the chart area belongs to PlotRunChart; only the list and figures follow the
  // study.
  if (!ShowsRun()) PlotCharts(study);
}

void StudyPanel::ShowFigures(const StudyRecord& s) {
  const StudyResult& r = s.result;
  SetCtrlVal(panel_, GAUGE_N, (std::to_string(r.count) + " of " + std::to_string(sink_.target())).c_str());
  SetCtrlVal(panel_, GAUGE_MEAN, (FigureText(r.mean, 2) + " \u00b5m").c_str());
  SetCtrlVal(panel_, GAUGE_S, (FigureText(r.s, 3) + " \u00b5m").c_str());
  SetCtrlVal(panel_, GAUGE_BIAS, (FigureText(r.bias, 2) + " \u00b5m").c_str());
  SetCtrlVal(panel_, GAUGE_CG, CapabilityText(r.cg).c_str());
  SetCtrlVal(panel_, GAUGE_CGK, CapabilityText(r.cgk).c_str());
  const std::string resolution = FigureText(s.inputs.resolution, 3) + " \u00b5m " + (r.resolutionOk ? "<=" : ">") +
                                 " 5 % of T (" + FigureText(kResolutionShare * s.inputs.tolerance, 2) + ")";
  SetCtrlVal(panel_, GAUGE_RESOLUTION, resolution.c_str());
  // The verdict shows only once no more values are wanted, whether the count was reached or the
  // study cancelled.
  const bool complete = !sink_.collecting();
  SetCtrlVal(panel_, GAUGE_VERDICT, complete ? VerdictText(r.verdict) : "-");
  SetCtrlVal(panel_, GAUGE_REASON, complete ? r.reason.c_str() : "");
  // One colour while collecting or with no verdict, one for capable, one for any other verdict.
  const int colour = !complete || r.verdict == Verdict::None ? 0x000000
                     : r.verdict == Verdict::Capable       ? 0x008000
                                                           : 0xC00000;
  SetCtrlAttribute(panel_, GAUGE_VERDICT, ATTR_TEXT_COLOR, colour);
}

void StudyPanel::PlotCharts(const StudyRecord& s) {
  // The x axis spans the wanted count before the values arrive, e.g. a target of 25 with 10 values
  // spans 1 to 25.
  const std::size_t span = std::max<std::size_t>(sink_.target(), s.values.size());
  const double band = kSpreadShare / 2 * s.inputs.tolerance;
  std::vector<Level> levels = {{s.inputs.reference, kBlue, VAL_THIN_LINE},
                               {s.inputs.reference + band, kRed, VAL_DOTTED_LINE},
                               {s.inputs.reference - band, kRed, VAL_DOTTED_LINE}};
  // Control lines exist only from two values on; before that only the reference and its band are
  // drawn.
  if (s.chart.valid) {
    levels.push_back({s.chart.centre, kGreen, VAL_THIN_LINE});
    levels.push_back({s.chart.upper, kRed, VAL_THIN_LINE});
    levels.push_back({s.chart.lower, kRed, VAL_THIN_LINE});
  }
  Chart(panel_, GAUGE_CHART_I, s.values, 1.0, 1.0, static_cast<double>(span), levels, s.chart.beyond);
  std::vector<Level> mr;
  if (s.chart.valid) mr = {{s.chart.mrCentre, kGreen, VAL_THIN_LINE}, {s.chart.mrUpper, kRed, VAL_THIN_LINE}};
  // Moving range i - 1 belongs to value i, so its plot starts at x = 2, under the second
  // individual, on the same span.
  Chart(panel_, GAUGE_CHART_MR, s.chart.movingRanges, 2.0, 1.0, static_cast<double>(span), mr, s.chart.rangesBeyond);
}

void StudyPanel::ChartSource() {
  GetCtrlVal(panel_, GAUGE_CHART_SOURCE, &chartSource_);
  // When the ring is 1, the signal list takes the place of the study's value list and help.
  SetCtrlAttribute(panel_, GAUGE_VALUES, ATTR_VISIBLE, ShowsRun() ? 0 : 1);
  SetCtrlAttribute(panel_, GAUGE_HELP, ATTR_VISIBLE, ShowsRun() ? 0 : 1);
  SetCtrlAttribute(panel_, GAUGE_SIGNALS, ATTR_VISIBLE, ShowsRun() ? 1 : 0);
  if (ShowsRun())
    PlotRunChart();
  else
    PlotCharts(Current());
}

void StudyPanel::ScheduleRunChart() {
  // Nothing is posted while hidden, while the study is charted or while a draw is pending, so a
  // fast RUN queues at most one draw.
  if (!shown_ || !ShowsRun() || runDrawPosted_) return;
  // At most one draw per strip pace, run by event processing: RUN draws
  // it while it waits for the reply to a request already on the line.
  runDrawPosted_ = true;
  const unsigned generation = runDrawGeneration_;
  // Due no sooner than kStripPace after the last draw: a value at half a pace after a draw posts
  // for one full pace after it.
  qx::clock::post(std::max(Timer(), lastRunDraw_ + kStripPace), [this, generation] {
    // A draw posted before Attach or Detach returns at once and does not draw into a panel
    // discarded since.
    if (generation != runDrawGeneration_) return;
    // Cleared before drawing, so the next RUN value can post the next draw.
    runDrawPosted_ = false;
    if (shown_ && ShowsRun()) PlotRunChart();
  });
}

void StudyPanel::PlotRunChart() {
  // Stamped before drawing, so the next post is paced from the start of this draw.
  lastRunDraw_ = Timer();
  const std::vector<double> values = run_.values();
  const ImrChart chart = ComputeImr(values);
  // x numbers follow the RUN's own count: after 250 values the window runs from 151, and right
  // makes the axis 151 to 250.
  const auto first = static_cast<double>(run_.firstNumber());
  const double right = first + static_cast<double>(kRunWindow) - 1;
  std::vector<Level> levels, mr;
  if (chart.valid) {
    levels = {{chart.centre, kGreen, VAL_THIN_LINE}, {chart.upper, kRed, VAL_THIN_LINE}, {chart.lower, kRed, VAL_THIN_LINE}};
    mr = {{chart.mrCentre, kGreen, VAL_THIN_LINE}, {chart.mrUpper, kRed, VAL_THIN_LINE}};
  }
  Chart(panel_, GAUGE_CHART_I, values, first, first, right, levels, chart.beyond);
  // Moving ranges begin one number after the first value, on the same span, so each lies under its
  // individual.
  Chart(panel_, GAUGE_CHART_MR, chart.movingRanges, first + 1, first, right, mr, chart.rangesBeyond);
  std::string text;
  if (!chart.valid) {
    text = "I-MR of RUN: press RUN on the main panel (2 values or more).";
  } else {
    text = "RUN values " + std::to_string(run_.firstNumber()) + " to " + std::to_string(run_.taken()) + "\n" +
           "centre " + FigureText(chart.centre, 2) + " \u00b5m\n" + "limits " + FigureText(chart.lower, 2) + " to " +
           FigureText(chart.upper, 2) + "\n" + "MR-bar " + FigureText(chart.mrCentre, 2) + ", limit " +
           FigureText(chart.mrUpper, 2) + "\n" + "(centre +- 3 MR-bar / 1.128,\n MR limit 3.267 MR-bar)\n";
    // Signals are numbered from the window's first value, so they match the x axis.
    const std::vector<std::string> signals = SignalTexts(chart, static_cast<std::size_t>(run_.firstNumber()));
    if (signals.empty()) text += "no signals\n";
    for (const std::string& line : signals) text += line + "\n";
  }
  ResetTextBox(panel_, GAUGE_SIGNALS, text.c_str());
}

void StudyPanel::Report() {
  if (sink_.values().empty()) {
    Status("No values yet: press START first.");
    return;
  }
  std::array<char, MAX_PATHNAME_LEN> path{};
  if (FileSelectPopup(Session().proj_dir.c_str(), "GAUGE-STUDY.pdf", "*.pdf", "Save the gauge study report",
                      VAL_SAVE_BUTTON, 0, 1, 1, 1, path.data()) == VAL_NO_FILE_SELECTED)
    return;
  const std::string pdf = path.data();
  // The values beside the report, under the same name.
  const bool named = pdf.size() > 4 && pdf.compare(pdf.size() - 4, 4, ".pdf") == 0;
  const std::string csv = (named ? pdf.substr(0, pdf.size() - 4) : pdf) + ".csv";
  // Current() is taken again here, so the files hold the values and figures as they stand at
  // saving.
  const int written = WriteStudyFiles(CurrentStation("COM" + std::to_string(Sensor().rs232port)), Current(), pdf, csv);
  if (written == 0) {
    Status("Saved: " + pdf + " and " + csv);
    return;
  }
  // -1 names the PDF, and then the CSV was not tried; any other non-zero code names the CSV.
  const std::string failed = written == -1 ? pdf : csv;
  Status("Could not write " + failed);
  MessagePopup("Gauge study", ("Could not write " + failed + ".").c_str());
}

void StudyPanel::Close() {
  // Values still wanted are not taken while the panel is closed.
  if (sink_.collecting()) sink_.Cancel();
  // Only a loop this panel started is stopped; a RUN the operator started runs on.
  if (ownsLoop_) Session().stop_flag = 1;
  shown_ = false;
  // Hidden, not discarded: the sinks stay attached and the values stay for the next Open.
  HidePanel(panel_);
}

void StudyPanel::Status(const std::string& text) { SetCtrlVal(panel_, GAUGE_STATUS, text.c_str()); }

namespace {

// One callback per member action: it runs the action on the program's one panel on commit events
// only and returns 0 for every event.
template <void (StudyPanel::*Action)()>
int OnCommit(int, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) (StationStudyPanel().*Action)();
  return 0;
}

}  // namespace

void RegisterStudyCallbacks() {
  RegisterCallback("CC_BTNGaugeStudy", OnCommit<&StudyPanel::Open>);
  RegisterCallback("CC_BTNStudyStart", OnCommit<&StudyPanel::Start>);
  RegisterCallback("CC_BTNStudyTake", OnCommit<&StudyPanel::Take>);
  RegisterCallback("CC_BTNStudyReport", OnCommit<&StudyPanel::Report>);
  RegisterCallback("CC_BTNStudyClose", OnCommit<&StudyPanel::Close>);
  // The chart ring commits on each change, so every new choice switches the chart area at once.
  RegisterCallback("CC_RINGStudyChart", OnCommit<&StudyPanel::ChartSource>);
}

}  // namespace gauge
