/*
 * Runs the simulator loop. run opens the optional control pipe and plugs the pty unless the sensor
 * starts with its cable pulled. It then repeats: pipe commands, then control flags, then one
 * serving pass, or a sleep while unplugged. Pipe commands and signal handlers both act through the
 * atomic flags in Controls, so pulling and plugging happen only in applyControls. serveOnce waits
 * until the sensor's next output time, feeds the bytes it receives to the sensor together with the
 * line's baud rate, queues ready replies in pending_ and writes as much as the pty takes.
 */
#include "sim/tool/server.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>

#include "sim/core/line.h"

namespace qxsim::tool {
namespace {

constexpr double kMaxWait = 0.05;           // seconds between looks at the controls
constexpr std::size_t kMaxPending = 65536;  // replies kept for a client that does not read

// Uses the monotonic clock, so wall-clock changes do not move the simulation.
double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Faults from the command line are set before run. options_ is a reference, so the Options must
// outlive the Server.
Server::Server(const Options& options, Controls& controls)
    : options_(options), controls_(controls), sensor_(options.config), link_(options.link) {
  for (const Fault& fault : options.faults) sensor_.setFault(fault);
}

double Server::now() const { return steadySeconds() - start_; }

int Server::run() {
  start_ = steadySeconds();
  if (!options_.control.empty()) {
    std::string error;
    if (!channel_.open(options_.control, error)) {
      std::cerr << "qx-sensor-sim: " << error << '\n';
      return 1;
    }
  }
  // A --fault that pulls the cable means the pty is created only when it is plugged.
  if (!sensor_.cablePulled() && !plug()) return 1;
  // A value of zero or less for seconds means no time limit. The flags are checked once per pass,
  // which is at most kMaxWait plus the work done in the pass.
  while (!controls_.stop && (options_.seconds <= 0 || now() < options_.seconds)) {
    applyCommands();
    applyControls();
    if (link_.isOpen())
      serveOnce(kMaxWait);
    else
      std::this_thread::sleep_for(std::chrono::duration<double>(kMaxWait));
  }
  link_.close();
  channel_.close();
  return 0;
}

void Server::applyCommands() {
  using Kind = ControlCommand::Kind;
  for (const std::string& line : channel_.takeLines()) {
    const auto command = parseControlCommand(line);
    if (!command) {
      // Empty lines are skipped without a message.
      if (!line.empty()) std::cerr << "qx-sensor-sim: unknown control command '" << line << "'\n";
      continue;
    }
    switch (command->kind) {
      case Kind::SetFault: sensor_.setFault(command->fault); break;
      case Kind::ClearFault:
        // Clearing the pulled cable is routed through the plug flag, so the pty and its link are
        // recreated, not just the fault cleared.
        if (command->fault.kind == FaultKind::CablePulled) controls_.plugCable = true;
        else sensor_.clearFault(command->fault.kind);
        break;
      case Kind::ClearAll:
        // The cable fault is left to applyControls, while every other fault kind is cleared
        // directly.
        if (sensor_.cablePulled()) controls_.plugCable = true;
        for (std::size_t k = 0; k < kFaultKinds; ++k)
          if (static_cast<FaultKind>(k) != FaultKind::CablePulled) sensor_.clearFault(static_cast<FaultKind>(k));
        break;
      case Kind::Pull: controls_.pullCable = true; break;
      case Kind::Plug: controls_.plugCable = true; break;
      case Kind::Baud: sensor_.memory().setBaudCode(command->baudCode); break;
      case Kind::PowerCycle: sensor_.powerCycle(); break;
    }
  }
}

bool Server::plug() {
  std::string error;
  if (link_.open(sensor_.baudRate(), error)) return true;
  std::cerr << "qx-sensor-sim: " << error << '\n';
  return false;
}

// Replies queued for the old pty are dropped with it.
void Server::pull() {
  sensor_.setFault(makeFault(FaultKind::CablePulled));
  link_.close();
  pending_.clear();
}

// Pull is handled before plug, so when both flags are set in the same pass, the cable ends up
// plugged. A failed plug stops the loop.
void Server::applyControls() {
  if (controls_.pullCable.exchange(false)) pull();
  if (controls_.plugCable.exchange(false) && !link_.isOpen()) {
    sensor_.clearFault(FaultKind::CablePulled);
    if (!plug()) controls_.stop = true;
  }
}

void Server::serveOnce(double waitLimit) {
  // Waits until the sensor's next output but no longer than waitLimit. If the output is 0.02 s
  // away the wait is 0.02; if it is already due the wait is 0; if it is 1 s away the wait is 0.05.
  const double wait = std::clamp(sensor_.nextOutputTime() - now(), 0.0, waitLimit);
  // POLLOUT is requested only when replies are waiting. The pipe's descriptor lets a command end
  // the wait early.
  std::array<pollfd, 2> fds{{{link_.masterFd(), static_cast<short>(POLLIN | (pending_.empty() ? 0 : POLLOUT)), 0},
                              {channel_.fd(), POLLIN, 0}}};
  // A wait of 0.035 s splits into 0 seconds and 35,000,000 nanoseconds.
  const timespec ts{static_cast<time_t>(wait), static_cast<long>((wait - static_cast<long>(wait)) * 1e9)};
  ::ppoll(fds.data(), channel_.isOpen() ? 2 : 1, &ts, nullptr);

  // The client's current speed is read before each batch, so the sensor judges received and sent
  // bytes against it.
  const long baud = link_.lineBaud();
  std::array<std::uint8_t, 512> buffer{};
  // The master is nonblocking, so this returns at once when nothing has arrived.
  const ssize_t got = ::read(link_.masterFd(), buffer.data(), buffer.size());
  if (got > 0) sensor_.receive(buffer.data(), static_cast<std::size_t>(got), now(), baud);
  if (options_.log) logFrames();

  std::size_t ready = 0;
  // Keeps copying reply bytes that are due now, in chunks of up to 512, until the sensor has none
  // left.
  while ((ready = sensor_.readReady(now(), buffer.data(), buffer.size(), baud)) > 0)
    pending_.insert(pending_.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(ready));
  flushOutput();
}

// A partial write keeps the rest for the next pass. Once the backlog passes kMaxPending bytes, it
// is all dropped.
void Server::flushOutput() {
  if (pending_.empty()) return;
  const ssize_t put = ::write(link_.masterFd(), pending_.data(), pending_.size());
  if (put > 0) pending_.erase(pending_.begin(), pending_.begin() + put);
  if (pending_.size() > kMaxPending) pending_.clear();
}

// Prints each received frame with its time, command, argument and payload words, then clears the
// list so that no frame is printed twice.
void Server::logFrames() {
  for (const ReceivedFrame& f : sensor_.frames()) {
    std::fprintf(stderr, "%10.4f cmd %3u arg %5u :", f.time, f.command, f.argument);
    for (std::uint16_t w : f.payload) std::fprintf(stderr, " %u", w);
    std::fputc('\n', stderr);
  }
  sensor_.clearFrames();
}

}  // namespace qxsim::tool
