// Starting without a window and connecting to the sensor.
#include "launcher/cli_link.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/startup.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "platform/rs232.h"
#include "platform/ui_automation.h"
#include "session/link_setup.h"
#include "shell/session_state.h"
#include "shell/status.h"

namespace qx::cli {
namespace {

// The COM port the command line puts a named device on.
constexpr int kCommandLinePort = 1;

std::string device_name;

int BaudCode(long baud) {
  switch (baud) {
    case 9600: return 0;
    case 38400: return 2;
    case 57600: return 3;
    case 115200: return 4;
    default: return 1;
  }
}

// "COM3" (any case): a COM port as the window maps it; 0 otherwise.
int ComNumber(const std::string& port) {
  if (port.size() < 4 || port.size() > 6) return 0;
  for (std::size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(port[i])) != "COM"[i]) return 0;
  int n = 0;
  for (std::size_t i = 3; i < port.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(port[i]))) return 0;
    n = n * 10 + (port[i] - '0');
  }
  return n >= 1 && n <= 255 ? n : 0;
}

// A device by name: an absolute path as it is, a relative one from the
// working directory, a bare name in /dev.
std::string DevicePath(const std::string& port) {
  namespace fs = std::filesystem;
  if (port.front() == '/') return port;
  if (port.find('/') != std::string::npos) return fs::absolute(port).lexically_normal().string();
  return "/dev/" + port;
}

// Puts the device on a COM port: a COMn names the port, anything else a
// device for COM 1, which then opens it whatever QX_COM1 or the settings
// file say.
int ChoosePort(const std::string& port) {
  if (const int n = ComNumber(port)) {
    std::string path;
    GetComDevicePath(n, &path);
    device_name = port + (path.empty() ? "" : " (" + path + ")");
    return n;
  }
  device_name = DevicePath(port);
  ::unsetenv(("QX_COM" + std::to_string(kCommandLinePort)).c_str());
  SetComDevice(kCommandLinePort, device_name.c_str());
  return kCommandLinePort;
}

// The text of the last message box, on one line.
std::string LastPopupText() {
  const auto& log = qx::ui::popupLog();
  if (log.empty()) return {};
  std::string text = log.back().text;
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

int Refused(const std::string& why) {
  const std::string popup = LastPopupText();
  Say("the sensor on " + device_name + " is refused: " + why + (popup.empty() ? "" : " (" + popup + ")"));
  return kRefusedSensor;
}

int Silent(const std::string& why) {
  Say("the sensor on " + device_name + " " + why);
  return kSilentSensor;
}

}  // namespace

void Say(const std::string& text) { std::fprintf(stderr, "M-OPT-QX-Vizoz: %s\n", text.c_str()); }

const std::string& DeviceName() { return device_name; }

int StartHeadless() {
  if (AppStartHeadless() == 0) return kOk;
  Say("cannot load the panel file; please install the program again");
  return kCannotStart;
}

int Connect(const Options& options) {
  const int port = ChoosePort(options.port);
  Sensor().rs232port = static_cast<std::uint16_t>(port);
  Sensor().rs232baudrate = static_cast<std::uint16_t>(BaudCode(options.baud));
  const std::int32_t opened = InitRS232(port, Sensor().rs232baudrate);
  if (opened < 0) {
    Say("cannot open " + device_name + ": " + ComErrorText(opened));
    return kBadPort;
  }
  InitRS232DataExchange(port);
  switch (LastLinkOutcome()) {
    case LinkOutcome::Connected: return kOk;
    case LinkOutcome::NoEcho:
      return Silent("does not answer at " + std::to_string(options.baud) + " baud (" + Session().szStatus + ")");
    case LinkOutcome::BadEcho: return Silent("gives no valid echo (" + Session().szStatus + ")");
    case LinkOutcome::NoIdentification: return Silent("did not send its identification (" + Session().szStatus + ")");
    case LinkOutcome::NoHardwareInfo:
      return Silent("did not send its hardware information (" + Session().szStatus + ")");
    case LinkOutcome::OtherSeries: return Refused("it is no M-OPT-QX: '" + Sensor().szVersion + "'");
    case LinkOutcome::OldFirmware:
    case LinkOutcome::NewFirmware:
      return Refused("firmware " + std::to_string(Sensor().softversion / 100) + "." +
                     std::to_string(Sensor().softversion % 100 / 10) + std::to_string(Sensor().softversion % 10) +
                     " is not supported");
    case LinkOutcome::NotTried: break;
  }
  return Silent("was not asked");
}

void Finish() { AppFinish(); }

}  // namespace qx::cli
