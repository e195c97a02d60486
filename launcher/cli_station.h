// The command line's station verb and the audit log's check:
//   --port DEVICE station save|check|restore --profile FILE
//   --verify-audit FILE
#pragma once

#include <string>

#include "launcher/cli_options.h"

namespace qx::cli {

int Station(const Options& options);
// check and restore: kBadProfile, said with the reason, when the profile
// is damaged, edited or lacks a field; kOk otherwise (and for save).
int CheckStationProfile(const Options& options);

// True when the arguments are `--verify-audit FILE`.
bool WantsVerifyAudit(int argc, char** argv);
// 0 intact ("intact: N lines" on standard output), 1 broken ("broken at
// line N: reason"), 2 the file cannot be read.
int VerifyAudit(const std::string& path);

}  // namespace qx::cli
