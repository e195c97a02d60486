// The download of the linearisation table: the frames on the line, what the
// sensor stores, the progress display, and the end with and without replies
// missing.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "com232/hardware.h"
#include "com232/sensor_context.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "sim/core/xflash.h"
#include "tests/xflash/xflash_fixture.h"

namespace {

constexpr double kPress = 1.5;
// A write frame and its reply cross the line (72 bytes at 19200 baud)
// before the next frame can arrive.
constexpr double kFrameAndReply = 72 * 10 / 19200.0;
constexpr int kGreen = 0x00FF00;
constexpr int kGrey = 0xA0A0A0;
constexpr int kRed = 0xFF0000;
const std::string kSuccess = "X-FLASH Data successfully written!";

std::vector<std::uint8_t> Bytes(const qxsim::ReceivedFrame& f, std::size_t from, std::size_t to) {
  return {f.raw.begin() + static_cast<long>(from), f.raw.begin() + static_cast<long>(to)};
}

std::vector<std::uint8_t> Fillers(std::size_t words) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < words; ++i) out.insert(out.end(), {0x00, 0xAA});
  return out;
}

std::vector<std::string> Subsequence(const std::vector<std::string>& trail, const std::string& first) {
  auto it = std::find(trail.begin(), trail.end(), first);
  return {it, trail.end()};
}

struct TableCase {
  const char* name;
  std::uint16_t hwtype;  // 0: the QX-25's own
  std::size_t words;
  std::uint16_t lastPage;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class XFlashDownload : public XFlashScenario, public ::testing::WithParamInterface<TableCase> {};

TEST_P(XFlashDownload, SendsTheTableFrameByFrameAndEndsWithTheCompletionDisplay) {
  const TableCase& c = GetParam();
  if (c.hwtype) config.model.hwtype = c.hwtype;
  config.model.subPixels = 3000;  // the grey bar's end, apart from the axis end 4096
  Boot();
  Unlock(1.0);
  const auto path = TableFile(2048);  // the 1024-word table takes the first half
  PressWrite(kPress, path);
  auto trail = StatusTrail(kPress, 14.0);
  // WRITE cannot be pressed again while the download runs.
  AtTime(kPress + 2.0, [this] { EXPECT_FALSE(Visible(Session().pCalib, CALIB_XF_WRITE)); });
  RunUntil(14.0);

  // One clear frame: command 101, argument 0, fifteen fillers.
  const auto clear = Frames(101);
  ASSERT_EQ(clear.size(), 1u);
  EXPECT_EQ(Bytes(clear[0], 0, 6), (std::vector<std::uint8_t>{0x00, 0x55, 0x00, 101, 0x00, 0x00}));
  EXPECT_EQ(Bytes(clear[0], 6, 36), Fillers(15));

  // Pages 2.., starts 0..248, each frame only after the reply to the one before.
  const auto writes = Frames(102);
  ASSERT_EQ(writes.size(), c.words / 8);
  for (std::size_t k = 0; k < writes.size(); ++k) {
    const auto& f = writes[k];
    const std::uint16_t page = static_cast<std::uint16_t>(2 + k / 32);
    const std::uint16_t start = static_cast<std::uint16_t>(k % 32 * 8);
    EXPECT_EQ(Bytes(f, 0, 4), (std::vector<std::uint8_t>{0x00, 0x55, 0x00, 102})) << k;
    EXPECT_EQ(f.argument, start) << k;
    EXPECT_EQ(f.payload[0], page) << k;
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(f.payload[1 + i], Entry(FileValue(k * 8 + i))) << k;
    EXPECT_EQ(Bytes(f, 24, 36), Fillers(6)) << "fillers of frame " << k;
    const double previous = k == 0 ? clear[0].time : writes[k - 1].time;
    EXPECT_GE(f.time - previous, kFrameAndReply) << k;
  }
  // 0 is sent as 0x7FFF, 32769 as 0.
  EXPECT_EQ(Bytes(writes[0], 8, 12), (std::vector<std::uint8_t>{0x7F, 0xFF, 0x00, 0x00}));

  // The sensor holds the table.
  const auto& flash = sensor().memory().flash();
  for (std::size_t i = 0; i < c.words; ++i)
    ASSERT_EQ(flash.word(2 + i / 256, i % 256), Entry(FileValue(i))) << i;
  EXPECT_EQ(flash.word(c.lastPage + 1, 0), qxsim::XFlash::kErased);

  // Clearing, each page in turn, then the completion.
  std::vector<std::string> expected{"clearing X-FLASH...", "X-FLASH-cleared!"};
  for (int p = 2; p <= c.lastPage; ++p) expected.push_back("X-FLASH-write OK: PAGE" + std::to_string(p) + " ...");
  expected.push_back(kSuccess);
  EXPECT_EQ(Subsequence(*trail, "clearing X-FLASH..."), expected);

  // A green bar per frame up to its table index, the grey bar on the last echo.
  const auto bar = Bar();
  EXPECT_TRUE(bar.xManual);
  EXPECT_DOUBLE_EQ(bar.xMin, 1.0);
  EXPECT_DOUBLE_EQ(bar.xMax, Sensor().ccdvirtpixel);
  ASSERT_EQ(bar.plots.size(), writes.size());
  for (std::size_t k = 0; k + 1 < bar.plots.size(); ++k) {
    EXPECT_EQ(bar.plots[k].fillColor, kGreen) << k;
    EXPECT_EQ(bar.plots[k].x, (std::vector<double>{1.0, k * 8.0})) << k;
  }
  const auto& done = bar.plots.back();
  EXPECT_EQ(done.kind, "rect");
  EXPECT_EQ(done.color, kGrey);
  EXPECT_EQ(done.fillColor, kGrey);
  EXPECT_EQ(done.x, (std::vector<double>{1.0, 3000.0}));
  EXPECT_EQ(done.y, (std::vector<double>{0.0, 1.0}));

  EXPECT_EQ(Number(Session().pPA, MAIN_ANA_MAX), c.words - 8);
  EXPECT_EQ(Status(), kSuccess);
  ExpectServiceClosed();
  const auto dialogs = Popups("file");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "M-OPT-PV-Series-Linearisation-File");
  EXPECT_EQ(dialogs[0].text, "XF-LINEAR.DAT");
  EXPECT_TRUE(Popups("message").empty());
}

