// Crash safety proven by killing: the program is SIGKILLed at seeded random
// moments while it records, writes a parameter file (`get --to`) and
// replaces the settings and parameter files, and what it left is checked:
//
//   record     every line the program had printed as recorded is in the
//              file, and the file holds no half-written line
//   get --to   the parameter file is the old one or the new one, byte for byte
//   writers    the parameter and settings files are the last version the
//              writer reported or the one it was writing, never a mix
//
// QX_KILLS sets the kills per kind (default 3, the nightly run 200:
// scripts/kill_test.sh) and QX_KILL_SEED the seed (default 1).  Each kind
// prints its counts.
//
// Another file kind joins as one more test of the same shape: start what
// writes it (Start), KillAfter a seeded moment, then check the file against
// what the program had reported (standard output) with the file's parser
// over bytes.  The capture file and the publish spool are meant to come in
// this way: everything acknowledged as written opens and is there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "recorder/record_reader.h"
#include "tests/kill/versions.h"
#include "tests/support/child_process.h"
#include "tests/support/sensor_process.h"

namespace fs = std::filesystem;

namespace {

int Kills() {
  const char* text = std::getenv("QX_KILLS");
  return text ? std::max(1, std::atoi(text)) : 3;
}

unsigned Seed() {
  const char* text = std::getenv("QX_KILL_SEED");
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

std::string Latin1ToUtf8(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text.push_back(c);
    } else {
      text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return text;
}

// Starts argv with exactly `env`, its standard output into `out` and its
// standard error into `err`.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& out,
            const fs::path& err) {
  std::vector<char*> args, vars;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const auto& e : env) vars.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  vars.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
    ::execve(args[0], args.data(), vars.data());
    ::_exit(127);
  }
  return pid;
}

// Sleeps `seconds`, then SIGKILLs the child and reaps it; true when the kill
// found it still running.
bool KillAfter(pid_t pid, double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) == pid) return false;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return true;
}

// Temporary files the INI writer left behind (killed between creating and
// renaming one); removed, and counted.
int RemoveStrayTemps(const fs::path& dir) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("ini$$", 0) == 0) {
      fs::remove(entry.path());
      ++count;
    }
  return count;
}

class Kill : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-kill-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    link = (dir / "tty").string();
    random.seed(Seed());
  }
  void TearDown() override {
    sensor.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void StartSensor() {
    SensorOptions options;
    options.seconds = 7200;
    ASSERT_TRUE(sensor.Start(link, options));
    ASSERT_TRUE(sensor.WaitForLink(true)) << "the sensor's link did not appear";
  }
  std::vector<std::string> Env(const fs::path& tmp) const {
    const std::string home = (dir / "home").string();
    fs::create_directories(home);
    return {"HOME=" + home, "PATH=/usr/bin:/bin", "TMPDIR=" + tmp.string()};
  }
  double Uniform(double least, double most) { return std::uniform_real_distribution<double>(least, most)(random); }

  fs::path dir;
  std::string link;
  SensorProcess sensor;
  std::mt19937 random;
};

// The recording goes to a temporary file whose lines the program copies to
// standard output as they are written: what it printed, it reported as
// recorded.
TEST_F(Kill, RecordKeepsEveryReportedLineWhole) {
  StartSensor();
  int killed = 0, files = 0, reportedLines = 0, fileLines = 0;
  for (int k = 0; k < Kills(); ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    const fs::path run = dir / ("record-" + std::to_string(k));
    fs::create_directories(run);
    const pid_t pid = Start({QX_PRODUCT, "--port", link, "record", "--samples", "40", "--interval", "0.1"},
                            Env(run), run / "out.txt", run / "err.txt");
    ASSERT_GT(pid, 0);
    killed += KillAfter(pid, Uniform(0.2, 4.5));
    std::string printed = ReadBytes(run / "out.txt");
    printed.resize(printed.rfind('\n') == std::string::npos ? 0 : printed.rfind('\n') + 1);
    // The first seven lines printed are the header.
    reportedLines += std::max(0, static_cast<int>(std::count(printed.begin(), printed.end(), '\n')) - 7);
    std::string file;
    for (const auto& entry : fs::directory_iterator(run))
      if (entry.is_directory() && fs::exists(entry.path() / "RECORD.DAT")) file = ReadBytes(entry.path() / "RECORD.DAT");
    // Everything printed is the file's beginning (the file is Latin-1, the copy UTF-8).
    EXPECT_EQ(Latin1ToUtf8(file).compare(0, printed.size(), printed), 0) << "printed:\n" << printed;
    if (file.empty()) continue;
    ++files;
    EXPECT_EQ(file.back(), '\n') << "the file ends inside a line";
    RecordHeader header{};
    std::vector<RecordSample> samples;
    const RecordReadResult read = ParseRecord(file, &header, &samples);
    EXPECT_TRUE(read.accepted) << read.message;
    EXPECT_EQ(read.damagedLines, 0u) << read.message;
    fileLines += static_cast<int>(samples.size());
  }
  std::printf("record: %d kills (%d while running), %d files checked, %d data lines printed, %d in the files, "
              "none lost or torn\n",
              Kills(), killed, files, reportedLines, fileLines);
}

