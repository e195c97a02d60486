// Clearing and writing the sensor's X-FLASH, with the progress in the bar graph.
#include "calib/xflash.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "audit/sensor_writes.h"
#include "calib/calibration_state.h"
#include "com232/frames.h"
#include "com232/hardware.h"
#include "com232/line.h"
#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "shell/status.h"
#include "shell/waiting.h"

namespace {

constexpr std::uint16_t kClearCommand = 101;
constexpr std::uint16_t kWriteCommand = 102;
constexpr std::uint16_t kFiller = 0x00AA;
constexpr std::uint16_t kFirstPage = 2;
constexpr std::uint16_t kHighestPage = 9;
constexpr std::uint16_t kPageWords = 256;
constexpr std::uint16_t kFrameWords = 8;
constexpr std::uint16_t kLastStart = kPageWords - kFrameWords;  // 248
constexpr std::size_t kWordsEnd = 24;  // the write frame's own bytes; fillers follow
constexpr int kProgressColour = 0x00FF00;
constexpr int kDoneColour = 0xA0A0A0;
constexpr int kMissingColour = 0xFF0000;

// The download under way: its last page and the frames that went unanswered.
struct Download {
  std::uint16_t lastPage = kHighestPage;
  std::size_t frames = 0;
  bool clearMissed = false;
  std::vector<std::size_t> missed;  // table indexes of unanswered write frames
  bool clean() const { return !clearMissed && missed.empty(); }
};
Download download;

void FlushBoth() { FlushLine(); }

void SendFrame() { WriteFrameBuffer(); }

// Waits for a command reply; false when none came in time.
bool AwaitCommandReply() { return AwaitReply(Timer(), {.lookFirst = true}) == ReplyOutcome::Reply; }

void PutWord(std::size_t offset, std::uint16_t word) {
  Sensor().szWriteBuf[offset] = static_cast<char>(word >> 8);
  Sensor().szWriteBuf[offset + 1] = static_cast<char>(word & 0xFF);
}

// Command 102, start s, page p, the eight table words from `index`, then
// the six filler words of the clear frame.
void BuildWriteFrame(std::uint16_t s, std::uint16_t p, std::size_t index) {
  PutWord(0, 0x0055);
  PutWord(2, kWriteCommand);
  PutWord(4, s);
  PutWord(6, p);
  for (std::size_t i = 0; i < kFrameWords; ++i) PutWord(8 + 2 * i, Calib().linArray[index + i]);
  for (std::size_t offset = kWordsEnd; offset < kFrameSize; offset += 2) PutWord(offset, kFiller);
}

// The bar graph with the x axis from 1 to `xMax` and no plots.
void PrepareBarGraph(double xMax) {
  SetAxisScalingMode(Session().pPA, MAIN_GRAPH_BAR, VAL_XAXIS, VAL_MANUAL, 1.0, xMax);
  DeleteGraphPlot(Session().pPA, MAIN_GRAPH_BAR, -1, VAL_IMMEDIATE_DRAW);
}

void ShowProgress(bool replied, std::size_t index) {
  const bool last = replied && Sensor().pp[1] == download.lastPage && Sensor().pp[0] == kLastStart;
  if (last && download.clean()) {
    PlotRectangle(Session().pPA, MAIN_GRAPH_BAR, 1.0, 0.0, Sensor().ccdsubpixel, 1.0, kDoneColour, kDoneColour);
    Show(Outcome::XFlashWritten);
    return;
  }
  PlotRectangle(Session().pPA, MAIN_GRAPH_BAR, 1.0, 0.0, static_cast<double>(index), 1.0, kProgressColour,
                kProgressColour);
  ShowStatus();
}

// Red marks over the table ranges whose frames went unanswered, neighbours
// joined into one mark.
void MarkMissingReplies() {
  const auto& missed = download.missed;
  for (std::size_t i = 0; i < missed.size();) {
    std::size_t end = i + 1;
    while (end < missed.size() && missed[end] == missed[end - 1] + kFrameWords) ++end;
    PlotRectangle(Session().pPA, MAIN_GRAPH_BAR, static_cast<double>(missed[i]), 0.0,
                  static_cast<double>(missed[end - 1] + kFrameWords), 1.0, kMissingColour,
                  kMissingColour);
    i = end;
  }
}

// What went unanswered, for the failure's status text.
std::string Unanswered() {
  const std::string count =
      std::to_string(download.missed.size()) + " of " + std::to_string(download.frames);
  if (download.missed.empty()) return "the clear frame went";
  if (download.clearMissed) return "clear and " + count + " frames";
  return count + " frames";
}

std::string FailureMessage() {
  std::string text = TextOf(Outcome::XFlashFailed, Unanswered()) + "\n\n";
  if (!download.missed.empty())
    text += "The first frame without a reply carried table index " +
            std::to_string(download.missed.front()) + "; red marks in the bar graph show where.\n";
  return text + "The linearisation table in the sensor may be incomplete or wrong: write it again.";
}

// A download that was not answered in full says so instead of the
// completion display.
void ShowDownloadResult() {
  if (download.clean()) return;
  MarkMissingReplies();
  Report(Outcome::XFlashFailed, Unanswered());
  MessagePopup("X-FLASH write failed", FailureMessage().c_str());
}

void DownloadLinTable() {
  const auto words = static_cast<std::uint16_t>(LinTableWords());
  download = Download{};
  download.lastPage = static_cast<std::uint16_t>(kFirstPage + words / kPageWords - 1);
  download.frames = words / kFrameWords;
  download.clearMissed = ClearXFLASH() == 0;
  PrepareBarGraph(Sensor().ccdvirtpixel);
  for (std::uint16_t p = kFirstPage; p <= download.lastPage && !ConnectionLost(); ++p)
    for (std::uint16_t s = 0; s <= kLastStart && !ConnectionLost(); s += kFrameWords) WriteXFLASH(s, p);
  if (ConnectionLost()) {
    // The rest of the table cannot reach the sensor: stop and say why.
    ReportConnectionLost();
    const std::string message = ConnectionLostText() +
                                "\n\nThe download stopped. The linearisation table in the sensor may be "
                                "incomplete: connect again and write it again.";
    MessagePopup("X-FLASH write failed", message.c_str());
  } else {
    ShowDownloadResult();
  }
  AuditTableDownload({Calib().linArray.begin(), Calib().linArray.begin() + words}, Calib().file_name,
                     download.clean() && !ConnectionLost());
}

void HideWriteControl() { SetCtrlAttribute(Session().pCalib, CALIB_XF_WRITE, ATTR_VISIBLE, 0); }

}  // namespace

