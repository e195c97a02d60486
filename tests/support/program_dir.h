// The program directory of a test that runs the application in its own
// process: a fresh temporary folder holding links to the panel file and
// the bitmaps, where the program also keeps its settings and the
// operator's files.  The test removes it when it is done.
#pragma once

#include <filesystem>
#include <string>

// Made in the temporary directory under the name `prefix`-XXXXXX.
std::filesystem::path MakeProgramDir(const std::string& prefix);
