// The status fields: the main panel's and, during link set-up, the
// connection panel's.  This module alone turns an operation's outcome into
// the operator's text and writes the fields.  A result is kept in szStatus
// (what the last operation ended with); a progress text is only shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/outcome.h"

// At most 72 characters; longer texts are cut.
constexpr std::size_t kStatusMax = 72;

// The outcome's text; `detail` fills its variable part (a file name, a
// count, a port), where it has one.
std::string TextOf(Outcome outcome, std::string_view detail = {});

// A result: kept in szStatus and shown where the outcome belongs (the main
// field, or both fields for the link's own outcomes).
void Report(Outcome outcome, std::string_view detail = {});
// A result kept in szStatus but shown later, when the longer operation it
// is a step of ends (ShowStatus / ShowStatusBoth).
void Note(Outcome outcome, std::string_view detail = {});
// Progress: shown where the outcome belongs, szStatus unchanged.
void Show(Outcome outcome, std::string_view detail = {});

// Shows szStatus in the main field / in both fields.
void ShowStatus();
void ShowStatusBoth();
