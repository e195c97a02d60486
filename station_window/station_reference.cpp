// The reference run as a child process.
#include "station_window/station_reference.h"

#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <sstream>

namespace qx::station_window {
namespace {

constexpr int kStartMs = 3000;
constexpr int kEndMs = 5000;
constexpr const char* kSaid = "M-OPT-QX-Vizoz: ";

// The last thing the run said on standard error, without the program's name.
std::string LastSaid(const std::string& err) {
  std::istringstream in(err);
  std::string last;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kSaid, 0) == 0) line.erase(0, std::string(kSaid).size());
    if (!line.empty()) last = line;
  }
  return last;
}

}  // namespace

std::vector<std::string> ReferenceArguments(const std::vector<ReferenceLine>& lines, double diameter,
                                            const std::string& stationFile) {
  std::vector<std::string> args;
  for (const ReferenceLine& l : lines) args.insert(args.end(), {"--port", l.device, "--baud", std::to_string(l.baud)});
  std::ostringstream um;
  um.precision(10);
  um << diameter;
  args.insert(args.end(), {"reference", "--diameter", um.str(), "--station", stationFile});
  return args;
}

bool StationReference::Start(const std::string& program, const std::vector<ReferenceLine>& lines, double diameter,
                             const std::string& stationFile, DoneCall done, std::string* error) {
  Stop();
  done_ = std::move(done);
  process_ = std::make_unique<QProcess>();
  // The axes' own words go on to the window's standard error; the verdict is the run's last.
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  // Its own lines of offsets are read back from the station file instead.
  process_->setStandardOutputFile(QProcess::nullDevice());
  err_.clear();
  QObject::connect(process_.get(), &QProcess::readyReadStandardError,
                   [this] { err_ += process_->readAllStandardError().toStdString(); });
  QObject::connect(process_.get(), &QProcess::finished,
                   [this](int code, QProcess::ExitStatus status) { Finished(code, status); });
  QStringList args;
  for (const std::string& a : ReferenceArguments(lines, diameter, stationFile)) args << QString::fromStdString(a);
  process_->start(QString::fromStdString(program), args);
  if (!process_->waitForStarted(kStartMs)) {
    *error = "cannot start the reference run";
    process_.reset();
    return false;
  }
  return true;
}

void StationReference::Finished(int code, QProcess::ExitStatus status) {
  err_ += process_->readAllStandardError().toStdString();
  const std::string err = err_;
  if (!err.empty()) std::fputs(err.c_str(), stderr);
  const bool ok = status == QProcess::NormalExit && code == 0;
  std::string why = ok ? std::string() : LastSaid(err);
  if (!ok && why.empty()) why = "the reference run ended with exit status " + std::to_string(code);
  // Told after this signal has returned: the call may start another run.
  DoneCall done = std::move(done_);
  done_ = nullptr;
  QTimer::singleShot(0, [done, ok, why] {
    if (done) done(ok, why);
  });
}

void StationReference::Stop() {
  if (!process_) return;
  QObject::disconnect(process_.get(), nullptr, nullptr, nullptr);
  if (process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(kEndMs)) {
      process_->kill();
      process_->waitForFinished(kStartMs);
    }
  }
  process_.reset();
  done_ = nullptr;
}

}  // namespace qx::station_window
