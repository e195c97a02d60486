// The station panel's axis rows: their lines, SET UP (each axis in a
// window of its own), REFERENCE, and who owns which line when.
#include <QCoreApplication>

#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "platform/serial_devices.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"
#include "station_axes/station_file.h"
#include "station_axes/station_record.h"
#include "station_window/station_panel.h"
#include "station_window/station_rows.h"

namespace qx::station_window {
namespace {

// Each axis' window opens this far apart from the last, beside the station's.
constexpr int kWindowGap = 8, kWindowStagger = 28;

// The path of the running executable, so each axis window and each reference run is this same
// program started again.
std::string Program() { return QCoreApplication::applicationFilePath().toStdString(); }

}  // namespace

// Builds the row's label from its COM control; for example, row 1 with COM 4 gives "AXIS 2
// (COM4)", and with no port (0) just "AXIS 2".
std::string StationPanel::RowName(std::size_t row) const {
  int com = 0;
  GetCtrlVal(panel_, kComControls[row], &com);
  return "AXIS " + std::to_string(row + 1) + (com > 0 ? " (COM" + std::to_string(com) + ")" : std::string());
}

// Checks the row in a fixed order: a COM port is named, it maps to a real device path rather than
// the in-process sensor, and it is not the device of the window's own line. `*axis` is written
// only on success; otherwise `*why` holds the reason.
bool StationPanel::RowLine(std::size_t row, AxisState* axis, std::string* why) const {
  AxisState a;
  GetCtrlVal(panel_, kComControls[row], &a.com);
  int baud = 19200;
  GetCtrlVal(panel_, kBaudControls[row], &baud);
  a.baud = baud;
  const std::string com = "COM" + std::to_string(a.com);
  if (a.com <= 0) {
    *why = "AXIS " + std::to_string(row + 1) + " has no COM port: name one first.";
    return false;
  }
  if (GetComDevicePath(a.com, &a.device) == COM_DEVICE_IN_PROCESS || a.device.empty()) {
    *why = com + " is the in-process virtual sensor: an axis needs a serial device.";
    return false;
  }
  // The device the window's own line has open ("" when none is).
  const std::string own = GetComDeviceName(Sensor().rs232port);
  if (!own.empty() && SameSerialDevice(own, a.device)) {
    *why = com + " is the window's own line: give the axis another port, or the window another (CONNECT).";
    return false;
  }
  *axis = a;
  return true;
}

// Rows with no COM port are skipped. Within each named row, a repeated COM number is refused
// before RowLine runs, and a different COM number on an already used device is refused after it.
// The "axis k+1" in that message counts named axes, so it can differ from the row number when a
// row is empty. Fewer than two named rows fails even if every row passed.
bool StationPanel::NamedAxes(std::vector<AxisState>* axes, std::string* why) const {
  // Cleared first so entries from an earlier call never mix in; on failure the list may still hold
  // the axes accepted so far.
  axes->clear();
  for (std::size_t row = 0; row < kComControls.size(); ++row) {
    int com = 0;
    GetCtrlVal(panel_, kComControls[row], &com);
    if (com <= 0) continue;
    for (const AxisState& a : *axes)
      if (a.com == com) {
        *why = "COM" + std::to_string(com) + " is named twice: every axis needs a sensor of its own.";
        return false;
      }
    AxisState a;
    if (!RowLine(row, &a, why)) return false;
    for (std::size_t k = 0; k < axes->size(); ++k)
      if (SameSerialDevice((*axes)[k].device, a.device)) {
        *why = "COM" + std::to_string(com) + " opens " + a.device + ", the device of axis " + std::to_string(k + 1) +
               " too: every axis needs a sensor of its own.";
        return false;
      }
    axes->push_back(a);
  }
  if (axes->size() < 2) {
    *why = "A station has two or three axes: name at least two COM ports.";
    return false;
  }
  return true;
}

// A running REFERENCE blocks first. Then an open window k blocks when its index equals an axis'
// position in `axes` or its recorded device is that axis' device. The empty string means the lines
// are free.
std::string StationPanel::LinesBusy(const std::vector<AxisState>& axes) const {
  if (reference_.running()) return "REFERENCE is measuring on the axes' lines: wait for it to end.";
  for (std::size_t k = 0; k < qx::station::kMaxAxes; ++k) {
    if (!windows_.open(k)) continue;
    for (std::size_t i = 0; i < axes.size(); ++i)
      if (i == k || SameSerialDevice(windowDevice_[k], axes[i].device))
        return "AXIS " + std::to_string(k + 1) + " is open in its own window (SET UP) on " + windowDevice_[k] +
               ": close that window first, a line has one owner.";
  }
  return {};
}

// Reads into a local, so `station_` keeps its last values when the file cannot be read.
bool StationPanel::ReadStation(std::string* why) {
  qx::station::StationSettings s;
  if (!qx::station::ReadStationFile(InSettingsDir(kStationFileName), &s, why)) return false;
  station_ = s;
  return true;
}

// Read, modify, write: the rest of the file (such as the offsets) is kept and only ports and bauds
// are replaced. A row without a port is stored as no value, and `station_` follows only a
// successful write.
void StationPanel::KeepLines() {
  const std::string file = InSettingsDir(kStationFileName);
  qx::station::StationSettings s;
  std::string why;
  // A file that cannot be read is not replaced by one with less in it.
  if (!qx::station::ReadStationFile(file, &s, &why)) return;
  for (std::size_t row = 0; row < kComControls.size(); ++row) {
    int com = 0, baud = 19200;
    GetCtrlVal(panel_, kComControls[row], &com);
    GetCtrlVal(panel_, kBaudControls[row], &baud);
    s.port[row] = com > 0 ? std::optional<int>(com) : std::nullopt;
    s.baud[row] = baud;
  }
  if (qx::station::WriteStationFile(file, s)) station_ = s;
}

void StationPanel::BaudChanged() {
  KeepLines();
  Show();
}

// A row's COM and baud are dimmed while the station runs, while REFERENCE measures, or while that
// row's own window is open. The SET UP toggle is reset to whether the window is really open, so a
// refused toggle snaps back. The interval is dimmed only during a run, the diameter only during
// REFERENCE.
void StationPanel::ShowRowLocks() {
  const bool busy = run_.running() || reference_.running();
  for (std::size_t row = 0; row < kComControls.size(); ++row) {
    const bool locked = busy || windows_.open(row);
    SetCtrlAttribute(panel_, kComControls[row], ATTR_DIMMED, locked ? 1 : 0);
    SetCtrlAttribute(panel_, kBaudControls[row], ATTR_DIMMED, locked ? 1 : 0);
    SetCtrlVal(panel_, kSetUpControls[row], windows_.open(row) ? 1 : 0);
  }
  SetCtrlAttribute(panel_, STATION_INTERVAL, ATTR_DIMMED, run_.running() ? 1 : 0);
  SetCtrlAttribute(panel_, STATION_DIAMETER, ATTR_DIMMED, reference_.running() ? 1 : 0);
}

void StationPanel::SetUp(std::size_t row, bool on) {
  // Rows beyond the panel's controls are ignored.
  if (row >= kComControls.size()) return;
  if (!on) {
    // Toggling off with no window open only puts the controls back as they are.
    if (!windows_.open(row)) return ShowRowLocks();
    windows_.Close(row);
    // Its line stays its own until it has ended (the end call tells).
    SetCtrlVal(panel_, kSetUpControls[row], 1);
    return Status(RowName(row) + ": its window is closing.");
  }
  // Every refusal redraws the locks first, so the SET UP toggle the operator just pressed returns
  // to the window's real state.
  const auto refuse = [this](const std::string& why) {
    ShowRowLocks();
    Status(why);
  };
  if (windows_.open(row)) {
    windows_.Raise(row);
    return refuse(RowName(row) + " has its window open already (brought to the front).");
  }
  if (run_.running()) return refuse("STATION RUN has the axes' lines: STOP the station first, then SET UP.");
  if (reference_.running()) return refuse("REFERENCE is measuring on the axes' lines: wait for it to end.");
  AxisState a;
  std::string why;
  if (!RowLine(row, &a, &why)) return refuse(why);
  // Another row's open window on the same device would be a second owner of one line.
  for (std::size_t k = 0; k < qx::station::kMaxAxes; ++k)
    if (k != row && windows_.open(k) && SameSerialDevice(windowDevice_[k], a.device))
      return refuse("COM" + std::to_string(a.com) + " opens " + a.device + ", the device of AXIS " +
                    std::to_string(k + 1) + "'s window too: every axis needs a sensor of its own.");
  // The rows' lines are stored before the window starts, so the settings file names what the
  // window is opened on.
  KeepLines();
  AxisWindowStart start;
  start.axis = row;
  start.com = a.com;
  start.device = a.device;
  start.baud = a.baud;
  start.settings = InSettingsDir(kAxisSettingsNames[row]);
  int left = 0, top = 0, width = 0;
  GetPanelAttribute(Session().pPA, ATTR_LEFT, &left);
  GetPanelAttribute(Session().pPA, ATTR_TOP, &top);
  GetPanelAttribute(Session().pPA, ATTR_WIDTH, &width);
  // Opens the window to the right of the main panel, staggered by row; for example, left 100 and
  // width 600 for row 2 gives 100+600+8+56 = 764, and the top moves down by 56.
  start.left = left + width + kWindowGap + kWindowStagger * static_cast<int>(row);
  start.top = top + kWindowStagger * static_cast<int>(row);
  // Recorded before Open; LinesBusy and later SET UPs compare against this device while the window
  // is open.
  windowDevice_[row] = a.device;
  if (!windows_.Open(Program(), start, &why)) return refuse(why);
  ShowRowLocks();
  Show();
  Status(RowName(row) + " opens in a window of its own at " + std::to_string(a.baud) +
         " baud. Close it (SET UP) before STATION RUN or REFERENCE.");
}

// The checks run in order: no station run, no REFERENCE already, a valid set of named axes, no
// open window holding a line, then a positive diameter. The lines are kept only once every check
// has passed.
void StationPanel::Reference() {
  if (run_.running()) return Status("STATION RUN has the axes' lines: STOP the station first, then REFERENCE.");
  if (reference_.running()) return Status("REFERENCE is measuring already: wait for it to end.");
  std::vector<AxisState> axes;
  std::string why;
  if (!NamedAxes(&axes, &why)) return Status(why);
  if (const std::string busy = LinesBusy(axes); !busy.empty()) return Status(busy);
  double diameter = 0;
  GetCtrlVal(panel_, STATION_DIAMETER, &diameter);
  // Written as !(d > 0) so that a NaN diameter is refused as well as zero or a negative value.
  if (!(diameter > 0)) return Status("REFERENCE needs the rod's diameter in µm.");
  KeepLines();
  std::vector<ReferenceLine> lines;
  for (const AxisState& a : axes) lines.push_back({a.device, a.baud});
  // The diameter is captured so the completion message can repeat it.
  if (!reference_.Start(Program(), lines, diameter, InSettingsDir(kStationFileName),
                        [this, diameter](bool ok, const std::string& said) { ReferenceDone(ok, said, diameter); },
                        &why))
    return Status(why);
  ShowRowLocks();
  Status("REFERENCE: measuring the rod of " + qx::station::UmText(diameter) + " µm on " +
         std::to_string(axes.size()) + " axes.");
}

// The station file is read again even when the run failed, so the panel shows the offsets the file
// really holds. The run's own refusal is reported before any read error.
void StationPanel::ReferenceDone(bool ok, const std::string& said, double diameter) {
  ShowRowLocks();
  std::string why;
  const bool read = ReadStation(&why);
  Show();
  if (!ok) return Status("REFERENCE refused: " + said + ".");
  if (!read) return Status(why);
  std::string offsets;
  // Offsets are listed by row, only for rows that currently name a COM port.
  for (std::size_t i = 0; i < qx::station::kMaxAxes; ++i) {
    int com = 0;
    GetCtrlVal(panel_, kComControls[i], &com);
    if (com > 0)
      offsets += (offsets.empty() ? "" : ", ") + std::string("AXIS ") + std::to_string(i + 1) + " " +
                 qx::station::UmText(station_.offset[i]);
  }
  Status("REFERENCE on a rod of " + qx::station::UmText(diameter) + " µm: offsets [µm] " + offsets + ", kept in " +
         InSettingsDir(kStationFileName) + ".");
}

}  // namespace qx::station_window
