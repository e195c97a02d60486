// The station panel's axis rows: which control of each row is which, and
// the files beside the program's settings that belong to the station.
#pragma once

#include <array>

#include "resources/qx_uir.h"
#include "station_axes/pairing.h"

namespace qx::station_window {

constexpr std::array<int, qx::station::kMaxAxes> kComControls = {STATION_COM_1, STATION_COM_2, STATION_COM_3};
constexpr std::array<int, qx::station::kMaxAxes> kBaudControls = {STATION_BAUD_1, STATION_BAUD_2, STATION_BAUD_3};
constexpr std::array<int, qx::station::kMaxAxes> kSetUpControls = {STATION_SETUP_1, STATION_SETUP_2,
                                                                    STATION_SETUP_3};

// The station's settings (offsets, bands, the rows' lines).
constexpr const char* kStationFileName = "QX-Station.ini";
// Axis n's window keeps its own settings in QX-Station-Axis<n>.ini, so no
// two windows own one settings file.
constexpr std::array<const char*, qx::station::kMaxAxes> kAxisSettingsNames = {
    "QX-Station-Axis1.ini", "QX-Station-Axis2.ini", "QX-Station-Axis3.ini"};

}  // namespace qx::station_window
