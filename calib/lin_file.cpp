// Loading the linearisation table from its file.
#include "calib/lin_file.h"

#include <charconv>
#include <string_view>

#include "calib/calibration_state.h"
#include "com232/hardware.h"
#include "com232/sensor_context.h"
#include "platform/ui.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"
#include "shell/status.h"


namespace {

constexpr std::uint16_t kShortTableType = 400;  // the hwtype with a 1024-word table
constexpr std::size_t kShortTable = 1024;
constexpr std::size_t kLongTable = 2048;
constexpr std::uint16_t kEntryOffset = 32767;
constexpr long long kLargestNumber = 65535;

// Why a text is no number of the table: negative, too large or no whole number.
std::string WhatIsWrong(std::string_view text) {
  std::string_view digits = text;
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  long long value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const bool whole = ec == std::errc() && end == digits.data() + digits.size();
  const bool huge = ec == std::errc::result_out_of_range;
  if ((whole && value < 0) || (huge && digits.front() == '-')) return "is negative";
  if ((whole && value > kLargestNumber) || huge) return "is larger than 65535";
  return "is not a whole number";
}

// The text as the message shows it: control characters and bytes of a
// binary file become '?', so the message stays readable.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(byte < 0x20 || byte >= 0x7F ? '?' : c);
  }
  return out;
}

// Chooses the file; true with file_name set.
bool ChooseLinFile() {
  std::array<char, MAX_PATHNAME_LEN> path{};
  const int chosen =
      FileSelectPopup(Session().proj_dir.c_str(), "XF-LINEAR.DAT", "*.dat", "M-OPT-PV-Series-Linearisation-File",
                      VAL_LOAD_BUTTON, 0, 1, 1, 1, path.data());
  if (chosen == VAL_NO_FILE_SELECTED) return false;
  Calib().file_name = path.data();
  return true;
}

}  // namespace

// words is clamped to 2048 so that TextToArray never writes past numbers.
LinFileParse ParseLinFile(std::string_view bytes, std::size_t words) {
  LinFileParse out;
  if (words > out.numbers.size()) words = out.numbers.size();
  out.result = TextToArray(bytes, out.numbers.data(), VAL_UNSIGNED_SHORT_INTEGER, words, &out.error);
  return out;
}

std::size_t LinTableWords() { return Sensor().hwtype == kShortTableType ? kShortTable : kLongTable; }

// With needed 2048 and a TooFew error at index 1000, the text reads "...table index 1000 to 2047
// missing (2048 needed)". At index 2047 the range part is left out.
std::string LinFileProblem(const ArrayReadError& error, std::size_t needed) {
  const std::string need = std::to_string(needed);
  switch (error.kind) {
    case ArrayReadError::Kind::CannotRead: return "The file cannot be opened or read.";
    case ArrayReadError::Kind::TooFew:
      if (error.index == 0) return "The file holds no numbers; the table needs " + need + ".";
      return "The file ends after " + std::to_string(error.index) + " numbers: table index " +
             std::to_string(error.index) +
             (error.index + 1 < needed ? " to " + std::to_string(needed - 1) : std::string()) +
             " missing (" + need + " needed).";
    case ArrayReadError::Kind::BadNumber:
      return "Line " + std::to_string(error.line) + " (table index " + std::to_string(error.index) +
             "): \"" + Printable(error.text) + "\" " + WhatIsWrong(error.text) +
             "; the table takes whole numbers from 0 to 65535.";
    case ArrayReadError::Kind::None: break;
  }
  return "The file cannot be used.";
}

int ReadLinDataFromFile() {
  if (!ChooseLinFile()) return 1;
  const std::size_t words = LinTableWords();
  // The file is read into a local array, so a refused file leaves linArray untouched.
  std::array<std::uint16_t, 2048> numbers{};
  ArrayReadError error;
  const int result =
      FileToArray(Calib().file_name.c_str(), numbers.data(), VAL_UNSIGNED_SHORT_INTEGER, words, &error);
  if (result != 0) {
    const std::string message =
        Calib().file_name + "\n\n" + LinFileProblem(error, words) + "\n\nNothing was sent to the sensor.";
    MessagePopup("Linearisation file refused", message.c_str());
    Report(Outcome::LinFileRefused);
    return result;
  }
  // The sum wraps modulo 65536: 0 is stored as 32767, and 40000 as 7231. Entries beyond `words`
  // keep their earlier values.
  for (std::size_t i = 0; i < words; ++i)
    Calib().linArray[i] = static_cast<std::uint16_t>(numbers[i] + kEntryOffset);
  return 0;
}
