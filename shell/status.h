// The result text of the last operation and where it is shown: the main
// panel's status field and, during link set-up, the connection panel's.
#pragma once

#include <cstddef>
#include <string>

// At most 72 characters; longer texts are cut.
constexpr std::size_t kStatusMax = 72;

void SetStatus(const std::string& text);
// Shows szStatus in the main status field.
void ShowStatus();
// Shows szStatus in the main and the connection panel's status fields.
void ShowStatusBoth();
// Shows a text in the main status field without changing szStatus.
void ShowStatusText(const char* text);
// Shows a text in both status fields without changing szStatus.
void ShowStatusTextBoth(const char* text);
