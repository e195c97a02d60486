/*
 * Reads run-time commands from a named pipe and turns each text line into a ControlCommand.
 * ControlChannel::open creates the FIFO if it is absent and remembers whether it did, so that
 * close unlinks only a pipe it made. It holds a nonblocking read end and a write end of its own,
 * so outside writers that come and go never cause end of file. takeLines drains whatever has
 * arrived, splits it on newlines and keeps an unfinished tail in partial_ across calls.
 * parseControlCommand then maps one line to a command, or to nullopt.
 */
#include "sim/tool/control_channel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace qxsim::tool {

namespace {

// Lines longer than this are noise from a confused writer: dropped.
constexpr std::size_t kMaxLine = 256;

// Only spaces and tabs are stripped at the front, and spaces, tabs and CR at the back. For
// example, " pull\r" becomes "pull".
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// A linear, exact, case-sensitive search over every fault index below kFaultKinds, using
// faultName. An empty or unknown name gives nullopt.
std::optional<FaultKind> kindNamed(std::string_view name) {
  for (std::size_t k = 0; k < kFaultKinds; ++k)
    if (faultName(static_cast<FaultKind>(k)) == name) return static_cast<FaultKind>(k);
  return std::nullopt;
}

}  // namespace

std::optional<ControlCommand> parseControlCommand(std::string_view line) {
  using Kind = ControlCommand::Kind;
  line = trimmed(line);
  // The verb ends at the first space only, so "clear\tall" is read as one verb and is refused. The
  // argument is the trimmed rest: "fault   X=3" gives the verb "fault" and the argument "X=3".
  const auto space = line.find(' ');
  const std::string_view verb = line.substr(0, space);
  const std::string_view arg = space == std::string_view::npos ? std::string_view{} : trimmed(line.substr(space + 1));
  ControlCommand c;
  // The comma operator sets the kind and then returns c. Verbs that take no argument refuse any
  // extra text, so "pull now" gives nullopt.
  if (verb == "pull" && arg.empty()) return c.kind = Kind::Pull, c;
  if (verb == "plug" && arg.empty()) return c.kind = Kind::Plug, c;
  if (verb == "power-cycle" && arg.empty()) return c.kind = Kind::PowerCycle, c;
  // This is tested before the fault-name lookup, so "all" is never looked up as a fault name.
  if (verb == "clear" && arg == "all") return c.kind = Kind::ClearAll, c;
  if (verb == "clear") {
    auto kind = kindNamed(arg);
    if (!kind) return std::nullopt;
    c.kind = Kind::ClearFault;
    c.fault.kind = *kind;
    return c;
  }
  if (verb == "fault") {
    auto fault = parseFault(arg);
    if (!fault) return std::nullopt;
    c.kind = Kind::SetFault;
    c.fault = *fault;
    return c;
  }
  // The code must be exactly one digit from 0 to 4, so "baud 5" and "baud 01" are refused.
  if (verb == "baud" && arg.size() == 1 && arg[0] >= '0' && arg[0] <= '4') {
    c.kind = Kind::Baud;
    c.baudCode = arg[0] - '0';
    return c;
  }
  return std::nullopt;
}

// close runs first, so a second open starts from a clean state. lstat does not follow links, which
// means a symbolic link, even one pointing to a FIFO, is refused. An existing FIFO is reused with
// created_ left false.
bool ControlChannel::open(const std::string& path, std::string& error) {
  close();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISFIFO(st.st_mode)) {
      error = path + " exists and is not a named pipe";
      return false;
    }
  } else if (::mkfifo(path.c_str(), 0600) == 0) {
    created_ = true;
  } else {
    error = "mkfifo " + path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  // The read end has to be opened first: a nonblocking write-only open of a FIFO fails while
  // nobody has it open for reading.
  readFd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  keepFd_ = readFd_ >= 0 ? ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (readFd_ < 0 || keepFd_ < 0) {
    error = "open " + path + ": " + std::strerror(errno);
    // If the pipe was created just now, close also unlinks it here.
    close();
    return false;
  }
  return true;
}

void ControlChannel::close() {
  if (readFd_ >= 0) ::close(std::exchange(readFd_, -1));
  if (keepFd_ >= 0) ::close(std::exchange(keepFd_, -1));
  if (created_) ::unlink(path_.c_str());
  created_ = false;
  partial_.clear();
}

// Reads until the pipe is empty, retrying on EINTR. A line is kept while it has at most kMaxLine
// characters after a trailing CR is removed. Collection stops at kMaxLine+1 characters, so a
// 300-character line is dropped as a whole. Empty lines are returned too.
std::vector<std::string> ControlChannel::takeLines() {
  std::vector<std::string> lines;
  if (readFd_ < 0) return lines;
  std::array<char, 512> buffer{};
  for (;;) {
    const ssize_t n = ::read(readFd_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[static_cast<std::size_t>(i)];
      if (c == '\n') {
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        if (partial_.size() <= kMaxLine) lines.push_back(partial_);
        partial_.clear();
      } else if (partial_.size() <= kMaxLine) {
        partial_.push_back(c);
      }
    }
  }
  return lines;
}

}  // namespace qxsim::tool
