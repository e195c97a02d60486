// Faults the virtual sensor can show, switchable at any time: each kind is
// either off or on with an amount, optionally for one command code only.
//
//   no-answer            the request is ignored
//   late=S               the reply starts S seconds late
//   wrong-sync           36-byte replies carry 0x00A5 instead of 0x00AA
//   data-frame           command replies are replaced by a data frame (type 8)
//   short-id=N           only N bytes of the identification text (default 40)
//   extra-bytes=N        N bytes 0xEE after every reply (default 4)
//   truncated-block=N    blocks of N bytes instead of 128 (default 127)
//   overlong-block=N     blocks of N bytes instead of 128 (default 130)
//   missing-block=I      no reply to the block with first index I (-1: every block)
//   missing-write=A      no reply to the X-FLASH write of word A = page x 256 + start
//                        (-1: every write); each one set adds a frame, so several
//                        chosen frames can go unanswered
//   cable-pulled         the port is gone until the fault is cleared
//   short-frame=N        36-byte replies cut to their first N bytes (default 20)
//
// A name may end in @CMD to limit it to one command code, e.g. no-answer@10.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qxsim {

enum class FaultKind {
  NoAnswer,
  Late,
  WrongSync,
  DataFrame,
  ShortId,
  ExtraBytes,
  TruncatedBlock,
  OverlongBlock,
  MissingBlock,
  CablePulled,
  MissingWrite,
  ShortFrame,
};
constexpr std::size_t kFaultKinds = 12;
constexpr int kAnyCommand = -1;

struct Fault {
  FaultKind kind = FaultKind::NoAnswer;
  double amount = 0.0;  // seconds, bytes, block index or X-FLASH word, by kind
  int command = kAnyCommand;
};

// The fault with its usual amount (40-byte text, 4 extra bytes, ...).
Fault makeFault(FaultKind kind, int command = kAnyCommand);
std::string_view faultName(FaultKind kind);
// "late=0.2", "no-answer@10", "missing-block=128"; nullopt when malformed.
std::optional<Fault> parseFault(std::string_view text);
// One line per kind, for --help.
std::string faultHelp();

class FaultSet {
 public:
  // A missing-write adds its frame to those set before; any other kind
  // replaces the fault of its kind.
  void set(const Fault& fault);
  void clear(FaultKind kind);
  void clearAll();
  bool active(FaultKind kind) const { return slots_[index(kind)].has_value(); }
  // The fault of that kind when it applies to `command`.
  std::optional<Fault> forCommand(FaultKind kind, int command) const;
  // True when the X-FLASH write of word `address` (page x 256 + start) goes unanswered.
  bool writeMissing(long address) const;

 private:
  static std::size_t index(FaultKind kind) { return static_cast<std::size_t>(kind); }
  std::array<std::optional<Fault>, kFaultKinds> slots_{};
  std::vector<double> missingWrites_;  // word addresses; -1 every write
};

}  // namespace qxsim
