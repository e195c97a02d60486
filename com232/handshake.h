// The line-level exchanges of the link set-up: dummy frame, echo check,
// identification text and hardware reply.  What they do to the panels
// belongs to the session above.
#pragma once

#include <cstdint>

// Command 0; 1 when all 36 bytes were accepted.
std::int32_t WriteDummyFrame(std::int32_t port);
// Command 5; 1 line good, 0 wrong answer, -1 no answer.
std::int32_t CheckComLine(std::int32_t port);
// Command 7; the number of bytes that had arrived.
std::int32_t GetVERSIONInfo();
// Command 10: sends the request and reads the raw fields (softversion
// included) from the reply.  1 when a command reply of type 10 came; 0 on
// time-out ("Timeout-RS-232...") or a reply of another kind or type.
std::int32_t ReadHardwareReply();
