// The type-1 study's figures and verdict.
#include "gauge/type1_study.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace gauge {
namespace {

constexpr const char* kDash = "-";

// Formats v in fixed-point with exactly `decimals` places; snprintf cuts anything past 63
// characters instead of writing beyond the buffer.
std::string Number(double v, int decimals) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*f", decimals, v);
  return text.data();
}

// Joins the failed checks with "; ", so the first part gets no leading separator and the result
// reads "Cg ...; Cgk ...".
void Append(std::string& reason, const std::string& part) {
  reason += (reason.empty() ? "" : "; ") + part;
}

}  // namespace

StudyResult Evaluate(const std::vector<double>& values, const StudyInputs& in) {
  StudyResult r;
  r.count = values.size();
  // Worked out before the tolerance check, so it is false when no tolerance is given; a resolution
  // of 0 passes, and with T = 10 µm anything up to 0.5 µm passes.
  r.resolutionOk = in.tolerance > 0 && in.resolution <= kResolutionShare * in.tolerance;
  if (!(in.tolerance > 0)) {
    r.reason = "no tolerance given";
    return r;
  }
  // The mean and bias are filled from one value and s from two, even below kMinimumValues, so a
  // result without a verdict still carries the figures that exist.
  if (!values.empty()) {
    // Two passes: the mean first, then the squares about it.
    double sum = 0;
    for (double v : values) sum += v;
    const double mean = sum / static_cast<double>(values.size());
    r.mean = mean;
    r.bias = mean - in.reference;
    if (values.size() >= 2) {
      double squares = 0;
      for (double v : values) squares += (v - mean) * (v - mean);
      r.s = std::sqrt(squares / static_cast<double>(values.size() - 1));
    }
  }
  if (r.count < kMinimumValues) {
    r.reason = "too few values: " + std::to_string(r.count) + " of at least " + std::to_string(kMinimumValues);
    return r;
  }
  // With at least kMinimumValues values s is always set here; this check keeps the two divisions
  // below away from a zero s.
  if (!(*r.s > 0)) {
    r.reason = "no spread (s = 0): every value is the same, Cg and Cgk are not defined";
    return r;
  }
  // Example: T = 10 µm, s = 0.2 µm and bias 0.3 µm give Cg = 2 / 1.2 = 1.67 and Cgk = (1 - 0.3) /
  // 0.6 = 1.17, so the verdict is NotCapable with the Cgk reason only.
  r.cg = kSpreadShare * in.tolerance / (6 * *r.s);
  r.cgk = (kSpreadShare / 2 * in.tolerance - std::abs(*r.bias)) / (3 * *r.s);
  std::string reason;
  if (*r.cg < kCapableLimit) Append(reason, "Cg " + CapabilityText(r.cg) + " < 1.33 (spread too wide)");
  if (*r.cgk < kCapableLimit) Append(reason, "Cgk " + CapabilityText(r.cgk) + " < 1.33 (spread and bias)");
  if (!r.resolutionOk)
    Append(reason, "resolution " + Number(in.resolution, 2) + " µm > 5 % of T (" +
                       Number(kResolutionShare * in.tolerance, 2) + " µm)");
  // Capable only when none of the three checks added a part to the reason.
  r.verdict = reason.empty() ? Verdict::Capable : Verdict::NotCapable;
  r.reason = reason.empty() ? "Cg and Cgk >= 1.33, resolution <= 5 % of T" : reason;
  return r;
}

// None, and any value outside the listed cases, falls through to the dash.
const char* VerdictText(Verdict v) {
  switch (v) {
    case Verdict::Capable: return "capable";
    case Verdict::NotCapable: return "not capable";
    case Verdict::None: break;
  }
  return kDash;
}

std::string FigureText(const std::optional<double>& value, int decimals) {
  // NaN and infinities print as the dash, like a missing value.
  return value && std::isfinite(*value) ? Number(*value, decimals) : kDash;
}

std::string CapabilityText(const std::optional<double>& value) {
  // The 1e-9 keeps a figure that is 1.33 up to rounding error from flooring to 1.32.
  if (!value || !std::isfinite(*value)) return kDash;
  // Rounded down, so that a figure shown as 1.33 has passed.
  return Number(std::floor(*value * 100 + 1e-9) / 100, 2);
}

}  // namespace gauge
