// The command line's capture files: --capture puts a tap on the line into
// a new capture file, --replay puts a capture behind COM 1 in place of a
// device, and the two verbs that only a capture has: info (what it holds)
// and retune (its profiles cut with another video threshold).
#pragma once

#include <memory>

#include "capture/capture_file.h"
#include "capture/capture_writer.h"
#include "capture/replay.h"
#include "launcher/cli_options.h"

namespace qx::cli {

class LineFiles {
 public:
  // Loads the capture of --replay (kUsage with the reason when it is
  // refused) and attaches it to the command line's port, or with
  // `everyPort` (the window) to every COM port.
  int openReplay(Options& options, bool everyPort = false);
  // Starts the program's capture (capture/line_capture.h) of --capture on
  // every COM port (kCannotWrite with the reason when the file cannot be
  // made).  A capture that stops by itself says so on standard error and in
  // the status field, and the window's CAPTURE toggle follows it.
  int startCapture(const Options& options);
  // Ends the program's capture as it should (one started with the toggle too).
  void finish();

  const std::shared_ptr<qx::capture::Replay>& replay() const { return replay_; }
  const std::shared_ptr<const qx::capture::CaptureFile>& file() const { return file_; }

 private:
  std::shared_ptr<const qx::capture::CaptureFile> file_;
  std::shared_ptr<qx::capture::Replay> replay_;
};

// info: the capture's sensor, span, units by kind, gaps and its end.
int Info(const qx::capture::CaptureFile& file);
// retune: every profile the capture answers VIDEO's exchanges with, cut
// with the sensor's threshold and window and with the ones given.
int Retune(const Options& options, qx::capture::Replay& replay);

}  // namespace qx::cli
