/*
 * Supplies the Connection fixture's helpers for the connection tests. It can put a sensor behind a
 * COM port, point a COM port at a device that does not exist, record COM 1's opens, start the
 * program without a time limit, script connection attempts, and read or write QX-Vizoz.ini in the
 * test's directory. RecordOpensOfCom1 installs a port factory. Each port it builds appends to
 * com1Opens and consumes nextOpenFails. NoDeviceOn records each variable it sets in env_, and
 * TearDown unsets them only after the program and the Scenario base have been torn down.
 */
#include "tests/connection/connection_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "platform/com_backend.h"
#include "platform/ui.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/port/virtual_port.h"

namespace {

// The virtual sensor's port, with its opens written down.
class RecordingPort : public qx::com::Backend {
 public:
  RecordingPort(std::shared_ptr<qxsim::Sensor> sensor, std::vector<long>* opens, int* failNext)
      : inner_(std::move(sensor)), opens_(opens), failNext_(failNext) {}
  int open(long baud, int parity, int dataBits, int stopBits) override {
    // A negative nextOpenFails fails exactly one open. With nextOpenFails = -3, com1Opens gets -3,
    // the value resets to 0 and -3 is returned without opening the virtual port. The next open
    // records its baud rate and goes through.
    if (*failNext_ < 0) {
      int result = *failNext_;
      *failNext_ = 0;
      opens_->push_back(result);
      return result;
    }
    opens_->push_back(baud);
    return inner_.open(baud, parity, dataBits, stopBits);
  }
  void close() override { inner_.close(); }
  int write(const std::uint8_t* data, int count) override { return inner_.write(data, count); }
  int read(std::uint8_t* out, int max) override { return inner_.read(out, max); }
  double nextArrival() const override { return inner_.nextArrival(); }

 private:
  qxsim::VirtualPort inner_;
  std::vector<long>* opens_;
  int* failNext_;
};

}  // namespace

void Connection::TearDown() {
  // AppFinish runs only when started_ is set, which BootSlowly does; the environment is cleared
  // last, after the program has finished using it.
  if (started_) AppFinish();
  Scenario::TearDown();
  for (const std::string& name : env_) ::unsetenv(name.c_str());
}

std::shared_ptr<qxsim::Sensor> Connection::SensorOn(int port, int code, qxsim::Series series) {
  // Starts from the QX-25 model's config and overrides only the baud-rate code and series. A PV
  // series gives the sibling sensor that the handshake refuses.
  qxsim::Config c = *qxsim::Config::forModel("QX-25");
  c.baudCode = code;
  c.series = series;
  return qxsim::attachVirtualSensor(port, c);
}

void Connection::NoDeviceOn(int port) {
  std::string name = "QX_COM" + std::to_string(port);
  ::setenv(name.c_str(), ("/nonexistent/qx-test-com" + std::to_string(port)).c_str(), 1);
  env_.push_back(name);
}

void Connection::RecordOpensOfCom1() {
  // The fixture owns the sensor; the port only borrows it.
  std::shared_ptr<qxsim::Sensor> borrowed(std::shared_ptr<qxsim::Sensor>{}, &sensor());
  // The factory ignores its int argument, and every port it creates shares the same com1Opens and
  // nextOpenFails through the captured this.
  qx::com::setBackendFactory(1, [this, borrowed](int) {
    return std::make_unique<RecordingPort>(borrowed, &com1Opens, &nextOpenFails);
  });
}

void Connection::BootSlowly() {
  ASSERT_EQ(AppStart(), 0);
  started_ = true;
}

// The steps are spaced 0.01 s apart so the field and the ring hold their values before TRY is
// pressed. TryAt(1.2, 2, 1) sets COM 2 at 1.2, code 1 at 1.21 and presses at 1.22.
void Connection::TryAt(double t, int port, int code) {
  At(t, "set conn 6 " + std::to_string(port));
  At(t + 0.01, "set conn 3 " + std::to_string(code));
  At(t + 0.02, "press conn 11");
}

bool Connection::PanelShown() const {
  int shown = 0;
  // shown starts at 0, so the panel counts as hidden if nothing is written into it.
  GetPanelAttribute(Session().pConn, ATTR_VISIBLE, &shown);
  return shown != 0;
}

std::string Connection::SettingsFile() const {
  std::ifstream in(dir() / "QX-Vizoz.ini");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Connection::SettingsHold(const std::string& line) const {
  // The "\r\n" must follow directly, so "COM Port = 2" does not match a line reading "COM Port =
  // 25".
  return SettingsFile().find(line + "\r\n") != std::string::npos;
}

void Connection::WriteSettingsFile(const std::string& text) const {
  // Replaces the whole file with the text as given, so each test chooses its own "\n" or "\r\n"
  // line endings.
  std::ofstream(dir() / "QX-Vizoz.ini") << text;
}
