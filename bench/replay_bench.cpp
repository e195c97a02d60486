// Replay of a long capture as fast as possible, through the program's own
// RUN loop: a capture of the handshake and a few seconds of RUN is made
// against the in-process virtual sensor at 115200 baud (virtual clock), its
// RUN exchanges are repeated at their pace until the capture spans HOURS
// (default 1), and the program, started headless on the real clock with
// that capture behind COM 1 at speed "max", runs RUN until the capture is
// used up.  Prints the capture's size, the time to load it and the time
// the replay took, and checks that every recorded sample came through.
//
//   qx-replay-bench [HOURS]
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "capture/capture_file.h"
#include "capture/capture_writer.h"
#include "capture/replay.h"
#include "com232/link.h"
#include "com232/sensor_context.h"
#include "display/display_state.h"
#include "display/run.h"
#include "display/statistics_strip.h"
#include "platform/clock.h"
#include "platform/com_backend.h"
#include "platform/files.h"
#include "platform/line_tap.h"
#include "platform/qt/toolkit/toolkit.h"
#include "platform/rs232.h"
#include "platform/ui_automation.h"
#include "session/link_setup.h"
#include "shell/session_state.h"
#include "sim/core/config.h"
#include "sim/port/virtual_port.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPort = 1;
constexpr int kBaudCode = 4;  // 115200
constexpr double kRecordedRun = 5.0;  // seconds of real RUN in the seed capture

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool Connect() {
  Sensor().rs232port = kPort;
  Sensor().rs232baudrate = kBaudCode;
  if (InitRS232(kPort, kBaudCode) != 0) return false;
  InitRS232DataExchange(kPort);
  return LastLinkOutcome() == LinkOutcome::Connected;
}

// The handshake and kRecordedRun seconds of RUN, on the virtual clock.
bool RecordSeed(const std::string& path) {
  qx::clock::useVirtualTime(true);
  auto config = *qxsim::Config::forModel("QX-25");
  config.baudCode = kBaudCode;
  config.motion = qxsim::swapMotion(config.model);
  qxsim::attachVirtualSensor(kPort, config);
  std::string error;
  auto writer = qx::capture::CaptureWriter::create(path, {std::uint64_t{4} << 30, 0.1, 1000, "qx-replay-bench"}, &error);
  if (!writer) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  qx::com::setLineTap(kPort, writer);
  if (!Connect()) return false;
  qx::clock::post(Timer() + kRecordedRun, [] { Session().stop_flag = 1; });
  PushRUN();
  CloseCom(kPort);
  qx::com::setLineTap(kPort, nullptr);
  writer->close();
  qx::com::clearBackendFactories();
  return true;
}

// Repeats the last RUN exchange's request and reply at the recorded RUN
// pace until the capture spans `hours`; returns the samples it then holds.
long Stretch(const std::string& path, double hours) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return -1;
  auto scalar = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    const std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return v;
  };
  // The RUN request is the most frequent one; its samples and pace.
  sqlite3_exec(db,
               "CREATE TEMP TABLE ask AS SELECT data FROM line WHERE kind='tx' GROUP BY data ORDER BY count(*) DESC LIMIT 1;"
               "CREATE TEMP TABLE pair AS SELECT a.id AS tx, a.t_us AS t, b.data AS reply FROM line a JOIN line b ON b.id = a.id + 1"
               " WHERE a.kind='tx' AND b.kind='rx' AND a.data = (SELECT data FROM ask);",
               nullptr, nullptr, nullptr);
  const std::int64_t pairs = scalar("SELECT count(*) FROM pair");
  const std::int64_t first = scalar("SELECT min(t) FROM pair"), last = scalar("SELECT max(t) FROM pair");
  const std::int64_t reply = scalar("SELECT min(b.t_us - a.t_us) FROM line a JOIN line b ON b.id = a.id + 1"
                                    " WHERE a.id IN (SELECT tx FROM pair)");
  if (pairs < 10 || reply <= 0) return -1;
  const std::int64_t pace = (last - first) / (pairs - 1);
  const std::int64_t answer = std::min(reply, pace);  // the next request follows the reply
  const std::int64_t end = first + static_cast<std::int64_t>(hours * 3600e6);
  // The end of the seed (the close and stop rows) moves behind the copies.
  sqlite3_exec(db, "CREATE TEMP TABLE tail AS SELECT * FROM line WHERE id > (SELECT max(tx) + 1 FROM pair);"
                   "DELETE FROM line WHERE id > (SELECT max(tx) + 1 FROM pair); BEGIN;",
               nullptr, nullptr, nullptr);
  // The recorded replies, used again in turn.
  std::vector<std::string> replies;
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT reply FROM pair ORDER BY tx", -1, &sel, nullptr);
  while (sqlite3_step(sel) == SQLITE_ROW)
    replies.emplace_back(static_cast<const char*>(sqlite3_column_blob(sel, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(sel, 0)));
  sqlite3_finalize(sel);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO line(t_us, port, kind, data) VALUES(?1, 1, 'tx', (SELECT data FROM ask)),"
                     " (?2, 1, 'rx', ?3)",
                     -1, &ins, nullptr);
  long samples = static_cast<long>(pairs);
  const std::int64_t from = std::max(last + pace, scalar("SELECT max(t_us) FROM line") + 1);
  for (std::int64_t t = from; t < end; t += pace, ++samples) {
    sqlite3_reset(ins);
    sqlite3_bind_int64(ins, 1, t);
    sqlite3_bind_int64(ins, 2, t + answer);
    const std::string& r = replies[static_cast<std::size_t>(samples % pairs)];
    sqlite3_bind_blob(ins, 3, r.data(), static_cast<int>(r.size()), SQLITE_STATIC);
    if (sqlite3_step(ins) != SQLITE_DONE) return -1;
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT; INSERT INTO line(t_us, port, kind, baud, data, label, text)"
                   " SELECT (SELECT max(t_us) FROM line), port, kind, baud, data, label, text FROM tail ORDER BY id;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return samples;
}

