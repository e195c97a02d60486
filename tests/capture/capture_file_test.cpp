// The capture file: what the tap writes reads back unit for unit; a file
// that is no sound capture is refused with the reason; the size cap stops
// a capture and says so; a capture left open reads up to its last commit.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "capture/capture_file.h"
#include "capture/capture_info.h"
#include "tests/capture/capture_fixture.h"

namespace {

using qx::capture::CaptureFile;
using qx::capture::Kind;

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t first) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}

void Sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

TEST_F(CaptureFiles, UnitsReadBackWithTheirTimesKindsAndBytes) {
  const std::string path = Write("a.qxcap", {{0.5, true, Bytes(36, 1)}, {0.54, false, Bytes(36, 7)},
                                            {1.25, false, Bytes(72, 3)}});
  std::string error;
  const auto file = CaptureFile::load(path, &error);
  ASSERT_TRUE(file) << error;
  const auto& u = file->units();
  ASSERT_EQ(u.size(), 6u);  // open, tx, rx, rx, close, stop
  EXPECT_EQ(u[0].kind, Kind::Open);
  EXPECT_EQ(u[0].baud, 19200);
  EXPECT_EQ(file->text(u[0]), "virtual sensor");
  EXPECT_EQ(u[1].kind, Kind::Tx);
  EXPECT_EQ(u[1].micros, 500000);
  EXPECT_EQ(std::vector<std::uint8_t>(file->data(u[1]).begin(), file->data(u[1]).end()), Bytes(36, 1));
  EXPECT_EQ(u[2].kind, Kind::Rx);
  EXPECT_NEAR(u[2].micros, 540000, 1);  // the virtual clock counts 2^-20 s ticks
  EXPECT_EQ(u[3].size, 72u);
  EXPECT_EQ(u[4].kind, Kind::Close);
  EXPECT_TRUE(file->cleanEnd());
  EXPECT_NE(file->program(), "x");
  EXPECT_EQ(file->started().size(), 20u);  // 2026-12-14T16:30:00Z
  // Closed, it is one file; reading it leaves nothing beside it.
  for (const char* extra : {"-wal", "-shm"}) EXPECT_FALSE(std::filesystem::exists(path + extra)) << extra;

  const auto s = qx::capture::Summarize(*file);
  EXPECT_EQ(s.sent.at(36), 1u);
  EXPECT_EQ(s.received.at(36), 1u);
  EXPECT_EQ(s.received.at(72), 1u);
  EXPECT_EQ(s.gapCount, 0u);
}

// A flush can throw away more than the input queue holds (what the line
// had received meanwhile too): it is kept whole, in units the reader takes.
TEST_F(CaptureFiles, AFlushOfMoreThanAQueueIsKeptInUnitsTheReaderTakes) {
  std::string error;
  auto writer = qx::capture::CaptureWriter::create(In("flush.qxcap"), {}, &error);
  ASSERT_TRUE(writer) << error;
  const auto frame = Bytes(36, 1);
  writer->onWrite(1, frame.data(), 36, 0);
  const std::vector<std::uint8_t> flushed(10000, 0x42);
  writer->onDiscard(1, flushed.data(), static_cast<int>(flushed.size()), 10);
  writer->close();
  const auto file = CaptureFile::load(In("flush.qxcap"), &error);
  ASSERT_TRUE(file) << error;
  std::vector<std::uint32_t> sizes;
  for (const auto& u : file->units())
    if (u.kind == Kind::Discard) sizes.push_back(u.size);
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{4096, 4096, 1808}));
}

