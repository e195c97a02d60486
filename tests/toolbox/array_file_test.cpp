// Numbers written to and read from ASCII files.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "temp_dir.h"

namespace qx::test {
namespace {

// Each test gets its own temporary directory, and path names RECORD.DAT inside it; the fixture
// does not create that file, so a test that reads it must write it first.
class ArrayFile : public ::testing::Test {
 protected:
  TempDir dir;
  // This initialiser calls dir.file, which works only because dir is declared above: members are
  // initialised in declaration order, so swapping the two fields would call into a TempDir not yet
  // constructed.
  std::string path = dir.file("RECORD.DAT");
};

// Each case writes with VAL_TRUNCATE, so the file holds only that case's text. Rows hold `columns`
// numbers joined by the separator, each row ends in CR LF, and a count that is not a multiple of
// columns leaves a short last row: 5 numbers in 2 columns give rows of 2, 2 and 1.
TEST_F(ArrayFile, WritesColumnsSeparatorsAndCrLf) {
  const std::int32_t ints[] = {1, -2, 3, 4, 5};
  const std::int16_t shorts[] = {-32768, 32767};
  const std::uint16_t ushorts[] = {0, 65535};
  const struct {
    const char* name;
    const void* array;
    int type;
    std::size_t count;
    int columns, separator;
    const char* expected;
  } cases[] = {
      {"one line of five", ints, VAL_INTEGER, 5, 5, VAL_SEP_BY_TAB, "1\t-2\t3\t4\t5\r\n"},
      {"two columns", ints, VAL_INTEGER, 5, 2, VAL_SEP_BY_COMMA, "1,-2\r\n3,4\r\n5\r\n"},
      {"one per line", ints, VAL_INTEGER, 2, 1, VAL_SEP_BY_TAB, "1\r\n-2\r\n"},
      {"short", shorts, VAL_SHORT_INTEGER, 2, 2, VAL_SEP_BY_TAB, "-32768\t32767\r\n"},
      {"unsigned short", ushorts, VAL_UNSIGNED_SHORT_INTEGER, 2, 2, VAL_SEP_BY_TAB, "0\t65535\r\n"},
  };
  // The "short" and "unsigned short" cases use both ends of their type's range, so a value read
  // with the wrong width or sign would show in the expected text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ASSERT stops at the first failed write, so the read below never compares the text of an
    // earlier case.
    ASSERT_EQ(
        ArrayToFile(path.c_str(), c.array, c.type, c.count, c.columns, c.separator, VAL_TRUNCATE),
        0);
    EXPECT_EQ(readBytes(path), c.expected);
  }
}

// The file first holds "Date:\t"; VAL_APPEND adds "-55\r\n" after it, and the same write with
// VAL_TRUNCATE then drops that prefix.
TEST_F(ArrayFile, AppendKeepsWhatIsThereTruncateDoesNot) {
  writeBytes(path, "Date:\t");
  const std::int32_t offset = -55;
  ASSERT_EQ(ArrayToFile(path.c_str(), &offset, VAL_INTEGER, 1, 1, VAL_SEP_BY_TAB, VAL_APPEND), 0);
  EXPECT_EQ(readBytes(path), "Date:\t-55\r\n");
  ASSERT_EQ(ArrayToFile(path.c_str(), &offset, VAL_INTEGER, 1, 1, VAL_SEP_BY_TAB, VAL_TRUNCATE), 0);
  EXPECT_EQ(readBytes(path), "-55\r\n");
}

// Raw bytes go in unchanged (0xB5 stays one byte); an append that cannot be
// written leaves nothing behind.
TEST_F(ArrayFile, RawAppendsCreateAppendAndFailWhole) {
  const std::string label = "Offset-Value [\xB5m]:\t";
  // The file does not exist yet, so this append must create it.
  ASSERT_EQ(AppendToFile(path.c_str(), label.data(), label.size()), 0);
  const std::int32_t offset = -55;
  ASSERT_EQ(ArrayToFile(path.c_str(), &offset, VAL_INTEGER, 1, 1, VAL_SEP_BY_TAB, VAL_APPEND), 0);
  EXPECT_EQ(readBytes(path), "Offset-Value [\xB5m]:\t-55\r\n");
  // Opening /dev/full succeeds but every write to it fails, so these two calls check that write
  // errors are reported, not only open errors.
  EXPECT_LT(AppendToFile("/dev/full", label.data(), label.size()), 0);
  EXPECT_LT(ArrayToFile("/dev/full", &offset, VAL_INTEGER, 1, 1, VAL_SEP_BY_TAB, VAL_APPEND), 0);
  // The parent directory is missing, so here it is the open that fails.
  EXPECT_LT(AppendToFile(dir.file("no-such-dir/x").c_str(), "x", 1), 0);
}

// The list includes the largest and smallest normal values, the smallest subnormal double (5e-324)
// and negative zero, which are the values a short decimal format would lose.
TEST_F(ArrayFile, RealsReadBackExactly) {
  const double doubles[] = {0.1, 1.0 / 3, 1e-300,  -2.5e20, 123456789.123, 33.25390625,
                            0.0, -0.0,    DBL_MAX, DBL_MIN, 5e-324};
  const float floats[] = {34052.0f / 1024, 0.1f, 1e-20f, FLT_MAX, -7.0f, FLT_MIN};
  const std::size_t nd = std::size(doubles), nf = std::size(floats);
  ASSERT_EQ(ArrayToFile(path.c_str(), doubles, VAL_DOUBLE, nd, 1, VAL_SEP_BY_TAB, VAL_TRUNCATE), 0);
  std::vector<double> d(nd);
  ASSERT_EQ(FileToArray(path.c_str(), d.data(), VAL_DOUBLE, nd), 0);
  // memcmp compares bit patterns, so reading -0.0 back as 0.0 fails here, where == on the doubles
  // would pass.
  EXPECT_EQ(std::memcmp(d.data(), doubles, sizeof doubles), 0);

  ASSERT_EQ(ArrayToFile(path.c_str(), floats, VAL_FLOAT, nf, 1, VAL_SEP_BY_TAB, VAL_TRUNCATE), 0);
  // 34052/1024 is exactly 33.25390625, the first float written. These 11 characters plus CR LF
  // make up the first 13 bytes, so a format that stops at about six significant digits, such as %g
  // with its default precision ("33.2539"), fails here.
  EXPECT_EQ(readBytes(path).substr(0, 13), "33.25390625\r\n");  // the slope's every digit
  std::vector<float> f(nf);
  ASSERT_EQ(FileToArray(path.c_str(), f.data(), VAL_FLOAT, nf), 0);
  EXPECT_EQ(std::memcmp(f.data(), floats, sizeof floats), 0);
}

// The file starts as "keep" and every call below uses VAL_TRUNCATE or a path that cannot be
// opened. The final check shows that bad arguments (zero columns, separator 7, type 99, null
// array) are refused before the file is opened or truncated.
TEST_F(ArrayFile, BadArgumentsWriteNothing) {
  writeBytes(path, "keep");
  const std::int32_t v[] = {1};
  EXPECT_LT(ArrayToFile(path.c_str(), v, VAL_INTEGER, 1, 0, VAL_SEP_BY_TAB, VAL_TRUNCATE), 0);
  EXPECT_LT(ArrayToFile(path.c_str(), v, VAL_INTEGER, 1, 1, 7, VAL_TRUNCATE), 0);
  EXPECT_LT(ArrayToFile(path.c_str(), v, 99, 1, 1, VAL_SEP_BY_TAB, VAL_TRUNCATE), 0);
  EXPECT_LT(ArrayToFile(path.c_str(), nullptr, VAL_INTEGER, 1, 1, VAL_SEP_BY_TAB, VAL_TRUNCATE), 0);
  EXPECT_LT(
      ArrayToFile(dir.file("no/dir").c_str(), v, VAL_INTEGER, 1, 1, VAL_SEP_BY_TAB, VAL_APPEND), 0);
  EXPECT_EQ(readBytes(path), "keep");
}

TEST_F(ArrayFile, ReadsUnsignedShortsAndRefusesWhatDoesNotFit) {
  using Kind = ArrayReadError::Kind;
  const struct {
    const char* name;
    std::string text;
    bool ok;
    std::array<std::uint16_t, 4> values;
    // Why and where a refused file failed: the number's index and line.
    Kind kind = Kind::None;
    std::size_t index = 0, line = 0;
  } cases[] = {
      {"one column, CR LF", "0\r\n32769\r\n65535\r\n7\r\n", true, {0, 32769, 65535, 7}},
      {"blanks, tabs, commas", " 1,2\t\t3 ,\n4", true, {1, 2, 3, 4}},
      {"extra numbers ignored", "1 2 3 4 5 6 junk", true, {1, 2, 3, 4}},
      {"plus sign", "+1 2 3 4", true, {1, 2, 3, 4}},
      {"too few", "1 2 3", false, {}, Kind::TooFew, 3, 1},
      {"too few, lines", "1\r\n2\r\n", false, {}, Kind::TooFew, 2, 3},
      {"negative", "1 -2 3 4", false, {}, Kind::BadNumber, 1, 1},
      {"too large", "1 65536 3 4", false, {}, Kind::BadNumber, 1, 1},
      {"fraction", "1 2.5 3 4", false, {}, Kind::BadNumber, 1, 1},
      {"text", "1 two 3 4", false, {}, Kind::BadNumber, 1, 1},
      {"text after a blank line", "1\n2\n\nx 4", false, {}, Kind::BadNumber, 2, 4},
      {"zero byte", std::string("1 2\0 3 4", 8), false, {}, Kind::BadNumber, 1, 1},
      {"empty", "", false, {}, Kind::TooFew, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path, c.text);
    std::array<std::uint16_t, 4> table;
    // 0xBEEF marks entries never written. Every refused case expects all four marks to remain, so
    // a failed read stores none of the numbers it had already parsed.
    table.fill(0xBEEF);
    ArrayReadError error;
    // The count of 4 means the "extra numbers ignored" case stops before the trailing "junk", and
    // the zero byte after "2" makes that number bad rather than ending it.
    int rc = FileToArray(path.c_str(), table.data(), VAL_UNSIGNED_SHORT_INTEGER, 4, &error);
    EXPECT_EQ(rc == 0, c.ok);
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_EQ(error.index, c.index);
    EXPECT_EQ(error.line, c.line);
    if (c.ok) {
      EXPECT_EQ(table, c.values);
    } else {
      EXPECT_LT(rc, 0);
      EXPECT_EQ(table, (std::array<std::uint16_t, 4>{0xBEEF, 0xBEEF, 0xBEEF, 0xBEEF}));
    }
  }
}

// The file is read in pieces of 64 KiB; a number cut by a piece's end reads
// as it does from the text in memory, right or wrong.
TEST_F(ArrayFile, ANumberAcrossTheFilesPiecesReadsAsInMemory) {
  constexpr std::size_t kPiece = 65536;
  const struct {
    const char* name;
    std::string cut;  // begins 2 bytes before the first piece's end
    bool ok;
  } cases[] = {
      {"a whole number", "65535", true},
      {"a number ending at the piece's end", "12", true},
      {"a bad number", "12x45", false},
      {"a number too large", "655360", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines of "7", then blanks up to 2 bytes before the piece's end.
    std::string text;
    std::size_t before = 0;
    // With 3 bytes per "7\r\n", the loop stops at 65532 bytes after 21844 lines (before = 21844).
    // Two blanks then bring the text to 65534, so the cut's first two bytes end the first piece
    // and "12" ends exactly at byte 65536.
    for (; text.size() + 3 < kPiece - 2; ++before) text += "7\r\n";
    text.append(kPiece - 2 - text.size(), ' ');
    text += c.cut + "\r\n9\r\n";
    writeBytes(path, text);
    // The cut number has index `before` and the 9 after it has index before + 1; a refused cut
    // stops the read before the 9 is reached.
    const std::size_t count = before + 2;
    std::vector<std::uint16_t> fromFile(count), fromText(count);
    ArrayReadError fileError, textError;
    const int fileRc = FileToArray(path.c_str(), fromFile.data(), VAL_UNSIGNED_SHORT_INTEGER, count, &fileError);
    // TextToArray parses the same string in memory, and every result is compared with it: return
    // code, array contents and all error fields, including the refused number's text.
    const int textRc = TextToArray(text, fromText.data(), VAL_UNSIGNED_SHORT_INTEGER, count, &textError);
    EXPECT_EQ(fileRc == 0, c.ok);
    EXPECT_EQ(fileRc, textRc);
    EXPECT_EQ(fromFile, fromText);
    EXPECT_EQ(fileError.kind, textError.kind);
    EXPECT_EQ(fileError.index, textError.index);
    EXPECT_EQ(fileError.line, textError.line);
    EXPECT_EQ(fileError.text, textError.text);
    if (c.ok) {
      EXPECT_EQ(fromFile[before], std::stoi(c.cut));
      EXPECT_EQ(fromFile[before + 1], 9);
    } else {
      EXPECT_EQ(fileError.index, before);
      // The whole cut text is reported, for example "12x45" or "655360", even though its first two
      // bytes came from the first piece.
      EXPECT_EQ(fileError.text, c.cut);
    }
  }
}

TEST_F(ArrayFile, AMissingFileLeavesTheArrayAlone) {
  std::array<std::int32_t, 2> values{7, 8};
  ArrayReadError error;
  // The file name does not exist, so the read fails as CannotRead and both values stay 7 and 8.
  EXPECT_LT(FileToArray(dir.file("XF-LINEAR.DAT").c_str(), values.data(), VAL_INTEGER, 2, &error), 0);
  EXPECT_EQ(error.kind, ArrayReadError::Kind::CannotRead);
  EXPECT_EQ(values, (std::array<std::int32_t, 2>{7, 8}));
}

TEST_F(ArrayFile, ALinearisationTableOf2048Numbers) {
  std::vector<std::uint16_t> table(2048);
  // The largest entry is 2047 * 31 = 63457, which fits in 16 bits, so the cast does not wrap.
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint16_t>(i * 31);
  ASSERT_EQ(ArrayToFile(path.c_str(), table.data(), VAL_UNSIGNED_SHORT_INTEGER, table.size(), 1,
                        VAL_SEP_BY_TAB, VAL_TRUNCATE),
            0);
  std::vector<std::uint16_t> back(2048);
  ASSERT_EQ(FileToArray(path.c_str(), back.data(), VAL_UNSIGNED_SHORT_INTEGER, back.size()), 0);
  EXPECT_EQ(back, table);
  // The file holds exactly 2048 numbers, so asking for 2049 must fail.
  EXPECT_LT(FileToArray(path.c_str(), back.data(), VAL_UNSIGNED_SHORT_INTEGER, 2049), 0);
}

}  // namespace
}  // namespace qx::test
