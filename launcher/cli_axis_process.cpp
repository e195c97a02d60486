// Starting, reading and ending the process of one axis.
#include "launcher/cli_axis_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

// Handed to posix_spawn, so each axis child runs with this process's environment.
extern char** environ;

namespace qx::cli {

// A child still running is asked to end, then given up to 3 s before Reap kills it; the read end
// is closed last.
AxisProcess::~AxisProcess() {
  if (pid_ > 0) {
    Terminate();
    Reap(3.0);
  }
  if (fd_ >= 0) ::close(fd_);
}

bool AxisProcess::Start(const std::string& program, const std::string& device, long baud,
                        const std::vector<std::string>& args) {
  std::array<int, 2> pipe{-1, -1};
  // O_CLOEXEC keeps both ends out of any other child; the dup2 action gives the child a copy on
  // standard output without that flag.
  if (::pipe2(pipe.data(), O_CLOEXEC) != 0) return false;
  std::vector<std::string> words{program, "--port", device, "--baud", std::to_string(baud)};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into `words`, which must outlive the posix_spawn call below.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  // The parent's write end is already closed on both paths, so the child holds the only writer and
  // its exit makes read return 0.
  if (spawned != 0) {
    pid_ = -1;
    ::close(pipe[0]);
    return false;
  }
  // The read end is made non-blocking so Read returns at once when nothing is waiting.
  fd_ = pipe[0];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

// Drains the pipe until read would block or ends, then cuts out every complete line; a tail
// without a line break stays in pending_ for the next call, so "a\nb" yields "a" and keeps "b".
bool AxisProcess::Read(std::vector<std::string>* lines) {
  if (fd_ < 0) return false;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      pending_.append(buffer.data(), static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Only "would block" means still open; 0 (end of file) or any other error counts as closed.
    const bool open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    std::size_t start = 0;
    for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1)
      lines->push_back(pending_.substr(start, end - start));
    pending_.erase(0, start);
    if (!open) {
      ::close(fd_);
      fd_ = -1;
    }
    return open;
  }
}

void AxisProcess::Terminate() const {
  if (pid_ > 0) ::kill(pid_, SIGTERM);
}

// Polls waitpid every 10 ms until the deadline, then sends SIGKILL and waits for good; pid_ is
// reset on every path, so a second call returns -1 at once.
int AxisProcess::Reap(double seconds) {
  if (pid_ <= 0) return -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) {
      pid_ = -1;
      return -1;
    }
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  // A child ended by a signal yields -1, like a timeout.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string OwnProgramPath() {
  std::array<char, PATH_MAX> path{};
  // readlink writes no terminator, so the length it returns builds the string; a failure gives an
  // empty path.
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  return n > 0 ? std::string(path.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace qx::cli