TEST_F(CaptureFiles, QuietStretchesAreCountedAsGaps) {
  const std::string path = Write("gaps.qxcap", {{0.1, true, Bytes(36, 1)}, {0.2, false, Bytes(36, 1)},
                                               {5.2, true, Bytes(36, 1)}, {5.3, false, Bytes(36, 1)},
                                               {8.3, true, Bytes(36, 1)}});
  std::string error;
  const auto file = CaptureFile::load(path, &error);
  ASSERT_TRUE(file) << error;
  const auto s = qx::capture::Summarize(*file);
  ASSERT_EQ(s.gapCount, 2u);
  EXPECT_NEAR(s.longestGaps[0].seconds, 5.0, 1e-5);
  EXPECT_NEAR(s.longestGaps[0].at, 0.2, 1e-5);  // the last unit before it, from the first row
  EXPECT_NEAR(s.longestGaps[1].seconds, 3.0, 1e-5);
}

TEST_F(CaptureFiles, AnExistingFileIsNeverWrittenOver) {
  std::ofstream(In("taken")) << "keep me";
  std::string error;
  EXPECT_FALSE(qx::capture::CaptureWriter::create(In("taken"), {}, &error));
  EXPECT_NE(error.find("exists"), std::string::npos) << error;
  std::ifstream in(In("taken"));
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep me");
}

