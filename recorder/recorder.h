// Recording: START runs the whole recording inside its callback, taking
// one sample per interval by polling the sensor (RS-232 mode STATIC(REC)) or
// one per frame the sensor sends on its own after an IN0 trigger (EXT-IN0),
// until the sample count is reached, STOP is pressed, the sensor does not
// answer or the record file cannot be written.
#pragma once

#include <cstdint>
#include <string>

// stop_flag after a recording that ended because a line could not be
// written to the record file (next to 1 stopped, 2 completed, 3 time-out).
constexpr std::int32_t kRecorderWriteError = 4;
// stop_flag of a recording that ended because the line was lost.
constexpr std::int32_t kRecorderLineLost = 5;

// True while a recording loop runs.
bool RecordingActive();

// What a recording is asked to do: the file, the RS-232 mode (0 polls the
// sensor every `interval` seconds, 1 takes the frames it sends after IN0
// triggers) and the number of samples.
struct RecordRequest {
  std::string path;
  std::uint16_t mode = 0;
  double interval = 1.0;
  std::uint16_t samples = 0;
  // An existing file is replaced only after the operator's yes (the
  // window); false replaces it without asking (the caller has decided).
  bool askBeforeReplacing = true;
};

// How a recording ended.
enum class RecordEnding : std::uint8_t { Completed, Stopped, Timeout, WriteError, LineLost, NotStarted };
struct RecordResult {
  RecordEnding ending = RecordEnding::NotStarted;
  std::int32_t count = 0;  // lines written to the file
};

// Runs a whole recording as START does, with the recorder panel showing its
// progress; START reads the request from the panel.
RecordResult RecordSamples(const RecordRequest& request);

int CC_CBTNStartRecord(int panel, int control, int event, void* data, int e1, int e2);
int CC_PICBTNStopRecord(int panel, int control, int event, void* data, int e1, int e2);
