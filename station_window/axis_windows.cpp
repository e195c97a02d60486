// Starting, reading and closing the axes' own windows.
#include "station_window/axis_windows.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/ini.h"
#include "station_axes/station_file.h"

namespace qx::station_window {
namespace {

// Also how long Wait waits after killing a window that did not close in time.
constexpr int kStartMs = 3000;
// A window ends a RUN and writes its settings when asked to close; a
// handshake under way finishes first.
constexpr int kCloseMs = 10000;

// The index of `baud` in kBaudRates, so the third entry gives 2; a rate not in the table gives
// code 1.
int BaudCode(long baud) {
  const auto at = std::find(qx::station::kBaudRates.begin(), qx::station::kBaudRates.end(), baud);
  return at == qx::station::kBaudRates.end() ? 1 : static_cast<int>(at - qx::station::kBaudRates.begin());
}

}  // namespace

std::vector<std::string> AxisWindowArguments(const AxisWindowStart& start) {
  // The axis is 0-based here and 1-based on the command line: axis 0 is started with
  // "--station-axis 1".
  return {"--settings", start.settings, "--station-axis", std::to_string(start.axis + 1)};
}

// Sets only the connection and placement keys; it writes back everything else the file already
// held.
bool PrepareAxisSettings(const AxisWindowStart& start) {
  std::unique_ptr<IniFile, void (*)(IniText)> ini(Ini_New(0), Ini_Dispose);
  // A file that is not there yet starts empty; one that cannot be read is
  // not overwritten with less.
  if (Ini_ReadFromFile(ini.get(), start.settings.c_str()) < 0 && ::access(start.settings.c_str(), F_OK) == 0)
    return false;
  // The INI keys name the panel's x position first, but the value given is `left`, not `top`.
  Ini_PutInt(ini.get(), "CONNECTION", "COM Port", start.com);
  Ini_PutInt(ini.get(), "CONNECTION", "BAUDRATE", BaudCode(start.baud));
  Ini_PutInt(ini.get(), "APPLICATION", "Panel max", 0);
  Ini_PutInt(ini.get(), "APPLICATION", "Panel pos. x", start.left);
  Ini_PutInt(ini.get(), "APPLICATION", "Panel pos. y", start.top);
  return Ini_WriteToFile(ini.get(), start.settings.c_str()) == 0;
}

bool AxisWindows::Open(const std::string& program, const AxisWindowStart& start, std::string* error) {
  const std::size_t i = start.axis;
  if (i >= windows_.size()) return false;
  // open() counts a window that is still closing, so a second Open waits until it has ended.
  if (open(i)) {
    *error = "the window of axis " + std::to_string(i + 1) + " is open already";
    return false;
  }
  // Drops a process that has already ended, so its slot can take the new window.
  windows_[i].reset();
  if (!PrepareAxisSettings(start)) {
    *error = "cannot write the settings file " + start.settings + " of axis " + std::to_string(i + 1);
    return false;
  }
  auto window = std::make_unique<QProcess>();
  // COM n of the axis' window opens the very device the station checked.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // For example, com 3 and device /dev/ttyUSB1 set QX_COM3=/dev/ttyUSB1 for the child alone, not
  // for this process.
  env.insert(QString("QX_COM%1").arg(start.com), QString::fromStdString(start.device));
  window->setProcessEnvironment(env);
  window->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QProcess* p = window.get();
  QObject::connect(p, &QProcess::readyReadStandardOutput, [this, i] { Read(i); });
  QObject::connect(p, &QProcess::finished, [this, i](int, QProcess::ExitStatus) {
    Read(i);
    if (onEnd_) onEnd_(i);
  });
  QStringList args;
  for (const std::string& a : AxisWindowArguments(start)) args << QString::fromStdString(a);
  window->start(QString::fromStdString(program), args);
  // On failure the new window is dropped on return and windows_[i] stays empty, so open(i) stays
  // false.
  if (!window->waitForStarted(kStartMs)) {
    *error = "cannot start the window of axis " + std::to_string(i + 1);
    return false;
  }
  windows_[i] = std::move(window);
  return true;
}

void AxisWindows::Read(std::size_t axis) {
  QProcess* p = windows_[axis].get();
  if (!p) return;
  while (p->canReadLine()) {
    const std::string line = p->readLine().trimmed().toStdString();
    // Only sensor lines matter from a window; any other line it prints is read and dropped.
    if (const auto sensor = qx::station::ParseSensorLine(line))
      if (onSensor_) onSensor_(axis, *sensor);
  }
}

void AxisWindows::Raise(std::size_t axis) {
  if (open(axis)) windows_[axis]->write("raise\n");
}

void AxisWindows::Close(std::size_t axis) {
  if (!open(axis)) return;
  QProcess* p = windows_[axis].get();
  p->write("close\n");
  // Also ends the window's standard input, which the axis window treats as a close as well.
  p->closeWriteChannel();
  // Told when it has ended; killed should it not end in time.
  QTimer::singleShot(kCloseMs, p, [p] {
    if (p->state() != QProcess::NotRunning) p->kill();
  });
}

void AxisWindows::CloseAll() {
  for (auto& window : windows_)
    if (window) {
      // At shut-down no end call fires, so nothing is redrawn for a window being torn down.
      QObject::disconnect(window.get(), nullptr, nullptr, nullptr);
      if (window->state() != QProcess::NotRunning) {
        window->write("close\n");
        window->closeWriteChannel();
      }
    }
  // All windows were asked to close before this loop, so they close at the same time; each then
  // gets up to kCloseMs in turn.
  for (std::size_t i = 0; i < windows_.size(); ++i) Wait(i);
}

void AxisWindows::Wait(std::size_t axis) {
  auto& window = windows_[axis];
  if (!window) return;
  if (window->state() != QProcess::NotRunning && !window->waitForFinished(kCloseMs)) {
    window->kill();
    window->waitForFinished(kStartMs);
  }
  window.reset();
}

bool AxisWindows::open(std::size_t axis) const {
  return axis < windows_.size() && windows_[axis] && windows_[axis]->state() != QProcess::NotRunning;
}

bool AxisWindows::any() const {
  for (std::size_t i = 0; i < windows_.size(); ++i)
    if (open(i)) return true;
  return false;
}

}  // namespace qx::station_window