int ClearXFLASH() {
  Sensor().parameter.cmd = kClearCommand;
  Sensor().parameter.arg = 0;
  std::fill_n(Sensor().pp.begin(), 15, kFiller);
  FillTxBuf(Sensor().parameter.cmd, Sensor().parameter.arg, Sensor().pp.data());
  FlushBoth();
  Session().rx_flag = 0;
  SendFrame();
  Show(Outcome::XFlashClearing);
  const bool replied = AwaitCommandReply();
  Report(replied ? Outcome::XFlashCleared : Outcome::ReplyTimeout);
  return replied ? 1 : 0;
}

int WriteXFLASH(std::uint16_t s, std::uint16_t p) {
  if (p < kFirstPage || p > kHighestPage || s > kLastStart || s % kFrameWords != 0) return 0;
  const std::size_t index = static_cast<std::size_t>(p - kFirstPage) * kPageWords + s;
  FlushBoth();
  Session().rx_flag = 0;
  Sensor().parameter.cmd = kWriteCommand;
  BuildWriteFrame(s, p, index);
  SendFrame();
  const bool replied = AwaitCommandReply();
  if (replied) {
    SetCtrlVal(Session().pPA, MAIN_ANA_MAX, static_cast<double>(index));
    if (Sensor().pp[1] >= kFirstPage && Sensor().pp[1] <= kHighestPage) Note(Outcome::XFlashPageWritten, std::to_string(Sensor().pp[1]));
  } else {
    Note(Outcome::ReplyTimeout);
    download.missed.push_back(index);
  }
  ShowProgress(replied, index);
  return replied ? 1 : 0;
}

int CC_WriteXFLASH(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  // The download needs the line: a running RUN or recorder loop ends first.
  if (event == EVENT_LEFT_CLICK) Session().stop_flag = 1;
  if (event != EVENT_COMMIT) return 0;
  // Hidden while it runs, so it cannot be started again inside itself.
  HideWriteControl();
  if (ReadLinDataFromFile() == 0) DownloadLinTable();
  HideWriteControl();
  SetCtrlAttribute(Session().pCalib, CALIB_SLOPE, ATTR_DIMMED, 1);
  return 0;
}

int CC_ReadXFLASH(int panel, int control, int event, void*, int, int) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  if (event == EVENT_COMMIT) PrepareBarGraph(Sensor().ccdsubpixel);
  return 0;
}
