// The flags through which the one continuous loop (RUN, VIDEO or recorder),
// the receive callback and the operations nested inside the loop talk to
// each other.  Everything runs on one thread; the receive callback sets the
// reply flags only inside event processing.
#pragma once

#include <cstdint>

// 0 running; 1 stopped or idle; -1 RUN or VIDEO time-out;
// 2 recorder completed; 3 recorder time-out; 4 recorder ended because the
// record file could not be written; 5 recorder ended because the connection
// to the sensor was lost.
extern std::int32_t stop_flag;
// 0 no reply yet; 1 command reply; 8 data frame; 18 recorder frame.  An
// operation nested in RUN sets it to 8 at its end so RUN asks again at once.
extern std::int32_t rx_flag;
// Set by every decoded reply; the continuous loops clear it after use.
extern std::int32_t graph_flag;
