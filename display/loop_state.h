// The state of the one continuous loop (RUN, VIDEO or recorder).
#pragma once

#include <cstdint>

// 0 running; 1 stopped or idle; -1 RUN or VIDEO time-out;
// 2 recorder completed; 3 recorder time-out.
extern std::int32_t stop_flag;