// The tap's own cost: microseconds per unit written into a capture, RUN's
// 36-byte units, committed as the program commits them.
double TapMicrosPerUnit(const std::string& path) {
  qx::clock::useVirtualTime(false);
  std::string error;
  auto writer = qx::capture::CaptureWriter::create(path, {}, &error);
  if (!writer) return -1;
  const std::string frame(36, '\x55');
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
  constexpr int kUnits = 200000;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kUnits; ++i) {
    if (i % 2) writer->onRead(kPort, bytes, 36, qx::com::tapMicros());
    else writer->onWrite(kPort, bytes, 36, qx::com::tapMicros());
  }
  writer->close();
  return Seconds(t0) * 1e6 / kUnits;
}

}  // namespace

int main(int argc, char** argv) {
  const double hours = argc > 1 ? std::atof(argv[1]) : 1.0;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path dir = fs::temp_directory_path() / ("qx-replay-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "hour.qxcap").string();
  qx::ui::initToolkit(argc, argv);
  qx::ui::setUnattended(true);
  const double perUnit = TapMicrosPerUnit((dir / "tap.qxcap").string());
  // RUN at 115200 baud: two units per sample of 2 x 36 bytes at 10 bits a byte.
  std::printf("tap: %.2f us per unit written, %.3f %% of RUN's line time at 115200 baud\n", perUnit,
              100.0 * 2 * perUnit * 1e-6 / (72 * 10 / 115200.0));
  int code = 1;
  if (AppStartHeadless() == 0 && RecordSeed(path)) {
    const long samples = Stretch(path, hours);
    const auto t0 = std::chrono::steady_clock::now();
    std::string error;
    auto file = qx::capture::CaptureFile::load(path, &error);
    const double load = Seconds(t0);
    if (samples > 0 && file) {
      auto replay = std::make_shared<qx::capture::Replay>(file, 0.0);
      replay->onMiss([](const std::string& what) { std::fprintf(stderr, "qx-replay-bench: %s\n", what.c_str()); });
      qx::capture::attachReplay(kPort, replay);
      InitVars();  // the program as it starts: its requests carry its start-up values
      qx::clock::useVirtualTime(false);
      const auto t1 = std::chrono::steady_clock::now();
      const bool connected = Connect();
      PushRUN();  // ends with the program's time-out when the capture is used up
      const double run = Seconds(t1);
      const double seen = Displays().runStatistics.count;
      std::printf("capture: %.2f h of RUN at 115200 baud, %ld samples, %zu units, %.1f MB\n", hours, samples,
                  file->units().size(), static_cast<double>(fs::file_size(path)) / 1e6);
      std::printf("load: %.2f s; replay through the program's RUN loop (speed max): %.2f s"
                  " (of which the closing time-out 1.5 s); samples shown %.0f\n",
                  load, run, seen);
      // The handshake may ask the same as RUN once; that sample is not RUN's.
      code = connected && seen >= static_cast<double>(samples - 1) ? 0 : 1;
      if (!connected) std::fprintf(stderr, "qx-replay-bench: the handshake on the capture failed (%d)\n", static_cast<int>(LastLinkOutcome()));
      else if (code) std::fprintf(stderr, "qx-replay-bench: not every sample came through\n");
    } else {
      std::fprintf(stderr, "qx-replay-bench: %s\n", error.c_str());
    }
    CloseCom(kPort);
  }
  AppFinish();
  std::error_code ec;
  fs::remove_all(dir, ec);
  qx::ui::shutDownToolkit();
  return code;
}
