// Command 12, the sensor's calibration mode: start it, write a slope and an
// offset into its RAM while it is on, end it.  Every reply carries the
// calibration the sensor then has in force; it goes into the parameter
// record (um-Slope, um-Offset) and into the calibration panel's sensor slope
// and offset fields.
#pragma once

#include <cstdint>

// Arguments of command 12.
constexpr std::uint16_t kCalibStop = 0;
constexpr std::uint16_t kCalibStart = 1;
constexpr std::uint16_t kCalibSet = 2;

// One exchange of command 12 with the payload now in pp.  Shows the waiting
// text, then the success text and the sensor's calibration: 1.  No command
// reply within TIMEOUT: "Timeout-RS-232...", the fields untouched: 0.
// In RUN the caller runs it between two exchanges (RunBetweenExchanges).
std::int32_t PushCALIB(std::uint16_t argument);

// Sensor slope field = slope word / 1024 (single precision); sensor offset
// field = offset word - YOFFSET, the word taken as unsigned.
void ShowSensorCalibration(std::uint32_t slopeWord, std::uint32_t offsetWord);
