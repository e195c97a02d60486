// The entry functions of the fuzz targets.  Each takes one input of any
// bytes, drives the product's own code with it and returns 0; a broken
// invariant aborts.  libFuzzer calls them through targets/*_fuzzer.cpp, and
// the ordinary test suite replays the checked-in corpus and regression
// inputs through them (tests/fuzz/).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx::fuzz {

// Bytes from the sensor in chunks at chosen moments, through the receive
// callback, the reply waits, the 64-word block reads or the identification
// text read (the first byte picks which).
int ReceivePath(const std::uint8_t* data, std::size_t size);
// The bytes as an INI file, read as the settings file and as a parameter
// file; a parameter file written back from what was read reads back the same.
int IniFiles(const std::uint8_t* data, std::size_t size);
// The bytes as a linearisation file, for the 1024- and the 2048-word table.
int LinFile(const std::uint8_t* data, std::size_t size);
// The bytes as a panel resource file: every panel it names is read.
int PanelFile(const std::uint8_t* data, std::size_t size);
// The bytes as a confused host's requests to the virtual sensor.
int SensorCommands(const std::uint8_t* data, std::size_t size);
// The bytes as an operator script.
int OperatorScript(const std::uint8_t* data, std::size_t size);
// The bytes as a capture file, read and replayed.
int CaptureFile(const std::uint8_t* data, std::size_t size);
// The bytes as a publish spool segment, its acknowledged mark and a name.
int SpoolFile(const std::uint8_t* data, std::size_t size);
// The bytes as a station profile, as they are and with a checksum made.
int StationProfileFile(const std::uint8_t* data, std::size_t size);

// Stops the process when an invariant does not hold (a finding).
[[noreturn]] void Broken(const char* what);

}  // namespace qx::fuzz
