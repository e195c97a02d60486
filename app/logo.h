// Branding in the main panel's header strip: logo picture, company lines,
// the program's name and version.  Variant 0 neutral, 1 OEM partner, 2 maker.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* szSoftVersion = "Version 3.16     24/Jan/12";
inline constexpr const char* szSoftName = "M-OPT-QX-Vizoz";

void ShowLogo(std::int32_t variant);
void ShowInfoText(int background, int textColour, const char* text, int left, int top,
                  int pointSize);
