/*
 * Maps each fault kind to its command-line name, default amount and help line, parses texts like
 * "name=amount@cmd" into faults, and holds the faults active on one sensor. kKinds is indexed by
 * the enum's numeric value, so info() depends on its order. parseFault first splits off the @code,
 * then the =amount, then looks up the name, and makeFault supplies the usual amount when the text
 * gives none. FaultSet keeps at most one fault per kind, but missing-write amounts pile up in a
 * list that writeMissing checks.
 */
#include "sim/core/faults.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qxsim {
namespace {

// usual is the amount a fault gets when its text has none; -1 for missing-block and missing-write
// stands for every block or write.
struct KindInfo {
  FaultKind kind;
  std::string_view name;
  double usual;
  std::string_view help;
};

// Entries must sit in FaultKind order because info() picks one by the enum's numeric value; a new
// kind needs an entry at the matching position and a larger kFaultKinds.
constexpr std::array<KindInfo, kFaultKinds> kKinds{{
    {FaultKind::NoAnswer, "no-answer", 0, "the request is ignored"},
    {FaultKind::Late, "late", 2.0, "=S: the reply starts S seconds late (default 2)"},
    {FaultKind::WrongSync, "wrong-sync", 0, "replies carry sync 0x00A5 instead of 0x00AA"},
    {FaultKind::DataFrame, "data-frame", 0, "a data frame (type 8) instead of a command reply"},
    {FaultKind::ShortId, "short-id", 40, "=N: only N bytes of identification text (default 40)"},
    {FaultKind::ExtraBytes, "extra-bytes", 4, "=N: N bytes 0xEE after every reply (default 4)"},
    {FaultKind::TruncatedBlock, "truncated-block", 127, "=N: N-byte blocks (default 127)"},
    {FaultKind::OverlongBlock, "overlong-block", 130, "=N: N-byte blocks (default 130)"},
    {FaultKind::MissingBlock, "missing-block", -1, "=I: no block with first index I (default every block)"},
    {FaultKind::CablePulled, "cable-pulled", 0, "the port is gone"},
    {FaultKind::MissingWrite, "missing-write", -1,
     "=A: no reply to the X-FLASH write at word A = page*256+start (default every\n"
     "                    write); repeat for more frames, e.g. missing-write=1024"},
    {FaultKind::ShortFrame, "short-frame", 20, "=N: 36-byte replies cut to N bytes (default 20)"},
}};

const KindInfo& info(FaultKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

// strtod needs a terminated string, hence the copy. The whole text must be consumed, so "2s" or an
// empty amount is rejected, and so are inf, nan and magnitudes above 1e9.
std::optional<double> parseNumber(std::string_view text) {
  std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // Amounts are seconds, byte counts, indexes: finite and within reason.
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || std::fabs(value) > 1e9)
    return std::nullopt;
  return value;
}

}  // namespace

Fault makeFault(FaultKind kind, int command) { return Fault{kind, info(kind).usual, command}; }

std::string_view faultName(FaultKind kind) { return info(kind).name; }

// Example: in "late=0.5@10" the code 10 is split off first, leaving "late=0.5"; the name "late"
// then gets 0.5 in place of its usual 2.0. An unknown name, a non-numeric amount or anything after
// the command digits gives nullopt.
std::optional<Fault> parseFault(std::string_view text) {
  int command = kAnyCommand;
  if (const auto at = text.find('@'); at != std::string_view::npos) {
    const std::string_view code = text.substr(at + 1);
    const auto result = std::from_chars(code.data(), code.data() + code.size(), command);
    // An empty code after '@', or digits followed by other characters, rejects the whole text.
    if (code.empty() || result.ec != std::errc{} || result.ptr != code.data() + code.size())
      return std::nullopt;
    text = text.substr(0, at);
  }
  std::string_view name = text;
  std::optional<double> amount;
  if (const auto eq = text.find('='); eq != std::string_view::npos) {
    name = text.substr(0, eq);
    amount = parseNumber(text.substr(eq + 1));
    if (!amount) return std::nullopt;
  }
  for (const KindInfo& k : kKinds) {
    if (k.name != name) continue;
    Fault fault = makeFault(k.kind, command);
    if (amount) fault.amount = *amount;
    return fault;
  }
  return std::nullopt;
}

std::string faultHelp() {
  std::string out;
  for (const KindInfo& k : kKinds) {
    out += "  ";
    out += k.name;
    // Pads each name to an 18-character column, which needs every name to be shorter than 18
    // characters; the longest, "truncated-block", has 15.
    out += std::string(18 - k.name.size(), ' ');
    out += k.help;
    out += '\n';
  }
  return out;
}

// Each missing-write appends its word, even when that word is already listed; its slot holds only
// the most recent one.
void FaultSet::set(const Fault& fault) {
  slots_[index(fault.kind)] = fault;
  if (fault.kind == FaultKind::MissingWrite) missingWrites_.push_back(fault.amount);
}

// Clearing missing-write drops every collected word, so one frame cannot be removed on its own.
void FaultSet::clear(FaultKind kind) {
  slots_[index(kind)].reset();
  if (kind == FaultKind::MissingWrite) missingWrites_.clear();
}

void FaultSet::clearAll() {
  slots_ = {};
  missingWrites_.clear();
}

bool FaultSet::writeMissing(long address) const {
  for (double missing : missingWrites_)
    if (missing < 0 || static_cast<long>(missing) == address) return true;
  return false;
}

// A fault without a command code (kAnyCommand) applies to every command; one with a code applies
// only to that code.
std::optional<Fault> FaultSet::forCommand(FaultKind kind, int command) const {
  const auto& slot = slots_[index(kind)];
  if (!slot || (slot->command != kAnyCommand && slot->command != command)) return std::nullopt;
  return slot;
}

}  // namespace qxsim
