// The statistics strip of the main panel: count, extremes, mean and spread
// of the measured values of the current RUN in pixels and millimetres, OK
// and NOK against the tolerance band, Cp and Cpk.  Shown with the roll
// graph, hidden with it.  RUN starts it afresh, and so do its own reset
// button and the RESET button.
#pragma once

#include "display/statistics.h"

// The accumulator of the current RUN.

// Takes the measured value of the frame just decoded, tested against the
// band every display tests against.
void AddRunStatistics();
// Starts afresh and shows the empty strip.
void ResetRunStatistics();
// Writes every figure into the strip.
void ShowRunStatistics();
// The same while values come in: only after new values and at most every
// kStripPace seconds, which is as often as the screen shows them.  The RUN
// loop calls it once the next request is on the line, so the strip costs
// the loop no time between a frame and the next request.
inline constexpr double kStripPace = 0.03;
void ShowRunStatisticsPaced();
// When ShowRunStatisticsPaced will next write the strip (clock seconds), or
// never (qx::clock::kNever) while no new values wait.
double RunStatisticsDue();
// Shows or hides the strip with its frame and reset button.
void ShowStatisticsStrip(bool visible);

int CC_BTNStatReset(int panel, int control, int event, void* data, int e1, int e2);
