// Texts that more than one operation shows, each spelled once.  The three
// time-out texts differ on purpose: each is what operators, their scripts
// and their manuals know from the place it appears.
#pragma once

namespace status_text {

// An exchange's command reply did not come in time.
inline constexpr const char* kReplyTimeout = "Timeout-RS-232...";
// A measured-value request (RUN, VIDEO, the recorder, TEACH) went unanswered.
inline constexpr const char* kLineTimeout = "Timeout RS232-Line!";
// The RUN or VIDEO loop has ended by time-out.
inline constexpr const char* kLoopTimedOut = "Timeout RS232 Line!";
// While the sensor works on a command without a text of its own.
inline constexpr const char* kResetWaiting = "Reset Max/Min values...";
// While a COM port is being opened and the handshake runs.
inline constexpr const char* kInitPort = "Init RS-232-COM-Port ...";
inline constexpr const char* kParameterNotRead = "Parameter not read from file!";

}  // namespace status_text