INSTANTIATE_TEST_SUITE_P(Tables, XFlashDownload,
                         ::testing::Values(TableCase{"Words2048", 0, 2048, 9},
                                           TableCase{"Words1024", 400, 1024, 5}),
                         [](const auto& info) { return info.param.name; });

// ---- Replies missing ----------------------------------------------------------

struct MissingCase {
  const char* name;
  std::vector<qxsim::Fault> faults;
  std::vector<std::size_t> missed;  // table indexes of the frames without reply
  std::string text;
  std::vector<std::pair<double, double>> marks;  // red marks, x from and to
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

qxsim::Fault MissingWrite(std::uint16_t page, std::uint16_t start) {
  qxsim::Fault f = qxsim::makeFault(qxsim::FaultKind::MissingWrite);
  f.amount = page * 256 + start;
  return f;
}
const qxsim::Fault kNoClearReply = qxsim::makeFault(qxsim::FaultKind::NoAnswer, 101);

class XFlashMissingReplies : public XFlashScenario,
                             public ::testing::WithParamInterface<MissingCase> {};

TEST_P(XFlashMissingReplies, GoOnAndEndWithAFailureInsteadOfSuccess) {
  const MissingCase& c = GetParam();
  Boot();
  for (const auto& f : c.faults) sensor().setFault(f);
  Unlock(1.0);
  PressWrite(kPress, TableFile(2048));
  auto trail = StatusTrail(kPress, 20.0);
  RunUntil(20.0);

  // Every frame went out; a missing reply cost one time-out.
  const auto writes = Frames(102);
  ASSERT_EQ(writes.size(), 256u);
  for (std::size_t index : c.missed) {
    const std::size_t k = index / 8;
    if (k + 1 < writes.size()) {
      EXPECT_GT(writes[k + 1].time - writes[k].time, 1.5) << index;
    }
    EXPECT_EQ(sensor().memory().flash().word(2 + index / 256, index % 256), qxsim::XFlash::kErased);
  }
  if (!c.missed.empty()) {
    // The time-out was shown, and the download went on after it.
    const auto fromTimeout = Subsequence(*trail, "Timeout-RS-232...");
    ASSERT_FALSE(fromTimeout.empty());
    EXPECT_NE(std::find_if(fromTimeout.begin(), fromTimeout.end(),
                           [](const std::string& s) { return s.rfind("X-FLASH-write OK", 0) == 0; }),
              fromTimeout.end());
  }
  EXPECT_EQ(std::find(trail->begin(), trail->end(), kSuccess), trail->end());
  EXPECT_EQ(Status(), c.text);

  // No grey bar; red marks where the replies are missing.
  std::vector<std::pair<double, double>> marks;
  for (const auto& p : Bar().plots) {
    EXPECT_NE(p.fillColor, kGrey);
    if (p.fillColor == kRed) marks.emplace_back(p.x[0], p.x[1]);
  }
  EXPECT_EQ(marks, c.marks);

  const auto messages = Popups("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "X-FLASH write failed");
  EXPECT_EQ(messages[0].text.rfind(c.text, 0), 0u) << messages[0].text;
  ExpectServiceClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XFlashMissingReplies,
    ::testing::Values(
        MissingCase{"OneFrameMidway", {MissingWrite(3, 128)}, {384},
                    "X-FLASH write failed: 1 of 256 frames unanswered!", {{384, 392}}},
        MissingCase{"NeighboursAndTheLastFrame",
                    {MissingWrite(4, 0), MissingWrite(4, 8), MissingWrite(9, 248)}, {512, 520, 2040},
                    "X-FLASH write failed: 3 of 256 frames unanswered!", {{512, 528}, {2040, 2048}}},
        MissingCase{"TheClearFrame", {kNoClearReply}, {},
                    "X-FLASH write failed: the clear frame went unanswered!", {}},
        MissingCase{"TheClearFrameAndOneMore", {kNoClearReply, MissingWrite(2, 0)}, {0},
                    "X-FLASH write failed: clear and 1 of 256 frames unanswered!", {{0, 8}}}),
    [](const auto& info) { return info.param.name; });

// ---- Around the download -------------------------------------------------------

TEST_F(XFlashScenario, WriteStopsRunBeforeTheDownloadTakesTheLine) {
  Boot();
  Unlock(1.0);
  At(1.2, "press main 4");  // RUN
  PressWrite(2.0, TableFile(2048));
  RunUntil(14.0);
  EXPECT_EQ(Session().stop_flag, 1);
  ASSERT_EQ(Frames(101).size(), 1u);
  const double clearAt = Frames(101)[0].time;
  for (const auto& f : Frames(8)) EXPECT_LT(f.time, clearAt);
  EXPECT_EQ(Frames(102).size(), 256u);
  EXPECT_EQ(Status(), kSuccess);
}

TEST_F(XFlashScenario, ReadPreparesTheBarGraphAndSendsNothing) {
  config.model.subPixels = 3000;
  Boot();
  At(1.0, "press main 14");
  RunUntil(1.5);
  ASSERT_FALSE(Bar().plots.empty());  // the start-up picture of the line
  const std::size_t sent = sensor().frames().size();
  At(1.5, "press calib 19");
  RunUntil(2.0);
  const auto bar = Bar();
  EXPECT_TRUE(bar.plots.empty());
  EXPECT_TRUE(bar.xManual);
  EXPECT_DOUBLE_EQ(bar.xMin, 1.0);
  EXPECT_DOUBLE_EQ(bar.xMax, 3000.0);
  EXPECT_EQ(sensor().frames().size(), sent);
}

}  // namespace
