/*
 * Starts test programs as child processes in two ways. RunChild makes pipes for standard output
 * and error and forks; in the child, ExecChild redirects both streams, drops to nobody when
 * running as root if asked, and execs the program with exactly the given environment. The parent
 * reads both pipes until each closes, then waits for the exit status. SpawnChild starts a program
 * with posix_spawn and the test's own environment, and ReapChild later polls for its end, killing
 * it once the deadline passes.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

constexpr unsigned kNobody = 65534;
// Only a guard against a child that never ends; the children here end in
// a few seconds.
constexpr int kGiveUpMs = 120000;

// Builds the null-terminated array that execve and posix_spawn take; the pointers point into
// texts, so texts must outlive the result.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Exit status 127 marks a failed privilege drop or exec, and RunChild reports it as exitCode 127.
[[noreturn]] void ExecChild(std::vector<std::string> argv, std::vector<std::string> env, int out, int err,
                            bool asOrdinaryUser) {
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  // Groups and gid are dropped before the uid, because after setuid to nobody they could no longer
  // be changed.
  if (asOrdinaryUser && ::geteuid() == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(127);
  }
  auto args = Pointers(argv);
  auto vars = Pointers(env);
  ::execve(args[0], args.data(), vars.data());
  ::_exit(127);
}

}  // namespace

unsigned OrdinaryUid() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }
unsigned OrdinaryGid() { return ::geteuid() == 0 ? kNobody : ::getegid(); }

ChildResult RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     bool asOrdinaryUser) {
  ChildResult result;
  int out[2], err[2];
  // O_CLOEXEC closes the original pipe ends in the child at exec, while the dup2 copies on 1 and 2
  // stay open.
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  if (::pipe2(err, O_CLOEXEC) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) ExecChild(argv, env, out[1], err[1], asOrdinaryUser);
  if (pid < 0) {
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    return result;
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent's write ends are closed first, so each pipe reaches end of file once the child's
  // copies close.
  std::array<pollfd, 2> fds{{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
  int open = 2;
  // The loop stops when both pipes have closed, or when poll fails or sees nothing for kGiveUpMs.
  while (open > 0 && ::poll(fds.data(), fds.size(), kGiveUpMs) > 0) {
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // POLLHUP is read too, so a closed pipe reads 0 bytes and is counted off; poll ignores the
      // -1 entries.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      std::array<char, 4096> buffer;
      const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer.data(), static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // A pipe still open means the wait gave up; the child is killed so that waitpid cannot block.
  if (open > 0) ::kill(pid, SIGKILL);
  for (auto& fd : fds)
    if (fd.fd >= 0) ::close(fd.fd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal, including this SIGKILL, leaves exitCode at -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

pid_t SpawnChild(std::vector<std::string> argv, const std::string& errFile) {
  auto args = Pointers(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errFile.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool ReapChild(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}
