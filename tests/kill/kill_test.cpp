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
// The publish spool and the capture file have kinds of their own
// (publish_kill_test.cpp, capture_kill_test.cpp); kill_harness.h has what
// they share.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "recorder/record_reader.h"
#include "tests/kill/kill_harness.h"
#include "tests/kill/versions.h"
#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace qx::kill {
namespace {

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

using Kill = KillTest;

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
    const std::string printed = WholeLines(ReadBytes(run / "out.txt"));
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
  const std::string old = ParameterBytes(0);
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
      return kind == "parameter" ? ParameterBytes(v) : SettingsBytes(v);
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
      const bool isNext = now == bytes((last + 1) % kVersions);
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
}  // namespace qx::kill
