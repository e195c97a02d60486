/*
 * Kills and Seed read the run's shape from the environment. Start and KillAfter run one program to
 * its kill. KillTest::SetUp must come before StartSensor and Env, since both build on its folder
 * and link. TearDown stops the sensor before it removes that folder.
 */
#include "tests/kill/kill_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace qx::kill {

int Kills() {
  const char* text = std::getenv("QX_KILLS");
  // A count that atoi cannot read gives 0, clamped to 1, so QX_KILLS=abc runs one kill.
  return text ? std::max(1, std::atoi(text)) : 3;
}

unsigned Seed() {
  const char* text = std::getenv("QX_KILL_SEED");
  // Same seed, same seeded moments: a failing kill can be replayed.
  return text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 1u;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string WholeLines(std::string bytes) {
  const std::size_t end = bytes.rfind('\n');
  // "a\nb" becomes "a\n", and bytes with no line end become empty, so a line cut by the kill is
  // never read.
  bytes.resize(end == std::string::npos ? 0 : end + 1);
  return bytes;
}

pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out,
            const fs::path& err) {
  std::vector<char*> args, vars;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env) vars.push_back(const_cast<char*>(e.c_str()));
  // execve needs both arrays closed by a null pointer.
  args.push_back(nullptr);
  vars.push_back(nullptr);
  // Emptied here, not in the child: a child killed before it ran at all
  // must not leave the last run's output to be read as its own.
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (o < 0 || e < 0) {
    if (o >= 0) ::close(o);
    if (e >= 0) ::close(e);
    // No child is started, and -1 fails the callers' ASSERT_GT.
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // dup2's copies do not inherit O_CLOEXEC, so only descriptors 1 and 2 survive exec. A failed
    // redirect or exec exits 127, which KillAfter then finds as already ended.
    if (::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
    ::execve(args[0], args.data(), vars.data());
    ::_exit(127);
  }
  ::close(o);
  ::close(e);
  return pid;
}

bool KillAfter(pid_t pid, double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  int status = 0;
  // A child that already ended is reaped here and counts as not killed.
  if (::waitpid(pid, &status, WNOHANG) == pid) return false;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return true;
}

void KillTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "qx-kill-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable buffer.
  dir = ::mkdtemp(pattern.data());
  link = (dir / "tty").string();
  random.seed(Seed());
}

void KillTest::TearDown() {
  sensor.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void KillTest::StartSensor(const std::vector<std::string>& more) {
  SensorOptions options;
  options.seconds = 7200;
  options.more = more;
  ASSERT_TRUE(sensor.Start(link, options));
  ASSERT_TRUE(sensor.WaitForLink(true)) << "the sensor's link did not appear";
}

std::vector<std::string> KillTest::Env(const fs::path& tmp) const {
  const std::string home = (dir / "home").string();
  fs::create_directories(home);
  // PATH is set only to fixed system folders.
  return {"HOME=" + home, "PATH=/usr/bin:/bin", "TMPDIR=" + tmp.string()};
}

}  // namespace qx::kill
