// The type-1 gauge study: a reference part of known size measured again and
// again, and whether the gauge's spread and bias leave room enough within
// the tolerance.  Plain arithmetic on the list of values; the panel, the
// command line and the report all show what Evaluate returns.
//
//   Cg  = (0.2 T) / (6 s)               the spread against 20 % of T
//   Cgk = (0.1 T - |bias|) / (3 s)      the same, with the bias taken off
//   bias = mean - reference,  s the sample standard deviation (n - 1)
//   capable when Cg >= 1.33, Cgk >= 1.33 and the resolution <= 5 % of T
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gauge {

inline constexpr double kSpreadShare = 0.2;       // of T, the reference spread (6 s)
inline constexpr double kResolutionShare = 0.05;  // of T, the largest resolution
inline constexpr double kCapableLimit = 1.33;     // for Cg and Cgk
inline constexpr std::size_t kMinimumValues = 10;
// The formulas as the panel's help and the report print them.
inline constexpr const char* kFormulaText =
    "Cg = (0.2 T) / (6 s);  Cgk = (0.1 T - |bias|) / (3 s);  bias = mean - reference;  "
    "s = sample standard deviation (n - 1);  capable when Cg >= 1.33, Cgk >= 1.33 and "
    "resolution <= 5 % of T; at least 10 values.";

struct StudyInputs {
  double reference = 0;   // µm, the size of the reference part
  double tolerance = 0;   // µm, T: the width of the tolerance band
  double resolution = 0;  // µm, the smallest step the gauge shows (0: not known)
};

enum class Verdict : std::uint8_t { None, Capable, NotCapable };

struct StudyResult {
  std::size_t count = 0;
  // Empty where not defined: no values (mean, bias), fewer than two (s),
  // no spread or too few values (Cg, Cgk).
  std::optional<double> mean, s, bias, cg, cgk;
  bool resolutionOk = false;
  Verdict verdict = Verdict::None;
  // Why: the figures that failed, or why there is no verdict.
  std::string reason;
};

StudyResult Evaluate(const std::vector<double>& values, const StudyInputs& inputs);

// "capable", "not capable", or the dash when there is no verdict.
const char* VerdictText(Verdict v);
// A figure with `decimals` places, or the dash when it is not defined.
std::string FigureText(const std::optional<double>& value, int decimals);
// Cg or Cgk with two places, rounded down (a figure shown as 1.33 has
// passed), or the dash.
std::string CapabilityText(const std::optional<double>& value);

}  // namespace gauge
