// The file versions the writer loop (writer_loop.cpp) cycles through and the
// kill tests compare against: three of each kind, of different lengths, so
// a file made of parts of two versions matches none of them.
#pragma once

#include <string>

#include "com232/parameter.h"

namespace qx::kill {

constexpr int kVersions = 3;

// A parameter record whose fields all depend on v.
ParameterRecord ParameterVersion(int v);
// The bytes SendParaToFileI writes for ParameterVersion(v).
std::string ParameterBytes(int v);
// A settings file as the program writes it (connection, placement, device
// choices), its numbers depending on v.
std::string SettingsBytes(int v);

}  // namespace qx::kill
