// Who the sensor says it is: identification text and hardware reply for
// every catalogue row and series.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bench_line.h"

namespace qxsim::test {
namespace {

// Copies the reply bytes into a string unchanged, zero bytes included.
std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(SensorIdentity, TextNamesSeriesModelAndFirmware) {
  struct Case {
    Series series;
    const char* prefix;
  };
  for (const Case c : {Case{Series::QX, "M-OPT-QX"}, Case{Series::PV, "M-OPT-PV"},
                       Case{Series::WN, "M-OPT-WN"}, Case{Series::LowerCaseQX, "m-opt-qx"}}) {
    // Firmware 312 is expected to appear in the text as V3.12.
    Config config = *Config::forModel("QX-35", 312);
    config.series = c.series;
    BenchLine line(config);
    const Bytes text = line.exchange(request(7));
    ASSERT_EQ(text.size(), 72u);
    // Going through c_str() cuts the string at the first zero byte. So s holds only the text
    // before the padding, and its size marks where the padding starts.
    const std::string s = textOf(text).c_str();
    EXPECT_EQ(s.substr(0, 8), c.prefix);
    EXPECT_NE(s.find("-35"), std::string::npos) << s;
    EXPECT_NE(s.find("V3.12"), std::string::npos) << s;
    EXPECT_TRUE(std::all_of(text.begin() + static_cast<long>(s.size()), text.end(),
                            [](std::uint8_t b) { return b == 0; }))
        << "zero-padded";
  }
  // A default Config with Series::Unknown still sends a text, but its first eight characters must
  // match none of the known prefixes.
  Config unknown;
  unknown.series = Series::Unknown;
  const std::string prefix = textOf(BenchLine(unknown).exchange(request(7))).substr(0, 8);
  for (const char* known : {"M-OPT-QX", "M-OPT-PV", "M-OPT-WN"}) EXPECT_NE(prefix, known);
}

TEST(SensorIdentity, CustomTextIsSentAsGivenUpTo72Bytes) {
  Config config;
  config.idText = std::string(80, 'Q');
  const Bytes text = BenchLine(config).exchange(request(7));
  // An 80-character idText is cut to the 72-byte reply length, with no terminating zero.
  EXPECT_EQ(text, Bytes(72, 'Q')) << "72 bytes, no zero";
}

// The reply fields of each row, looked up again the way the PC does:
// ccdtype, then hwtype, then whether the firmware is exactly 3.10.
TEST(SensorIdentity, HardwareReplyOfEveryRowLeadsBackToThatRow) {
  for (const Model& model : catalogue()) {
    BenchLine line(*Config::forRow(model.row));
    const Bytes r = line.exchange(request(10));
    ASSERT_EQ(r.size(), 36u) << model.row;
    EXPECT_EQ(wordAt(r, 0), kReplySync);
    EXPECT_EQ(wordAt(r, 2), 10);
    // Reply byte offsets: ccdtype 4, virtual pixels 12, sub-pixels 14, ccdpixB 16, ccdpixE 18,
    // firmware 20, hwtype 22, adcmax 24.
    const std::uint16_t ccdtype = wordAt(r, 4), virt = wordAt(r, 12), firmware = wordAt(r, 20),
                        hwtype = wordAt(r, 22), adcmax = wordAt(r, 24);
    EXPECT_EQ(wordAt(r, 14), model.subPixels);
    EXPECT_EQ(wordAt(r, 16), 1) << "ccdpixB";
    EXPECT_EQ(wordAt(r, 18), virt) << "ccdpixE";
    EXPECT_TRUE(adcmax == 256 || adcmax == 1024);
    // Fails only when the sample spacing for virt is 4 and virt is not 1024.
    EXPECT_NE(sampleSpacing(virt) == 4 && virt != 1024, true) << "listed pixel count";
    int found = 0;
    for (const Model& other : catalogue()) {
      // A row with FirmwareRule::Any fits any firmware. Otherwise an Is310 row fits only firmware
      // 310, and any other rule fits only firmware other than 310.
      const bool firmwareFits = other.firmware == FirmwareRule::Any ||
                                (other.firmware == FirmwareRule::Is310) == (firmware == 310);
      if (other.ccdtype == ccdtype && other.hwtype == hwtype && firmwareFits) {
        EXPECT_EQ(other.row, model.row);
        EXPECT_EQ(other.virtPixels, virt);
        ++found;
      }
    }
    // Exactly one row may match, so ccdtype, hwtype and firmware together identify every row
    // without ambiguity.
    EXPECT_EQ(found, 1) << "row " << model.row;
  }
}

TEST(SensorIdentity, ModelNamePicksTheRowByFirmware) {
  struct Case {
    const char* name;
    std::optional<std::uint16_t> firmware;
    int row;
  };
  // QX-75 has two rows: firmware 310 selects row 16, while 316 or no firmware selects row 17.
  for (const Case c : {Case{"QX-75", 310, 16}, Case{"QX-75", 316, 17}, Case{"QX-75", {}, 17},
                       Case{"QX-8", 310, 1}, Case{"QX-8", 305, 2}, Case{"QX-12", 310, 6},
                       Case{"QX-100-CL", {}, 21}}) {
    const auto config = Config::forModel(c.name, c.firmware);
    ASSERT_TRUE(config) << c.name;
    EXPECT_EQ(config->model.row, c.row) << c.name;
  }
  EXPECT_FALSE(Config::forModel("QX-99"));
  EXPECT_FALSE(Config::forRow(22));
  // Choosing row 16 by number sets the firmware to 310.
  EXPECT_EQ(Config::forRow(16)->firmware, 310);
}

// Fields set on the Config go straight into the hardware reply: adcmax at byte 24, virtual pixels
// at 12 and firmware at 20.
TEST(SensorIdentity, OverriddenFieldsReachTheReply) {
  Config config;
  config.model.adcmax = 512;
  config.model.virtPixels = 3000;
  config.firmware = 309;
  const Bytes r = BenchLine(config).exchange(request(10));
  EXPECT_EQ(wordAt(r, 24), 512);
  EXPECT_EQ(wordAt(r, 12), 3000);
  EXPECT_EQ(wordAt(r, 20), 309);
}

}  // namespace
}  // namespace qxsim::test
