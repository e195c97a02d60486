/*
 * Runs a private Xvfb server and drives it with xdotool. StartDisplay spawns Xvfb with -displayfd
 * on a pipe, reads back the display number, points DISPLAY and the Qt platform at it, and checks
 * that xdotool runs. g_server holds the server's pid for StartDisplay and StopDisplay. Xdo blocks
 * in waitpid, so its input arrives as one batch; XdoLive polls and yields so events are processed
 * meanwhile.
 */
#include "tests/real_input/x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/real_input/operator_fiber.h"

extern char** environ;

namespace xtest {
namespace {

// -1 while no server runs; a positive pid makes StartDisplay return early and keep the display it
// has.
pid_t g_server = -1;

// Spawns `args` (looked up in PATH) with stdout and stderr going nowhere
// (it inherits the other open descriptors: Xvfb writes to its -displayfd).
// -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // A program missing from PATH gives a nonzero err, so the caller sees -1.
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return err == 0 ? pid : -1;
}

bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Reads the display number Xvfb writes to `fd` once it accepts clients.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  pollfd p{fd, POLLIN, 0};
  char c = 0;
  while (::poll(&p, 1, 15000) == 1 && ::read(fd, &c, 1) == 1 && c != '\n') number += c;
  return number;
}

}  // namespace

std::string StartDisplay() {
  if (g_server > 0) return {};
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe for Xvfb";
  g_server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                    "-nolisten", "tcp", "-noreset"});
  ::close(fds[1]);
  const std::string number = g_server > 0 ? ReadDisplayNumber(fds[0]) : std::string();
  ::close(fds[0]);
  if (g_server <= 0) return "Xvfb is not installed (package xvfb)";
  if (number.empty()) {
    // Resets g_server so a later StartDisplay tries again.
    StopDisplay();
    return "Xvfb did not start";
  }
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (!Xdo({"version"})) {
    StopDisplay();
    return "xdotool is not installed (package xdotool)";
  }
  return {};
}

void StopDisplay() {
  if (g_server <= 0) return;
  ::kill(g_server, SIGTERM);
  int status = 0;
  ::waitpid(g_server, &status, 0);
  g_server = -1;
}

bool Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = Spawn(all);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && Succeeded(status);
}

bool XdoLive(const std::vector<std::string>& args) {
  std::vector<std::string> all{"xdotool"};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = Spawn(all);
  if (pid <= 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) Yield();
  return Succeeded(status);
}

}  // namespace xtest
