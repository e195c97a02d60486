// The program's capture of its line: at most one at a time, on every COM
// port, started by --capture or the CAPTURE toggle and ended by either or
// at exit.  The one owner of the writer and of the taps it installs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "capture/capture_writer.h"

namespace qx::capture {

class LineCapture {
 public:
  // Starts capturing into a new file on every COM port; false with the
  // reason (the file exists or cannot be made, a capture already runs).
  bool start(const std::string& path, const WriterSettings& settings, std::string* error);
  // Ends the capture as it should; nothing when none runs.
  void stop();
  // True while a capture writes.
  bool active() const { return writer_ && writer_->capturing(); }
  const std::string& path() const;
  // Called once with the reason when a capture stops by itself (size cap,
  // a write that failed).
  void onStopped(std::function<void(const std::string&)> callback) { stopped_ = std::move(callback); }

 private:
  std::shared_ptr<CaptureWriter> writer_;
  std::function<void(const std::string&)> stopped_;
};

// The program's one capture.
LineCapture& ProgramCapture();

}  // namespace qx::capture