// `get eeprom --to FILE --force` over an older parameter file.
TEST_F(Kill, GetLeavesTheOldOrTheNewParameterFile) {
  StartSensor();
  const fs::path reference = dir / "reference.ini";
  const auto began = std::chrono::steady_clock::now();
  const ChildResult full = RunChild({QX_PRODUCT, "--port", link, "get", "eeprom", "--to", reference.string()}, Env(dir));
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  ASSERT_EQ(full.exitCode, 0) << full.err;
  const std::string fresh = ReadBytes(reference);
  const std::string old = qx::kill::ParameterBytes(0);
  ASSERT_NE(fresh, old);

  const fs::path target = dir / "station.ini";
  int killed = 0, oldKept = 0, newFound = 0, strays = 0;
  for (int k = 0; k < Kills(); ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    WriteBytes(target, old);
    const pid_t pid = Start({QX_PRODUCT, "--port", link, "get", "eeprom", "--to", target.string(), "--force"},
                            Env(dir), dir / "out.txt", dir / "err.txt");
    ASSERT_GT(pid, 0);
    // The file is written at the end of a run, whose length varies with the
    // machine's load: moments around it.
    killed += KillAfter(pid, Uniform(0.5 * took, 1.6 * took));
    const std::string now = ReadBytes(target);
    EXPECT_TRUE(now == old || now == fresh) << "a mixed parameter file:\n" << now;
    oldKept += now == old;
    newFound += now == fresh;
    strays += RemoveStrayTemps(dir);
  }
  std::printf("get --to: %d kills (%d while running, a run takes %.2f s), %d files checked: %d old, %d new, "
              "%d stray temporary files\n", Kills(), killed, took, Kills(), oldKept, newFound, strays);
}

// The writers themselves, back to back, so most kills land inside a write.
TEST_F(Kill, ReplacedFilesAreOneVersionOrTheNext) {
  for (const std::string kind : {"parameter", "settings"}) {
    SCOPED_TRACE(kind);
    const auto bytes = [&kind](int v) {
      return kind == "parameter" ? qx::kill::ParameterBytes(v) : qx::kill::SettingsBytes(v);
    };
    const fs::path target = dir / (kind + ".ini");
    int writes = 0, strays = 0, lastKept = 0, nextFound = 0;
    for (int k = 0; k < Kills(); ++k) {
      SCOPED_TRACE("kill " + std::to_string(k));
      WriteBytes(target, bytes(0));
      const pid_t pid = Start({QX_KILL_WRITER, kind, target.string()}, {}, dir / "out.txt", dir / "err.txt");
      ASSERT_GT(pid, 0);
      EXPECT_TRUE(KillAfter(pid, Uniform(0.02, 0.3))) << ReadBytes(dir / "err.txt");
      const std::string reported = ReadBytes(dir / "out.txt");
      writes += static_cast<int>(reported.size());
      const int last = reported.empty() ? 0 : reported.back() - '0';
      const std::string now = ReadBytes(target);
      const bool isLast = now == bytes(last);
      const bool isNext = now == bytes((last + 1) % qx::kill::kVersions);
      EXPECT_TRUE(isLast || isNext) << "after version " << last << " the file holds:\n" << now;
      lastKept += isLast;
      nextFound += isNext;
      strays += RemoveStrayTemps(dir);
    }
    std::printf("%s file: %d kills, %d writes reported, %d files checked: %d the last reported version, "
                "%d the one being written, %d stray temporary files\n",
                kind.c_str(), Kills(), writes, Kills(), lastKept, nextFound, strays);
  }
}

}  // namespace
