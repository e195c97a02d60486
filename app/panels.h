// Handles of the six panels, loaded at start-up from the resource file.
#pragma once

#include <cstdint>

extern std::int32_t pPA;     // main panel
extern std::int32_t pPara1;  // parameter set I
extern std::int32_t pPara2;  // parameter set II
extern std::int32_t pRec;    // data recorder
extern std::int32_t pCalib;  // calibration
extern std::int32_t pConn;   // connection

constexpr const char* kResourceFile = "M-OPT-QX-VuzidE316.uir";
