// The program's capture of its line (line_capture.h).
#include "capture/line_capture.h"

namespace qx::capture {
namespace {

// The largest COM port number the capture taps; ports 1 through this one each get the same tap.
constexpr int kMaxPort = 255;

// Passing null clears the tap on every port, which is how stop() detaches the writer.
void TapEveryPort(const std::shared_ptr<qx::com::LineTap>& tap) {
  for (int port = 1; port <= kMaxPort; ++port) qx::com::setLineTap(port, tap);
}

}  // namespace

bool LineCapture::start(const std::string& path, const WriterSettings& settings, std::string* error) {
  if (active()) {
    *error = "a capture into " + writer_->path() + " is running";
    return false;
  }
  // A writer that stopped by itself (capturing() false) is still held here, so it is closed and
  // released before a new file is made.
  stop();
  writer_ = CaptureWriter::create(path, settings, error);
  if (!writer_) return false;
  writer_->onStopped([this](const std::string& why) {
    if (stopped_) stopped_(why);
  });
  TapEveryPort(writer_);
  return true;
}

void LineCapture::stop() {
  if (!writer_) return;
  // The taps come off every port before the writer's close() writes its stop row.
  TapEveryPort(nullptr);
  writer_->close();
  writer_.reset();
}

const std::string& LineCapture::path() const {
  static const std::string none;
  return writer_ ? writer_->path() : none;
}

LineCapture& ProgramCapture() {
  static LineCapture capture;
  return capture;
}

}  // namespace qx::capture
