// Nothing is sent when no usable table comes from the file dialog: a
// cancelled dialog, or a file that is refused with what is wrong and where.
#include <string>

#include "calib/calibration_state.h"
#include "calib/lin_file.h"
#include "tests/xflash/xflash_fixture.h"

namespace {

// WRITE is pressed after Unlock at 1.0 has shown the calibration panel and, at 1.1, unhidden the
// WRITE control.
constexpr double kPress = 1.5;

std::string Numbers(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += std::to_string(i) + "\n";
  return text;
}

// 2048 good numbers with line `line` (1-based) replaced by `bad`.
std::string WithBadLine(std::size_t line, const std::string& bad) {
  std::string text;
  for (std::size_t i = 1; i <= 2048; ++i) text += (i == line ? bad : std::to_string(i)) + "\n";
  return text;
}

TEST_F(XFlashScenario, CancelledDialogSendsNothingAndClosesTheService) {
  Boot();
  Unlock(1.0);
  // Taken after Unlock, so only frames caused by the press would count against the cancel.
  const std::size_t sent = sensor().frames().size();
  const std::string status = Status();
  PressWrite(kPress, "");
  RunUntil(3.0);
  EXPECT_EQ(sensor().frames().size(), sent);
  EXPECT_EQ(Status(), status);
  // Even a cancel ends the service: WRITE is hidden and the slope field is dimmed again.
  ExpectServiceClosed();
  const auto dialogs = Popups("file");
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].answer, "cancel");
  EXPECT_TRUE(Popups("message").empty());
}

struct BadFile {
  const char* name;
  std::string text;  // the file's contents; "-": no such file
  // The middle paragraph of the refusal popup, between the path and the closing sentence.
  std::string problem;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class XFlashBadFile : public XFlashScenario, public ::testing::WithParamInterface<BadFile> {};

TEST_P(XFlashBadFile, IsRefusedWithWhatAndWhereAndNothingIsSent) {
  const BadFile& c = GetParam();
  Boot();
  // A known fill, checked at the end, shows that a refused file changes no entry of the
  // calibration table, not even for the lines read before the fault.
  Calib().linArray.fill(0x1234);
  Unlock(1.0);
  // The "-" case points at a file that is never written, so opening it fails.
  const auto path = c.text == "-" ? (dir() / "missing.dat").string() : WriteFile("bad.dat", c.text);
  const std::size_t sent = sensor().frames().size();
  PressWrite(kPress, path);
  RunUntil(3.0);

  EXPECT_EQ(sensor().frames().size(), sent);
  const auto messages = Popups("message");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "Linearisation file refused");
  EXPECT_EQ(messages[0].text, path + "\n\n" + c.problem + "\n\nNothing was sent to the sensor.");
  EXPECT_EQ(Status(), "Linearisation file refused - nothing sent!");
  for (std::uint16_t word : Calib().linArray) ASSERT_EQ(word, 0x1234);
  ExpectServiceClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Files, XFlashBadFile,
    ::testing::Values(
        BadFile{"TooFewNumbers", Numbers(2000),
                "The file ends after 2000 numbers: table index 2000 to 2047 missing (2048 needed)."},
        BadFile{"OneNumberShort", Numbers(2047),
                "The file ends after 2047 numbers: table index 2047 missing (2048 needed)."},
        BadFile{"Text", WithBadLine(100, "abc"),
                "Line 100 (table index 99): \"abc\" is not a whole number; the table takes whole "
                "numbers from 0 to 65535."},
        BadFile{"TextAfterABlankLine", "\n" + WithBadLine(3, "12x"),
                "Line 4 (table index 2): \"12x\" is not a whole number; the table takes whole "
                "numbers from 0 to 65535."},
        BadFile{"Fraction", WithBadLine(7, "1.5"),
                "Line 7 (table index 6): \"1.5\" is not a whole number; the table takes whole "
                "numbers from 0 to 65535."},
        BadFile{"Negative", WithBadLine(5, "-3"),
                "Line 5 (table index 4): \"-3\" is negative; the table takes whole numbers from 0 "
                "to 65535."},
        BadFile{"TooLarge", WithBadLine(2048, "65536"),
                "Line 2048 (table index 2047): \"65536\" is larger than 65535; the table takes "
                "whole numbers from 0 to 65535."},
        BadFile{"Empty", "", "The file holds no numbers; the table needs 2048."},
        BadFile{"Unreadable", "-", "The file cannot be opened or read."}),
    [](const auto& info) { return info.param.name; });

}  // namespace
