// A named pipe through which a test or a soak run switches the running
// sensor's faults, one command a line:
//
//   fault NAME[=V][@CMD]   switch a fault on (as --fault)
//   clear NAME | clear all switch one fault kind, or every fault, off
//   pull | plug            pull the cable (the link vanishes) / plug it back
//   baud CODE              the sensor changes its baud-rate code (0..4) at once
//   power-cycle            RAM from EEPROM, line state cleared
//
// The pipe is created when missing; it stays open for reading (with a
// writer of our own, so a writer that comes and goes is no end of file).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/faults.h"

namespace qxsim::tool {

struct ControlCommand {
  enum class Kind { SetFault, ClearFault, ClearAll, Pull, Plug, Baud, PowerCycle };
  Kind kind = Kind::ClearAll;
  Fault fault{};  // SetFault; ClearFault uses fault.kind
  int baudCode = 0;
};

// One line of the pipe; nullopt when it is no command.
std::optional<ControlCommand> parseControlCommand(std::string_view line);

class ControlChannel {
 public:
  ControlChannel() = default;
  ~ControlChannel() { close(); }
  ControlChannel(const ControlChannel&) = delete;
  ControlChannel& operator=(const ControlChannel&) = delete;

  // Creates (if needed) and opens the pipe; false with `error` set.
  bool open(const std::string& path, std::string& error);
  void close();
  bool isOpen() const { return readFd_ >= 0; }
  int fd() const { return readFd_; }
  // The complete lines that have arrived (without line ends).
  std::vector<std::string> takeLines();

 private:
  std::string path_;
  bool created_ = false;
  int readFd_ = -1;
  int keepFd_ = -1;
  std::string partial_;
};

}  // namespace qxsim::tool
