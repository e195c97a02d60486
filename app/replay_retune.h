// Re-tuning the video threshold offline, in the window, on a replayed
// capture: TRY V-THD cuts every VIDEO profile of the capture with the
// threshold and evaluation window the sensor used and with the ones set
// beside it (FIXED: a flat line at a percentage of full scale; AUTO: the
// profile at the replay's position at a percentage, as a save would have
// stored it), draws the tried line over the video graph (blue, across the
// tried window), and says for how many profiles the number of edges or
// their positions would change, at the profile's resolution.
#pragma once

// Back to the sensor's own threshold and window, TRY V-THD off (a capture
// opened or closed).
void ResetTriedThreshold();
// The summary and the tried line again (the setting or the position changed).
void RetuneNow();

int CC_TOGGBTNTryThreshold(int panel, int control, int event, void* data, int e1, int e2);
int CC_DROPTryMode(int panel, int control, int event, void* data, int e1, int e2);
int CC_NUMTryThreshold(int panel, int control, int event, void* data, int e1, int e2);
int CC_NUMTryWindow(int panel, int control, int event, void* data, int e1, int e2);
