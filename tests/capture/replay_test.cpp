// A capture behind a COM port: each request is answered with what followed
// the same request in the capture, at the recorded pace divided by the
// speed; the capture is followed in order; a request it has no reply for
// gets silence and is told once; a pause holds the replies.
#include <array>

#include "capture/capture_file.h"
#include "capture/replay.h"
#include "platform/com_backend.h"
#include "platform/rs232.h"
#include "tests/capture/capture_fixture.h"

namespace {

using qx::capture::CaptureFile;
using qx::capture::Replay;

const std::vector<std::uint8_t> kAsk1(36, 0x11), kAsk2(36, 0x22), kUnknown(36, 0x33);
const std::vector<std::uint8_t> kReply1a(36, 0xA1), kReply1b(128, 0xB1), kReply2(36, 0xA2), kReply1c(36, 0xC1);

class ReplayLine : public CaptureFiles {
 protected:
  void SetUp() override {
    CaptureFiles::SetUp();
    // ask1 -> a after 40 ms, block after 90 ms; ask2 -> reply2 after 20 ms;
    // ask1 again -> c after 40 ms.
    const std::string path = Write("line.qxcap", {{1.0, true, kAsk1},
                                                  {1.04, false, kReply1a},
                                                  {1.09, false, kReply1b},
                                                  {2.0, true, kAsk2},
                                                  {2.02, false, kReply2},
                                                  {3.0, true, kAsk1},
                                                  {3.04, false, kReply1c}});
    std::string error;
    file = CaptureFile::load(path, &error);
    ASSERT_TRUE(file) << error;
  }
  void TearDown() override {
    CloseCom(1);
    qx::com::clearBackendFactories();
    CaptureFiles::TearDown();
  }
  std::shared_ptr<Replay> Attach(double speed) {
    auto replay = std::make_shared<Replay>(file, speed);
    qx::capture::attachReplay(1, replay);
    EXPECT_EQ(OpenComConfig(1, "", 19200, 0, 8, 1, 4096, 4096), 0);
    return replay;
  }
  void Send(const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(ComWrt(1, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
  }
  // Runs the clock until `count` bytes are queued; the time that took.
  double TimeUntilQueued(int count, double limit = 5.0) {
    const double t0 = Timer();
    while (GetInQLen(1) < count && Timer() - t0 < limit) ProcessSystemEvents();
    return Timer() - t0;
  }
  std::vector<std::uint8_t> Take(int count) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    const int n = ComRd(1, reinterpret_cast<char*>(out.data()), count);
    out.resize(static_cast<std::size_t>(std::max(n, 0)));
    return out;
  }

  std::shared_ptr<const CaptureFile> file;
};

TEST_F(ReplayLine, RepliesComeInRecordedOrderAtTheRecordedPaceDividedByTheSpeed) {
  struct Case {
    double speed;
    double firstAfter, blockAfter;  // seconds after the request
  };
  for (const Case c : {Case{1.0, 0.04, 0.09}, Case{10.0, 0.004, 0.009}, Case{0.0, 0.0, 0.0}}) {
    SCOPED_TRACE(c.speed);
    Attach(c.speed);
    Send(kAsk1);
    EXPECT_NEAR(TimeUntilQueued(36), c.firstAfter, 0.0015);
    EXPECT_EQ(Take(36), kReply1a);
    EXPECT_NEAR(TimeUntilQueued(128), c.blockAfter - c.firstAfter, 0.0015);
    EXPECT_EQ(Take(128), kReply1b);
    CloseCom(1);
  }
}

TEST_F(ReplayLine, TheCaptureIsFollowedInOrderAcrossReopening) {
  auto replay = Attach(0.0);
  Send(kAsk1);
  TimeUntilQueued(164);
  Take(164);
  Send(kAsk2);
  TimeUntilQueued(36);
  EXPECT_EQ(Take(36), kReply2);
  // A baud-rate change reopens the port; the replay goes on where it was.
  ASSERT_EQ(OpenComConfig(1, "", 38400, 0, 8, 1, 4096, 4096), 0);
  Send(kAsk1);  // the second ask1 of the capture, not the first
  TimeUntilQueued(36);
  EXPECT_EQ(Take(36), kReply1c);
  EXPECT_TRUE(replay->finished());
  EXPECT_EQ(replay->misses(), 0u);
}

TEST_F(ReplayLine, ARequestWithNoRecordedReplyGetsSilenceAndIsToldOnce) {
  auto replay = Attach(0.0);
  std::vector<std::string> told;
  replay->onMiss([&](const std::string& what) { told.push_back(what); });
  for (int i = 0; i < 3; ++i) {
    Send(kUnknown);
    EXPECT_GE(TimeUntilQueued(1, 1.5), 1.5) << "nothing arrives";
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("33 33 33 33 33 33 33 33 ... (36 bytes)"), std::string::npos) << told[0];
  // Past the last ask2 there is no ask2 any more: silence, told once more.
  Send(kAsk2);
  TimeUntilQueued(36);
  Take(36);
  Send(kAsk2);
  EXPECT_GE(TimeUntilQueued(1, 1.5), 1.5);
  EXPECT_EQ(told.size(), 2u);
}

TEST_F(ReplayLine, APauseHoldsTheRepliesAndKeepsTheirSpacing) {
  auto replay = Attach(1.0);
  Send(kAsk1);
  TimeUntilQueued(36);
  Take(36);
  replay->setPaused(true);
  EXPECT_GE(TimeUntilQueued(1, 2.0), 2.0) << "nothing arrives while paused";
  replay->setPaused(false);
  EXPECT_NEAR(TimeUntilQueued(128), 0.05, 0.0015);
  // Seeking back to the start answers the first ask1 again.
  replay->seek(0);
  Take(128);
  Send(kAsk1);
  TimeUntilQueued(36);
  EXPECT_EQ(Take(36), kReply1a);
}

// After a seek the first request is matched by its head: a request that
// still echoes what came before the seek gets the reply recorded at the new
// position, not that of a later request with the same bytes; from then on
// requests match whole again.
TEST_F(ReplayLine, AfterASeekTheFirstRequestIsMatchedByItsHead) {
  auto replay = Attach(0.0);
  replay->setSeekHead(1);
  std::vector<std::uint8_t> echoing = kAsk1;
  echoing[20] = 0x99;  // the same kind of request, another payload
  struct Case {
    const char* name;
    std::size_t position;
    std::vector<std::uint8_t> request;
    std::vector<std::uint8_t> reply;
  };
  const std::vector<Case> cases = {
      {"at the start", 0, echoing, kReply1a},
      {"past the first ask1", 4, echoing, kReply1c},
      {"the same bytes as recorded", 0, kAsk1, kReply1a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    replay->seek(c.position);
    Send(c.request);
    TimeUntilQueued(36);
    EXPECT_EQ(Take(36), c.reply);
    Take(4096);
  }
  // Not after a seek: whole requests only.
  std::vector<std::string> told;
  replay->onMiss([&](const std::string& what) { told.push_back(what); });
  Send(echoing);
  EXPECT_GE(TimeUntilQueued(1, 1.5), 1.5);
  EXPECT_EQ(told.size(), 1u);
}

}  // namespace
