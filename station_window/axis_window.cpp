// An axis' window: naming its sensor, closing on its station's word.
#include "station_window/axis_window.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/startup.h"
#include "com232/sensor_context.h"
#include "display/csv.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "session/link_setup.h"
#include "shell/session_state.h"
#include "station_axes/stream_line.h"

namespace qx::station_window {
namespace {

constexpr int kLookMs = 250;  // how often the window looks whether its sensor changed

// The state of this process' axis window.
class AxisWindow {
 public:
  void Start(int axis) {
    axis_ = axis;
    // The operator tells the windows apart by their titles ("M-OPT-QX-Vizoz
    // - AXIS 2"); set before the panels are made, whose titles it follows.
    QGuiApplication::setApplicationDisplayName(QString("AXIS %1").arg(axis));
    qx::clock::atEventLoopStart([this] { Begin(); });
  }
  int axis() const { return axis_; }

 private:
  void Begin() {
    // A station inside an axis would be a second owner of other lines.
    SetCtrlAttribute(Session().pPA, MAIN_STATION, ATTR_DIMMED, 1);
    input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(input_.get(), &QSocketNotifier::activated, [this] { Read(); });
    look_ = std::make_unique<QTimer>();
    QObject::connect(look_.get(), &QTimer::timeout, [this] { Look(); });
    look_->start(kLookMs);
    Look();
  }

  // Names the sensor once the handshake has, and again when another answers.
  void Look() {
    if (LinkSetupRunning() || LastLinkOutcome() != LinkOutcome::Connected) return;
    const std::string named = Sensor().szVersion + "\n" + std::to_string(Sensor().softversion) + "\n" +
                              GetComDeviceName(Sensor().rs232port);
    if (named == told_) return;
    told_ = named;
    const std::string line = qx::station::SensorLineText({GetComDeviceName(Sensor().rs232port),
                                                          CsvText(Sensor().szVersion),
                                                          qx::station::FirmwareText(Sensor().softversion)});
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
  }

  void Read() {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return Close();
    pending_.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      const std::string word = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (word == "close") return Close();
      if (word == "raise") Raise();
    }
  }

  // As the operator's close: the window's settings written, its line closed.
  void Close() {
    // Not deleted inside its own signal; nothing more is read.
    if (input_) input_->setEnabled(false);
    if (look_) look_->stop();
    if (!closing_) {
      closing_ = true;
      // Not inside the notifier's own signal: the close may wait for a loop to end.
      QTimer::singleShot(0, [] { CC_PANEL(Session().pPA, EVENT_CLOSE, nullptr, 0, 0); });
    }
  }

  static void Raise() { SetActivePanel(Session().pPA); }

  int axis_ = 0;
  bool closing_ = false;
  std::string told_;
  std::string pending_;
  std::unique_ptr<QSocketNotifier> input_;
  std::unique_ptr<QTimer> look_;
};

AxisWindow& TheAxisWindow() {
  static AxisWindow window;
  return window;
}

}  // namespace

void RegisterAxisWindow(int axis) { TheAxisWindow().Start(axis); }

int AxisWindowNumber() { return TheAxisWindow().axis(); }

}  // namespace qx::station_window
