// One run of the window's station.
#include "station_window/station_run.h"

#include <chrono>
#include <ctime>

#include "display/csv.h"

namespace qx::station_window {
namespace {

// Returns an empty string for a missing value, so a missing width, diameter or ovality leaves its
// CSV cell blank instead of writing a number.
std::string Cell(const std::optional<double>& v) { return v ? CsvNumber(*v) : std::string(); }

}  // namespace

double MonotonicSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // Joins whole seconds and nanoseconds into one value: tv_sec 12 with tv_nsec 500000000 gives
  // 12.5.
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::int64_t UtcMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Each row must push its fields in the same order and number as the header. With 2 axes, that is 1
// + 2 + 3 + 2 + 2 = 10 columns.
std::string StationCsv(const std::vector<StationRow>& rows, std::size_t axes) {
  std::vector<std::string> head{"TIME[s]"};
  for (std::size_t i = 0; i < axes; ++i) head.push_back("AXIS " + std::to_string(i + 1) + "[um]");
  head.insert(head.end(), {"DIAMETER[um]", "OVALITY[um]", "GAP[ms]"});
  for (std::size_t i = 0; i < axes; ++i) head.push_back("AXIS " + std::to_string(i + 1));
  head.insert(head.end(), {"DIAMETER", "OVALITY"});
  std::string out = CsvLine(head);
  for (const StationRow& r : rows) {
    const qx::station::StationValues& v = r.values;
    std::vector<std::string> f{CsvNumber(r.seconds)};
    for (std::size_t i = 0; i < axes; ++i) f.push_back(Cell(v.width[i]));
    // The gap is kept in seconds and written in milliseconds, so 0.012 is written as 12.
    f.insert(f.end(), {Cell(v.diameter), Cell(v.ovality), CsvNumber(v.gap * 1000.0)});
    for (std::size_t i = 0; i < axes; ++i)
      f.push_back(v.width[i] ? qx::station::VerdictText(v.widthOk[i]) : std::string("MISSING"));
    f.insert(f.end(), {qx::station::VerdictText(v.diameterOk), qx::station::VerdictText(v.ovalityOk)});
    out += CsvLine(f);
  }
  return out;
}

// Frames that arrive before Poll creates pairer_ only raise the axis' frame count. That is why
// every callback checks pairer_ and publisher_ for null.
StationRun::StationRun() {
  processes_.OnSensor([this](std::size_t axis, const qx::station::SensorLine& s) {
    axes_[axis].named = true;
    axes_[axis].identification = s.identification;
    axes_[axis].firmware = s.firmware;
    if (publisher_) publisher_->Sensor(axis, s.identification);
  });
  processes_.OnFrame([this](std::size_t axis, const qx::station::AxisFrame& f) {
    ++axes_[axis].frames;
    if (pairer_) pairer_->Add(axis, f);
    if (publisher_) publisher_->Frame(axis, f, UtcMilliseconds());
  });
  processes_.OnEnd([this](std::size_t axis, int code) {
    axes_[axis].ended = true;
    axes_[axis].exitCode = code;
    if (pairer_) pairer_->End(axis);
  });
}

StationRun::~StationRun() { Stop(); }

bool StationRun::Start(const std::string& program, const std::vector<AxisState>& axes, double interval,
                       const qx::station::StationSettings& settings, const std::string& capture,
                       std::string* error) {
  // Stopping first means an earlier run's record gets its notes and its processes end before any
  // state here is reset.
  Stop();
  axes_ = axes;
  settings_ = settings;
  settings_.axes = axes.size();
  interval_ = interval;
  std::vector<AxisLine> lines;
  for (const AxisState& a : axes_) lines.push_back({a.device, a.baud});
  last_.reset();
  roll_.clear();
  rows_.clear();
  ResetStatistics(diameterStats_);
  ResetStatistics(ovalityStats_);
  // This start is provisional. Poll moves start_ to the moment pairing begins, so row times count
  // from there.
  start_ = MonotonicSeconds();
  pairer_.reset();
  // If the processes fail to start, running_ stays false while the state above is already reset.
  if (!processes_.Start(program, lines, capture, error)) return false;
  running_ = true;
  return true;
}

bool StationRun::Poll(double now) {
  if (!pairer_) {
    // Pairing starts once every axis has named its sensor (or ended), or
    // after the time a handshake may take: the connecting is no pair with
    // every axis missing.  An axis that connects later joins then.
    bool ready = true;
    for (const AxisState& a : axes_) ready = ready && (a.named || a.ended);
    // Example: with start_ at 100.0 and one axis silent, Poll returns false at 115.0 and starts
    // pairing at 120.0.
    if (!ready && now < start_ + kConnectLimit) return false;
    start_ = now;
    pairer_ = std::make_unique<qx::station::TickPairer>(axes_.size(), start_, interval_);
    // An axis whose OnEnd fired before the pairer existed is told to the new pairer here.
    for (std::size_t i = 0; i < axes_.size(); ++i)
      if (axes_[i].ended) pairer_->End(i);
  }
  bool any = false;
  for (const qx::station::Pair& pair : pairer_->Due(now)) {
    Take(pair);
    any = true;
  }
  return any;
}

void StationRun::Take(const qx::station::Pair& pair) {
  const qx::station::StationValues v = qx::station::Evaluate(pair, settings_);
  const StationRow row{pair.anchor - start_, v};
  last_ = v;
  rows_.push_back(row);
  roll_.push_back(row);
  // The roll keeps kRoll pairs: the 301st pair drops the oldest.
  if (roll_.size() > kRoll) roll_.pop_front();
  // A value with no verdict counts as within tolerance in the statistics.
  if (v.diameter) AddMeasurement(diameterStats_, *v.diameter, v.diameterOk.value_or(true));
  if (v.ovality) AddMeasurement(ovalityStats_, *v.ovality, v.ovalityOk.value_or(true));
  // Only pairs anchored at or after the record's start are written. Each row is flushed, so the
  // file holds every row written so far.
  if (record_ && pair.anchor >= recordStart_) {
    tally_.Add(v, axes_.size());
    std::fputs(qx::station::RecordRow(pair.anchor - recordStart_, v, axes_.size()).c_str(), record_.get());
    std::fflush(record_.get());
  }
  if (publisher_) publisher_->Pair(v, UtcMilliseconds());
}

void StationRun::Stop() {
  if (running_) {
    // What is settled already still counts, then the axes end.
    Poll(MonotonicSeconds());
  }
  processes_.Stop();
  StopRecord();
  pairer_.reset();
  running_ = false;
}

std::vector<qx::station::RecordAxis> StationRun::RecordAxes() const {
  std::vector<qx::station::RecordAxis> out;
  for (const AxisState& a : axes_) {
    qx::station::RecordAxis r;
    r.device = a.device;
    r.present = a.named && !a.ended;
    r.identification = a.identification;
    r.firmware = a.firmware;
    // An axis that ended reports its exit status, for example "(exit status 2)". Any other axis
    // reads as not yet connected.
    r.missingWhy = a.ended ? "the sensor did not connect (exit status " + std::to_string(a.exitCode) + ")"
                           : "the sensor has not connected";
    out.push_back(r);
  }
  return out;
}

bool StationRun::StartRecord(const std::string& path, std::string* error) {
  StopRecord();
  // The record needs running axes, because its header describes them.
  if (!running_) {
    *error = "STATION RUN first: the record takes the pairs of a running station";
    return false;
  }
  record_.reset(std::fopen(path.c_str(), "w"));
  if (!record_) {
    *error = "cannot write " + path;
    return false;
  }
  recordAxes_ = RecordAxes();
  const auto head = qx::station::HeadAt(std::time(nullptr), interval_, 0, recordAxes_);
  std::fputs(qx::station::RecordHeader(head, settings_).c_str(), record_.get());
  std::fflush(record_.get());
  recordPath_ = path;
  // Record times use the monotonic clock of the pair anchors, so a row's time is its anchor minus
  // this value.
  recordStart_ = MonotonicSeconds();
  // The tally restarts with each record, so its notes cover only this file.
  tally_ = {};
  return true;
}

void StationRun::StopRecord() {
  if (!record_) return;
  std::array<std::string, qx::station::kMaxAxes> tails;
  for (std::size_t i = 0; i < axes_.size() && i < tails.size(); ++i)
    if (axes_[i].named && axes_[i].ended) tails[i] = "; the sensor stopped answering";
  std::fputs(tally_.Notes(recordAxes_, tails).c_str(), record_.get());
  record_.reset();
}

bool StationRun::ExportCsv(const std::string& path) const {
  // rows_ is kept through Stop, so the last run can still be exported after it ends.
  return WriteCsvFile(path, StationCsv(rows_, axes_.size())) >= 0;
}

}  // namespace qx::station_window
