// Link set-up, identification, the hardware catalogue and the data blocks,
// against the virtual sensor.
#include <cctype>

#include <algorithm>

#include "com232/blocks.h"
#include "com232/hardware.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "display/threshold.h"
#include "platform/com_backend.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "resources/qx_uir.h"
#include "session/link_setup.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "sim/core/faults.h"
#include "tests/scenario/scenario.h"

namespace {

using qxsim::FaultKind;

// Collects the command number of each frame the virtual sensor logged, in logged order, so tests
// can compare whole exchange sequences at once.
std::vector<int> Commands(const qxsim::Sensor& sensor) {
  std::vector<int> out;
  for (const auto& f : sensor.frames()) out.push_back(f.command);
  return out;
}

// Reads only the RUN button's dimmed state from the main panel. The tests use it to judge whether
// set-up left the sensor controls locked.
bool ButtonsDimmed(const Scenario&) {
  int run = 0;
  GetCtrlAttribute(Session().pPA, MAIN_RUN, ATTR_DIMMED, &run);
  return run != 0;
}

TEST_F(Scenario, AcceptedSensorIsIdentifiedAndRead) {
  Boot();
  // The start-up exchange runs in this order: four single requests, then two command-2 frames,
  // then four command-9 blocks.
  std::vector<int> expected = {0, 5, 7, 10, 2, 2, 9, 9, 9, 9};
  EXPECT_EQ(Commands(sensor()), expected);
  const auto& f = sensor().frames();
  // The pauses of the sequence lie between the frames, plus line time.
  const double pauses[] = {0.05, 0.05, 0.05, 0.1, 0.1};
  // Checks the first five gaps. Each must be at least its pause and under pause + 0.15 s; for
  // example, gap 3 (command 10 to the first command 2) must fall in [0.1, 0.25).
  for (int i = 0; i < 5; ++i) {
    double gap = f[i + 1].time - f[i].time;
    EXPECT_GE(gap, pauses[i]) << i;
    EXPECT_LT(gap, pauses[i] + 0.15) << i;
  }
  // The two command-2 frames carry arguments 0 and then 1.
  EXPECT_EQ(f[4].argument, 0);
  EXPECT_EQ(f[5].argument, 1);
  EXPECT_EQ(Sensor().szVersion.substr(0, 8), "M-OPT-QX");
  EXPECT_EQ(Status(), Sensor().szVersion);
  EXPECT_EQ(Sensor().softversion, 316);
  EXPECT_FALSE(Dimmed(Session().pPA, MAIN_RUN));
  EXPECT_FALSE(Dimmed(Session().pPara2, PARA2_TEACH));
  // connShown starts at 1, so a failed attribute read still fails the check.
  int connShown = 1;
  GetPanelAttribute(Session().pConn, ATTR_VISIBLE, &connShown);
  EXPECT_FALSE(connShown);
  // The panels show the sensor's RAM.
  EXPECT_EQ(Number(Session().pPara2, PARA2_POWER), sensor().memory().para(qxsim::Store::Ram, 0)[0]);
}

struct EchoFailure {
  const char* fault;
  const char* status;
};

class EchoFailures : public Scenario, public ::testing::WithParamInterface<EchoFailure> {};

// After a normal boot, the fault is set and the handshake is run again. The link must stop after
// commands 0 and 5, mark MAIN_CONNECT, and leave the connection panel open with ACCEPT dimmed.
TEST_P(EchoFailures, OpenTheConnectionPanel) {
  Boot();
  // Boot once more with the fault: the start-up handshake is repeated.
  sensor().setFault(*qxsim::parseFault(GetParam().fault));
  // Dropping the boot frames lets Commands see only the repeated handshake.
  sensor().clearFrames();
  InitRS232DataExchange(1);
  EXPECT_EQ(Status(), GetParam().status);
  EXPECT_EQ(Text(Session().pConn, CONN_STATUS), GetParam().status);
  EXPECT_EQ(Number(Session().pPA, MAIN_CONNECT), 1);
  EXPECT_TRUE(Dimmed(Session().pConn, CONN_ACCEPT));
  EXPECT_TRUE(ButtonsDimmed(*this));
  int shown = 0;
  GetPanelAttribute(Session().pConn, ATTR_VISIBLE, &shown);
  EXPECT_TRUE(shown);
  // Nothing after the echo check.
  EXPECT_EQ(Commands(sensor()), (std::vector<int>{0, 5}));
}

// Each case pairs a fault spec with the status text the handshake leaves in both the status line
// and the connection panel.
INSTANTIATE_TEST_SUITE_P(Cases, EchoFailures,
                         ::testing::Values(EchoFailure{"no-answer", "Timeout-RS-232..."},
                                           EchoFailure{"wrong-sync@5", "read error - not sync byte 0xAA!"},
                                           // A data frame leaves the text of the dummy frame.
                                           EchoFailure{"data-frame@5", "Writing RS-232 dummy frame ok!"}));

// Holds the series and firmware the virtual sensor reports, together with the expected popup,
// whether RUN ends up dimmed, and whether any command-2 parameter frame is sent.
struct IdentityCase {
  const char* name;
  qxsim::Series series;
  std::uint16_t firmware;
  const char* popup;  // "" for none
  bool dimmed;
  bool readsParameters;
};

class Identities : public Scenario, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(Identities, AreAcceptedOrRefused) {
  const IdentityCase& c = GetParam();
  config.series = c.series;
  config.firmware = c.firmware;
  Boot();
  const auto& log = qx::ui::popupLog();
  // A refused identity must raise exactly one popup, titled and worded as in the case.
  if (*c.popup) {
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_EQ(log[0].title, "Attention !!!");
    EXPECT_EQ(log[0].text, c.popup);
  } else {
    EXPECT_TRUE(log.empty()) << c.name;
  }
  EXPECT_EQ(ButtonsDimmed(*this), c.dimmed) << c.name;
  // Parameters count as read when at least one command-2 frame was logged.
  EXPECT_EQ(!Frames(2).empty(), c.readsParameters) << c.name;
}

// For the QX series, firmware 310 and 316 are accepted, while 309 and 317 are refused with
// different texts. The lower-case series is refused without any popup.
INSTANTIATE_TEST_SUITE_P(
    Cases, Identities,
    ::testing::Values(
        IdentityCase{"pv", qxsim::Series::PV, 316,
                     "Incompatible hardware detected!\nPlease use M-OPT-PV-Vizoz software version!", true, false},
        IdentityCase{"wn", qxsim::Series::WN, 316,
                     "Incompatible hardware detected!\nPlease use M-OPT-WN-Vizoz software version!", true, false},
        IdentityCase{"lower", qxsim::Series::LowerCaseQX, 316, "", true, false},
        IdentityCase{"fw309", qxsim::Series::QX, 309,
                     "Incompatible hardware detected!\nPlease use M-OPT-QX-Vizoz software version 3.0x !", true,
                     false},
        IdentityCase{"fw310", qxsim::Series::QX, 310, "", false, true},
        IdentityCase{"fw316", qxsim::Series::QX, 316, "", false, true},
        IdentityCase{"fw317", qxsim::Series::QX, 317,
                     "Incompatible or newer firmware detected!\nPlease use M-OPT-QX-Vizoz software version newer "
                     "than V3.16 !",
                     true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused 309 also names the version to use in the status line.
TEST_F(Scenario, RefusedFirmwareShowsWhichVersionToUse) {
  config.firmware = 309;
  Boot();
  EXPECT_EQ(Status(), "Please use M-OPT-QX-Vizoz Version 3.0x !");
}

// The identification reply is cut short on the second handshake. The exchange stops after command
// 7, and the buttons the first boot enabled stay enabled.
TEST_F(Scenario, ShortIdentificationChangesNothingElse) {
  Boot();
  sensor().setFault(*qxsim::parseFault("short-id=40"));
  sensor().clearFrames();
  InitRS232DataExchange(1);
  EXPECT_EQ(Status(), "Error reading firmware-info!");
  EXPECT_FALSE(ButtonsDimmed(*this));
  EXPECT_EQ(Commands(sensor()), (std::vector<int>{0, 5, 7}));
}

// The identification text is 112 bytes long: 12 mixed bytes plus 100 'X'. It must be kept to 72
// characters, with \x01, \x02 and \x7F shown as '?' and \xE9 passed through.
TEST_F(Scenario, IdentificationTextIsShownSafely) {
  config.idText = std::string("M-OPT-QX\x01\x02\xE9\x7F") + std::string(100, 'X');
  Boot();
  EXPECT_EQ(Sensor().szVersion.size(), 72u);
  EXPECT_EQ(Sensor().szVersion.substr(0, 12), "M-OPT-QX??\xE9?");
  EXPECT_FALSE(ButtonsDimmed(*this));
}

// A wrong kind of reply at the hardware-info step must give the hardware error status, not a
// timeout.
TEST_F(Scenario, HardwareReplyOfAnotherKindIsAnError) {
  Boot();
  sensor().setFault(*qxsim::parseFault("data-frame@10"));
  InitRS232DataExchange(1);
  EXPECT_EQ(Status(), "Error reading HARDWARE-info!");
}

// Holds one catalogue row with its firmware, the expected first description line, the TARGET value
// (checked unless 0) and its dimmed state, and the expected HWTYPE, ADCMAX and MAIN_LENGTH
// precision.
struct RowCase {
  int row;
  std::uint16_t firmware;
  const char* line0;
  int target;        // 0: not checked
  bool targetDimmed;
  std::uint16_t family;
  std::uint16_t adcmax;
  int precision;
};

class CatalogueRows : public Scenario, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CatalogueRows, DescribeTheSensorAndSetItsControls) {
  const RowCase& c = GetParam();
  // forRow is dereferenced, so each row in the cases must exist. The firmware then overrides the
  // row's own.
  config = *qxsim::Config::forRow(c.row);
  config.firmware = c.firmware;
  Boot();
  std::string description = Text(Session().pCalib, CALIB_DESCR);
  // Only the first line is compared; with no newline, find returns npos and substr keeps the whole
  // text.
  EXPECT_EQ(description.substr(0, description.find('\n')), c.line0);
  if (c.target) {
    EXPECT_EQ(Number(Session().pPara2, PARA2_TARGET), c.target);
    EXPECT_EQ(Dimmed(Session().pPara2, PARA2_TARGET), c.targetDimmed);
  }
  EXPECT_EQ(Sensor().HWTYPE, c.family);
  EXPECT_EQ(Sensor().ADCMAX, c.adcmax);
  EXPECT_EQ(Attribute(Session().pPA, MAIN_LENGTH, ATTR_PRECISION), c.precision);
  // For every row, set-up leaves pixE equal to the virtual pixel count.
  EXPECT_EQ(Sensor().pixE, Sensor().ccdvirtpixel);
}

// For example, row 1 gives family 1, ADC max 256, three decimals and a dimmed TARGET of 2, while
// rows 10, 14 and 20 show two decimals.
INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogueRows,
    ::testing::Values(RowCase{1, 310, "-------- M-OPT-QX-8 --------", 2, true, 1, 256, 3},
                      RowCase{9, 316, "-------- M-OPT-QX-(F)-6-CL --------", 0, false, 3, 1024, 3},
                      RowCase{10, 316, "-------- M-OPT-QX-16-CL --------", 0, false, 3, 1024, 2},
                      RowCase{14, 316, "-------- M-OPT-QX-50 --------", 2, true, 3, 1024, 2},
                      RowCase{20, 316, "-------- M-OPT-QX-100 --------", 0, false, 1, 1024, 2}));

// Row 2 with firmware 316 keeps OUTMODE dimmed but leaves INTRGMODE usable.
TEST_F(Scenario, RowOneWithFirmware316KeepsOutModeDimmed) {
  config = *qxsim::Config::forRow(2);
  config.firmware = 316;
  Boot();
  EXPECT_TRUE(Dimmed(Session().pPara1, PARA1_OUTMODE));
  EXPECT_FALSE(Dimmed(Session().pPara1, PARA1_INTRGMODE));
}

// A second set-up after boot must not add the teach item again, so the IN0MODE list stays at 6
// entries.
TEST_F(Scenario, TeachItemIsInsertedOnlyOnce) {
  config = *qxsim::Config::forRow(9);
  Boot();
  InitRS232DataExchange(1);
  int count = 0;
  GetNumListItems(Session().pPara2, PARA2_IN0MODE, &count);
  EXPECT_EQ(count, 6);
}

struct OddHardware {
  const char* name;
  std::uint16_t ccdtype, hwtype, virtpixel, adcmax;
  const char* line0;
  std::uint16_t expectVirt, expectAdcmax, expectFamily;
};

class OddHardwareReplies : public Scenario, public ::testing::WithParamInterface<OddHardware> {};

// Feeds unusual hardware replies and checks the values set-up falls back to, such as the virtual
// pixels, ADCMAX and family.
TEST_P(OddHardwareReplies, NeverBreakTheSetUp) {
  const OddHardware& c = GetParam();
  config.model.ccdtype = c.ccdtype;
  config.model.hwtype = c.hwtype;
  config.model.virtPixels = c.virtpixel;
  config.model.adcmax = c.adcmax;
  Boot();
  std::string description = Text(Session().pCalib, CALIB_DESCR);
  std::string line0 = description.substr(0, description.find('\n'));
  // A null line0 means no catalogue row should match, so no line may carry the series name.
  if (c.line0)
    EXPECT_EQ(line0, c.line0) << c.name;
  else  // no row matched: the description stays as it was
    EXPECT_EQ(line0.find("M-OPT-QX"), std::string::npos) << c.name;
  EXPECT_EQ(Sensor().ccdvirtpixel, c.expectVirt) << c.name;
  EXPECT_EQ(Sensor().ADCMAX, c.expectAdcmax) << c.name;
  EXPECT_EQ(Sensor().HWTYPE, c.expectFamily) << c.name;
  // Whatever the pixel count, no x value may exceed 255 * 32 = 8160.
  for (double x : Sensor().xArray) ASSERT_LE(x, 255.0 * 32) << c.name;
}

// For example, 3000, 0 or 65535 reported pixels all end at 1024. An ADC max of 512 becomes 256 in
// the first case set and 1024 in the other.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddHardwareReplies,
    ::testing::Values(
        // Unlisted hwtype in group 2: no description, family unchanged, group rules apply.
        OddHardware{"hw999", 2, 999, 4096, 1024, nullptr, 4096, 1024, 0},
        OddHardware{"unknown type", 77, 1, 4096, 256, "No information avialable!", 4096, 1024, 1},
        OddHardware{"3000 pixels", 2, 250, 3000, 256, "-------- M-OPT-QX-25 --------", 1024, 256, 1},
        OddHardware{"adcmax 512 group 1-3", 2, 250, 4096, 512, "-------- M-OPT-QX-25 --------", 4096, 256, 1},
        OddHardware{"adcmax 512 group 4+", 102, 20500, 3072, 512, "-------- M-OPT-QX-50 --------", 3072, 1024, 3},
        OddHardware{"zero pixels", 2, 250, 0, 256, "-------- M-OPT-QX-25 --------", 1024, 256, 1},
        OddHardware{"65535 pixels", 2, 250, 65535, 256, "-------- M-OPT-QX-25 --------", 1024, 256, 1}),
    [](const auto& info) {
      // gtest accepts only alphanumerics and '_' in names. So "adcmax 512 group 1-3" becomes
      // "adcmax_512_group_1_3".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Holds a fault spec, the status it leaves, and how many command-9 block requests are sent before
// the read stops.
struct BlockCase {
  const char* fault;
  const char* status;
  int blocksRead;
};

class BlockFailures : public Scenario, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockFailures, StopTheSequenceAndKeepTheRest) {
  Boot();
  auto& curve = sensor().memory().threshold(qxsim::Store::Ram);
  // RAM words are set to 1000 + i so each word read is traceable, and the pre-fill of 7 shows
  // every word the read left alone.
  for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = static_cast<std::uint16_t>(1000 + i);
  Sensor().thdArrayEE.fill(7);
  sensor().setFault(*qxsim::parseFault(GetParam().fault));
  sensor().clearFrames();
  // With target 1 the blocks come from the RAM curve filled above, as the checks below show.
  SetCtrlVal(Session().pPara2, PARA2_TARGET, 1);
  ReadData64Blocks(1);
  EXPECT_EQ(Status(), GetParam().status);
  EXPECT_EQ(static_cast<int>(Frames(9).size()), GetParam().blocksRead);
  // The last block sent is the one that failed. With 3 blocks, words 0..127 hold 1000 + i and
  // 128..255 stay 7; with 1 block, no word changes.
  int good = (GetParam().blocksRead - 1) * 64;
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(Sensor().thdArrayEE[i], i < good ? 1000 + i : 7) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockFailures,
    ::testing::Values(BlockCase{"truncated-block=127", "Timeout-RS-232 while reading 64 data-words!", 1},
                      BlockCase{"missing-block=128", "Timeout-RS-232 while reading 64 data-words!", 3}));

// A line that answers every request at once with `size` bytes of 0x01.
class BurstLine : public qx::com::Backend {
 public:
  explicit BurstLine(int size) : size_(size) {}
  int open(long, int, int, int) override { return 0; }
  void close() override {}
  // Every write arms a reply of size_ bytes, whatever was written.
  int write(const std::uint8_t*, int count) override {
    pending_ = size_;
    return count;
  }
  // Hands out at most max of the pending bytes, all set to 0x01, so a reply can span several
  // reads.
  int read(std::uint8_t* out, int max) override {
    int n = std::min(pending_, max);
    std::fill(out, out + n, 0x01);
    pending_ -= n;
    return n;
  }

 private:
  int size_;
  int pending_ = 0;
};

TEST_F(Scenario, BlockOfMoreThan128BytesIsRefused) {
  Boot();
  // A 130-byte reply is refused and leaves the array untouched. A 128-byte reply makes exactly 64
  // words, each built from two 0x01 bytes into 0x0101.
  for (int size : {130, 128}) {
    // The factory for port 1 is replaced, so InitRS232 reopens the line on a BurstLine of this
    // size.
    qx::com::setBackendFactory(1, [size](int) { return std::make_unique<BurstLine>(size); });
    ASSERT_EQ(InitRS232(1, 1), 0);
    Sensor().thdArrayEE.fill(7);
    ReadData64Blocks(1);
    if (size == 130) {
      EXPECT_EQ(Status(), "More than 64 data-words !");
      EXPECT_EQ(Sensor().thdArrayEE[0], 7);
    } else {
      EXPECT_EQ(Status(), "Data[64] block received!");
      EXPECT_EQ(Sensor().thdArrayEE[255], 0x0101);
    }
  }
}

// EEPROM word 64 holds 0x0102 and must read back as 258 = 1 * 256 + 2, which means the high byte
// comes first.
TEST_F(Scenario, BlockWordsAreBigEndian) {
  Boot();
  sensor().memory().threshold(qxsim::Store::Eeprom)[64] = 0x0102;
  SetCtrlVal(Session().pPara2, PARA2_TARGET, 2);
  sensor().clearFrames();
  ReadData64Blocks(2);
  EXPECT_EQ(Sensor().thdArrayEE[64], 258);
  const auto blocks = Frames(9);
  ASSERT_EQ(blocks.size(), 4u);
  // The third block request starts at word 128 = 2 * 64 and carries target 2 in its first payload
  // word.
  const auto& request = blocks[2];
  EXPECT_EQ(request.argument, 128);
  EXPECT_EQ(request.payload[0], 2);
  EXPECT_EQ(Status(), "Data[64] block received!");
}

}  // namespace