// Every way a file can fail to be a capture, each refused with its reason.
TEST_F(CaptureFiles, FilesThatAreNoSoundCaptureAreRefusedWithTheReason) {
  const std::string good = Write("good.qxcap", {{0.1, true, Bytes(36, 1)}, {0.2, false, Bytes(36, 9)}});
  const auto copy = [&](const std::string& name) {
    std::filesystem::copy_file(good, In(name));
    return In(name);
  };
  const auto size = std::filesystem::file_size(good);
  struct Case {
    const char* name;
    std::function<std::string()> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"missing", [&] { return In("nothing-here"); }, "cannot open"},
      {"directory", [&] { return dir.string(); }, "is not a file"},
      {"empty", [&] { std::ofstream(In("empty")); return In("empty"); }, "is empty"},
      {"text", [&] { std::ofstream(In("text")) << "time,value\n1,2\n"; return In("text"); }, "not an SQLite database"},
      {"foreign database",
       [&] {
         Sql(In("other.db"), "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
         return In("other.db");
       },
       "another program's SQLite database"},
      {"empty database, as a capture killed while being made leaves it",
       [&] {
         Sql(In("made.qxcap"), "PRAGMA journal_mode=WAL");
         return In("made.qxcap");
       },
       "holds nothing from the line"},
      {"newer format", [&] { const auto p = copy("newer"); Sql(p, "PRAGMA user_version=2"); return p; },
       "format 2"},
      {"other format name",
       [&] { const auto p = copy("named"); Sql(p, "UPDATE meta SET value='x' WHERE key='format'"); return p; },
       "its format is 'x'"},
      {"truncated",
       [&] { const auto p = copy("cut"); std::filesystem::resize_file(p, size / 2); return p; }, "damaged"},
      {"header only",
       [&] { const auto p = copy("head"); std::filesystem::resize_file(p, 100); return p; }, "damaged"},
      {"damaged pages",
       [&] {
         const auto p = copy("scrambled");
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(size / 2));
         for (int i = 0; i < 2048; ++i) f.put(static_cast<char>(0xA5 ^ i));
         return p;
       },
       "damaged"},
      {"time going back",
       [&] { const auto p = copy("back"); Sql(p, "UPDATE line SET t_us = 5 WHERE kind = 'rx'"); return p; },
       "goes back in time"},
      {"unknown kind",
       [&] {
         const auto p = copy("kind");
         Sql(p, "PRAGMA ignore_check_constraints=1; UPDATE line SET kind='xx' WHERE kind='rx'");
         return p;
       },
       "no known kind"},
      {"unit without bytes",
       [&] { const auto p = copy("nobytes"); Sql(p, "UPDATE line SET data=NULL WHERE kind='tx'"); return p; },
       "holds no bytes"},
      {"oversized unit",
       [&] { const auto p = copy("big"); Sql(p, "UPDATE line SET data=zeroblob(5000) WHERE kind='tx'"); return p; },
       "holds no bytes"},
      {"nothing from the line",
       [&] { const auto p = copy("bare"); Sql(p, "DELETE FROM line WHERE kind IN ('tx','rx')"); return p; },
       "holds nothing from the line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    std::string error;
    EXPECT_FALSE(CaptureFile::load(path, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST_F(CaptureFiles, TheSizeCapStopsTheCaptureAndSaysSo) {
  qx::capture::WriterSettings settings;
  settings.sizeCap = 256 * 1024;
  std::string error;
  auto writer = qx::capture::CaptureWriter::create(In("capped.qxcap"), settings, &error);
  ASSERT_TRUE(writer) << error;
  std::vector<std::string> told;
  writer->onStopped([&](const std::string& why) { told.push_back(why); });
  const auto block = Bytes(128, 0);
  for (int i = 0; i < 10000; ++i) {
    Delay(0.001);
    writer->onRead(1, block.data(), static_cast<int>(block.size()), qx::com::tapMicros());
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("reached its size cap of 256 KiB"), std::string::npos) << told[0];
  EXPECT_FALSE(writer->capturing());
  writer->close();
  EXPECT_LE(std::filesystem::file_size(In("capped.qxcap")), settings.sizeCap);
  EXPECT_FALSE(std::filesystem::exists(In("capped.qxcap-wal")));

  const auto file = CaptureFile::load(In("capped.qxcap"), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_FALSE(file->cleanEnd());
  EXPECT_NE(file->stopText().find("size cap"), std::string::npos);
  EXPECT_GT(file->units().size(), 1000u) << "most of the cap is used";
}

// A capture whose program ends without closing it (as a killed one) holds
// every unit committed: the batches are committed every 100 ms of the clock,
// also when the line is quiet.
TEST_F(CaptureFiles, AnUnclosedCaptureReadsUpToItsLastCommit) {
  std::string error;
  auto writer = qx::capture::CaptureWriter::create(In("open.qxcap"), {}, &error);
  ASSERT_TRUE(writer) << error;
  const auto frame = Bytes(36, 0);
  for (int i = 0; i < 50; ++i) {
    qx::clock::runUntil(0.01 * (i + 1));
    writer->onWrite(1, frame.data(), 36, qx::com::tapMicros());
  }
  qx::clock::runUntil(1.0);  // a quiet line: the clock source commits the rest
  // A second connection reads what a killed program would have left.
  const auto file = CaptureFile::load(In("open.qxcap"), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->units().size(), 50u);
  EXPECT_FALSE(file->cleanEnd());
  EXPECT_EQ(file->stopText(), "");
  writer->close();
}

// A program killed in the middle of a transaction in rollback-journal mode
// (as when a capture switches into or out of WAL mode) leaves a hot journal
// that must be undone before the file can be read; the reader lets SQLite
// undo it and reads the capture as it was.
TEST_F(CaptureFiles, ACaptureLeftWithAHotJournalReadsAsItWas) {
  const std::string path = Write("hot.qxcap", {{0.1, true, Bytes(36, 1)}, {0.2, false, Bytes(36, 9)}});
  std::string error;
  const auto before = CaptureFile::load(path, &error);
  ASSERT_TRUE(before) << error;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A tiny page cache spills the transaction into the file before its
    // end; then the process ends as if killed, with nothing closed.
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) ::_exit(1);
    sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; DELETE FROM line;", nullptr, nullptr, nullptr);
    for (int i = 0; i < 200; ++i)
      sqlite3_exec(db, "INSERT INTO line(t_us, port, kind, data) VALUES(1, 1, 'rx', zeroblob(4000))", nullptr,
                   nullptr, nullptr);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(std::filesystem::exists(path + "-journal"));
  const auto after = CaptureFile::load(path, &error);
  ASSERT_TRUE(after) << error;
  ASSERT_EQ(after->units().size(), before->units().size());
  for (std::size_t i = 0; i < before->units().size(); ++i) {
    EXPECT_EQ(after->units()[i].kind, before->units()[i].kind) << i;
    EXPECT_EQ(after->units()[i].size, before->units()[i].size) << i;
  }
  EXPECT_TRUE(after->cleanEnd());
}

}  // namespace
