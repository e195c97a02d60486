// Starting, reading and stopping the axes' child processes.
#include "station_window/axis_processes.h"

#include <QStringList>

namespace qx::station_window {
namespace {

// One limit serves three waits: how long a child may take to start, how long it gets to end after
// terminate, and how long again after kill.
constexpr int kEndWaitMs = 3000;

}  // namespace

bool AxisProcesses::Start(const std::string& program, const std::vector<AxisLine>& lines, const std::string& capture,
                          std::string* error) {
  // A second Start first ends every child of the one before; Stop disconnects them, so none of
  // them calls the end call.
  Stop();
  // Only the first kMaxAxes lines get a child; any further lines are ignored without an error.
  for (std::size_t i = 0; i < lines.size() && i < children_.size(); ++i) {
    QStringList args{"--port", QString::fromStdString(lines[i].device), "--baud", QString::number(lines[i].baud)};
    if (!capture.empty()) args << "--capture" << QString::fromStdString(qx::station::AxisCaptureFile(capture, i));
    args << "stream";
    auto child = std::make_unique<QProcess>();
    // Its standard error is the window's: what an axis says reaches the log.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcess* p = child.get();
    // The handlers hold the axis index and this object; Stop disconnects them before it drops each
    // child.
    QObject::connect(p, &QProcess::readyReadStandardOutput, [this, i] { Read(i); });
    QObject::connect(p, &QProcess::finished, [this, i](int code, QProcess::ExitStatus status) {
      Read(i);
      // A crash or kill reports -1 in place of the exit code.
      if (onEnd_) onEnd_(i, status == QProcess::NormalExit ? code : -1);
    });
    child->start(QString::fromStdString(program), args);
    if (!child->waitForStarted(kEndWaitMs)) {
      *error = "cannot start the process of axis " + std::to_string(i + 1);
      // The child that failed is not yet in children_, so this stops only the children started
      // before it.
      Stop();
      return false;
    }
    // A new child must again name its sensor before any of its frames are taken.
    named_[i] = false;
    children_[i] = std::move(child);
  }
  return true;
}

void AxisProcesses::Read(std::size_t axis) {
  QProcess* p = children_[axis].get();
  if (!p) return;
  while (p->canReadLine()) {
    const std::string line = p->readLine().trimmed().toStdString();
    // Until the sensor line arrives, every other line is dropped; after it, each line is read as a
    // frame and any line that does not parse is skipped.
    if (!named_[axis]) {
      if (const auto sensor = qx::station::ParseSensorLine(line)) {
        named_[axis] = true;
        if (onSensor_) onSensor_(axis, *sensor);
      }
      continue;
    }
    if (const auto frame = qx::station::ParseStreamLine(line))
      if (onFrame_) onFrame_(axis, *frame);
  }
}

void AxisProcesses::Stop() {
  for (auto& child : children_)
    if (child) {
      // Told nothing more once stopping: the run has ended on purpose.
      QObject::disconnect(child.get(), nullptr, nullptr, nullptr);
      if (child->state() != QProcess::NotRunning) child->terminate();
    }
  for (auto& child : children_) {
    if (!child) continue;
    // Every child was already asked to end in the loop above, so here they wind down together; one
    // still running after the wait is killed and waited for once more.
    if (child->state() != QProcess::NotRunning && !child->waitForFinished(kEndWaitMs)) {
      child->kill();
      child->waitForFinished(kEndWaitMs);
    }
    child.reset();
  }
}

bool AxisProcesses::running() const {
  for (const auto& child : children_)
    if (child && child->state() != QProcess::NotRunning) return true;
  return false;
}

}  // namespace qx::station_window
