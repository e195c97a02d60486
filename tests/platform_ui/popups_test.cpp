// Popups in unattended runs: queued answers in order, else the safe default;
// file paths checked and never cut; every popup logged.
#include "ui_fixture.h"

#include <QTemporaryDir>

#include <array>
#include <cstring>

using namespace uitest;
using qx::ui::Answer;

// Each case empties the queue, queues its answers, then calls ConfirmPopup once per expected
// result. Yes and Ok give 1, No and Cancel give 0, and a call with nothing queued gives 0. For
// example, {No, Yes} yields 0, then 1, then 0 once the queue is drained.
TEST_F(UiTest, ConfirmTakesQueuedAnswersInOrderThenSaysNo) {
  struct Case {
    std::vector<Answer> queued;
    std::vector<int> results;
  };
  const std::vector<Case> cases{
      {{}, {0}},
      {{Answer::Yes}, {1, 0}},
      {{Answer::No, Answer::Yes}, {0, 1, 0}},
      {{Answer::Ok}, {1}},
      {{Answer::Cancel}, {0}},
  };
  for (const auto& c : cases) {
    // Clears the queue so that each case starts from an empty queue.
    qx::ui::clearAnswers();
    for (Answer a : c.queued) qx::ui::queueAnswer(a);
    for (std::size_t i = 0; i < c.results.size(); ++i)
      EXPECT_EQ(ConfirmPopup("Save", "Overwrite?"), c.results[i]) << "popup " << i;
  }
}

// A MessagePopup takes one queued answer just as a confirm does. The Ok goes to the message, which
// returns 0, and the Yes is left for the confirm, which returns 1.
TEST_F(UiTest, MessagesTakeTheirTurnInTheQueue) {
  qx::ui::queueAnswer(Answer::Ok);
  qx::ui::queueAnswer(Answer::Yes);
  EXPECT_EQ(MessagePopup("Note", "Timeout"), 0);
  EXPECT_EQ(ConfirmPopup("Q", "Sure?"), 1);
  // The log holds exactly these two entries, in call order, with each answer recorded as a
  // lowercase word.
  ASSERT_EQ(qx::ui::popupLog().size(), 2u);
  const auto& m = qx::ui::popupLog()[0];
  EXPECT_EQ(m.kind, "message");
  EXPECT_EQ(m.title, "Note");
  EXPECT_EQ(m.text, "Timeout");
  EXPECT_EQ(m.answer, "ok");
  EXPECT_EQ(qx::ui::popupLog()[1].answer, "yes");
}

TEST_F(UiTest, FileSelectTellsExistingFromNewAndRefusesLongPaths) {
  QTemporaryDir dir;
  const std::string existing = dir.filePath("para.ini").toStdString();
  std::FILE* f = std::fopen(existing.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::string fresh = dir.filePath("new.ini").toStdString();
  // "/tmp/" plus MAX_PATHNAME_LEN characters cannot fit in a MAX_PATHNAME_LEN buffer, so it must
  // be refused rather than cut short.
  const std::string tooLong = "/tmp/" + std::string(MAX_PATHNAME_LEN, 'a');

  struct Case {
    Answer answer;
    std::string path;
    int result;
    std::string buffer;  // what the caller's buffer holds afterwards
  };
  // Whether a chosen path counts as existing or new depends on the file being on disk. A cancel or
  // a refused path leaves the caller's buffer as it was.
  const std::vector<Case> cases{
      {Answer::File, existing, VAL_EXISTING_FILE_SELECTED, existing},
      {Answer::File, fresh, VAL_NEW_FILE_SELECTED, fresh},
      {Answer::Cancel, "", VAL_NO_FILE_SELECTED, "previous"},
      {Answer::File, tooLong, VAL_NO_FILE_SELECTED, "previous"},
      {Answer::File, std::string(MAX_PATHNAME_LEN - 1, 'b'), VAL_NEW_FILE_SELECTED,
       std::string(MAX_PATHNAME_LEN - 1, 'b')},  // the longest that fits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.size());
    std::array<char, MAX_PATHNAME_LEN> buffer{};
    // The "previous" contents show whether the popup wrote to the buffer.
    std::strcpy(buffer.data(), "previous");
    qx::ui::queueAnswer(c.answer, c.path);
    EXPECT_EQ(FileSelectPopup("", "*.ini", "*.ini", "Load", VAL_LOAD_BUTTON, 0, 1, 1, 0, buffer.data()),
              c.result);
    EXPECT_EQ(std::string(buffer.data()), c.buffer);
  }
  std::array<char, MAX_PATHNAME_LEN> buffer{};
  // With no answer queued, the file popup cancels.
  EXPECT_EQ(FileSelectPopup("", "*.dat", "", "Record", VAL_SAVE_BUTTON, 0, 0, 1, 0, buffer.data()),
            VAL_NO_FILE_SELECTED);  // nothing queued: cancel
  EXPECT_EQ(qx::ui::popupLog().back().kind, "file");
  EXPECT_EQ(qx::ui::popupLog().back().answer, "cancel");
  // The first file popup's log entry records "file " followed by the chosen path.
  EXPECT_EQ(qx::ui::popupLog().front().answer, "file " + existing);
}
