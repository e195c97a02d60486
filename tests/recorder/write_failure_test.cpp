// A record file that cannot be written ends the recording with a clear
// report; the lines written before stay in the file, whole, and the counter
// shows only what the file holds.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "shell/session_state.h"
#include "tests/recorder/recorder_fixture.h"

namespace fs = std::filesystem;

namespace {

// Files of this process may grow no further than `bytes` (as on a full
// disk); the old limit comes back at the end of the test.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  void limit(std::uintmax_t bytes) {
    rlimit lim = saved_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = SIG_DFL;
};

struct Place {
  fs::path record;  // the record file chosen
  fs::path kept;    // where its lines end up
};

struct FailureCase {
  const char* name;
  // Prepares the place of the record file under the program's directory.
  std::function<Place(const fs::path& dir)> prepare;
  // Breaks it after two samples have been written.
  std::function<void(const Place&, FileSizeLimit&)> breakIt;
  int counted;    // samples counted, and data lines in `kept` if it is there
  bool fileKept;  // false: no file at `kept` (removed, or never made)
  int polls;      // recorder requests sent
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class WriteFailure : public Recorder, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailure, EndsTheRecordingAndKeepsWhatWasWritten) {
  const FailureCase& c = GetParam();
  FileSizeLimit sizeLimit;
  Boot();
  const Place place = c.prepare(dir());
  At(1.0, "answer file " + place.record.string());
  Press(1.0, "rec", REC_FILEBTN);
  Set(1.2, "rec", REC_SAMPLES, "10");
  Start(1.4);  // polls at about 2.45, 3.45, 4.45
  if (c.breakIt) AtTime(4.0, [&] { c.breakIt(place, sizeLimit); });
  RunUntil(6.0);

  EXPECT_EQ(Session().stop_flag, 4);
  EXPECT_EQ(StateText(), "DATA-REC. ERROR - FILE WRITE!");
  EXPECT_EQ(StateBackground(), 0xFF0000);
  EXPECT_EQ(Status(), "Data-Recorder error - record file write failed!");
  EXPECT_EQ(static_cast<int>(Frames(18).size()), c.polls) << "ends at the failed write";
  EXPECT_EQ(Counter(), c.counted);
  if (!c.fileKept) {
    EXPECT_FALSE(fs::exists(place.kept)) << "no new file started half-way";
  } else {
    const std::string bytes = BytesOf(place.kept.string());
    EXPECT_EQ(LinesOf(place.kept.string()).size(), kHeaderLines + c.counted);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "no torn line at the end";
  }
  EXPECT_FALSE(Dimmed(Session().pPA, MAIN_RUN));
  EXPECT_FALSE(Dimmed(Session().pRec, REC_START));
}

Place InDirectory(const fs::path& dir) { return {dir / "RUN1.DAT", dir / "RUN1.DAT"}; }

INSTANTIATE_TEST_SUITE_P(
    Recorder, WriteFailure,
    ::testing::Values(
        FailureCase{"DiskFillsUpMidLine", InDirectory,
                    [](const Place& p, FileSizeLimit& limit) {
                      // Room for a few bytes of the next line, not all of it.
                      limit.limit(fs::file_size(p.record) + 4);
                    },
                    2, true, 3},
        FailureCase{"PlaceBecomesAFullDevice",
                    [](const fs::path& dir) {
                      // The record file's directory is a link that is moved
                      // to a place where that name is a full device.
                      fs::create_directory(dir / "disk");
                      fs::create_directory(dir / "full");
                      fs::create_symlink("/dev/full", dir / "full" / "RUN1.DAT");
                      fs::create_directory_symlink(dir / "disk", dir / "media");
                      return Place{dir / "media" / "RUN1.DAT", dir / "disk" / "RUN1.DAT"};
                    },
                    [](const Place& p, FileSizeLimit&) {
                      const fs::path media = p.record.parent_path();
                      fs::remove(media);
                      fs::create_directory_symlink(media.parent_path() / "full", media);
                    },
                    2, true, 3},
        FailureCase{"FileRemoved", InDirectory,
                    [](const Place& p, FileSizeLimit&) { fs::remove(p.record); }, 2, false, 3},
        FailureCase{"DirectoryMissingAtStart",
                    [](const fs::path& dir) {
                      return Place{dir / "gone" / "RUN1.DAT", dir / "gone" / "RUN1.DAT"};
                    },
                    nullptr, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
