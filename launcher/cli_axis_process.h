// One axis of a station: the program itself started as a child process on
// one sensor's device (`--port DEVICE [--baud RATE] VERB ...`), its standard
// output read line by line through a pipe that never blocks the station;
// its standard error is the station's.  The child owns its line alone.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qx::cli {

class AxisProcess {
 public:
  AxisProcess() = default;
  ~AxisProcess();
  AxisProcess(const AxisProcess&) = delete;
  AxisProcess& operator=(const AxisProcess&) = delete;

  // Starts `program --port device --baud baud args...`; false when it
  // could not be started.
  bool Start(const std::string& program, const std::string& device, long baud,
             const std::vector<std::string>& args);
  // The read end of its standard output; -1 once it is closed.
  int fd() const { return fd_; }
  // Moves what can be read now into `lines` (whole lines, without the line
  // break); false once the child closed its output (the pipe is then closed).
  bool Read(std::vector<std::string>* lines);
  // Asks it to end (SIGTERM).
  void Terminate() const;
  // Waits up to `seconds` for it to end (killing it after that); its exit
  // code, or -1 when it did not exit by itself.
  int Reap(double seconds);
  bool running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string pending_;
};

// The path of the running program, for starting it again.
std::string OwnProgramPath();

}  // namespace qx::cli
