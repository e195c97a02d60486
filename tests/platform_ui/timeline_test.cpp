// Operator scripts: parsing, and running them on the virtual clock.
#include "ui_fixture.h"

#include "platform/timeline.h"

#include <QTemporaryDir>

using namespace uitest;
using qx::timeline::Action;

// Blank lines, whole-line comments and trailing "#" comments outside quotes are dropped, so nine
// script lines give seven actions. Double quotes keep spaces together, and \" inside them is a
// literal quote.
TEST(TimelineParse, ReadsTimesVerbsQuotedArgumentsAndComments) {
  const std::string script =
      "# start-up\n"
      "0 answer yes\n"
      "\n"
      "0.5  press main 4          # RUN\n"
      "1.0 set para2 \"TEACH-VALUE field\" 600\n"
      "1.2 answer file \"/tmp/my file.ini\"\n"
      "2 key main 3 esc\n"
      "3.0 set main NAME \"say \\\"hi\\\" # not a comment\"\n"
      "4 close\n";
  std::vector<Action> a;
  std::string error;
  ASSERT_TRUE(qx::timeline::parse(script, &a, &error)) << error;
  ASSERT_EQ(a.size(), 7u);
  EXPECT_EQ(a[0].verb, "answer");
  EXPECT_EQ(a[1].at, 0.5);
  EXPECT_EQ(a[1].line, 4);
  EXPECT_EQ(a[1].args, (std::vector<std::string>{"main", "4"}));
  EXPECT_EQ(a[2].args, (std::vector<std::string>{"para2", "TEACH-VALUE field", "600"}));
  EXPECT_EQ(a[3].args, (std::vector<std::string>{"file", "/tmp/my file.ini"}));
  // a[5] is the "set main NAME" action, and its quoted text keeps both the escaped quotes and the
  // "#".
  EXPECT_EQ(a[5].args[2], "say \"hi\" # not a comment");
  EXPECT_EQ(a[6].verb, "close");
  EXPECT_TRUE(a[6].args.empty());
}

TEST(TimelineParse, ErrorsNameTheirLine) {
  struct Case {
    std::string script, needle;
  };
  const std::vector<Case> cases{
      {"0 press main 4\nsoon press main 4\n", "line 2:"},
      {"1 jump main 4\n", "line 1: unknown action 'jump'"},
      {"# c\n\n1 set main 4\n", "line 3: set takes 3 arguments"},
      {"1 press main \"RUN button\n", "line 1: unterminated quote"},
      {"1 answer maybe\n", "line 1: unknown answer"},
      {"1 answer file\n", "line 1: answer file needs a path"},
      {"-1 close\n", "line 1:"},
      {"2\n", "line 1: no action"},
  };
  for (const auto& c : cases) {
    std::vector<Action> a;
    std::string error;
    EXPECT_FALSE(qx::timeline::parse(c.script, &a, &error)) << c.script;
    EXPECT_NE(error.find(c.needle), std::string::npos) << error;
  }
}

// Actions that name an unknown panel or control are skipped, and the rest run at their scheduled
// times.
TEST_F(UiTest, ScriptRunsOnTheClockAndSkipsUnknownTargets) {
  QTemporaryDir dir;
  const std::string snap = dir.filePath("state.json").toStdString();
  std::vector<Action> a;
  std::string error;
  ASSERT_TRUE(qx::timeline::parse("0 answer yes\n"
                                  "0.2 press main \"no such button\"\n"
                                  "0.3 press nowhere 1\n"
                                  "0.4 set main \"TEACH-VALUE field\" 640\n"
                                  "0.6 rightclick main 19\n"
                                  "0.7 snapshot " + snap + "\n",
                                  &a, &error))
      << error;
  qx::timeline::schedule(a);
  // The answer scheduled at time 0 is queued by schedule itself, before any clock runs, so this
  // confirm already gets it.
  EXPECT_EQ(ConfirmPopup("start-up", "?"), 1);  // the answer at 0 is queued at once

  // Quitting as soon as the loop starts lets RunUserInterface return after starting the clock.
  // runUntil(1.0) then carries out the actions due between 0.2 and 0.7.
  qx::clock::atEventLoopStart([] { QuitUserInterface(0); });
  RunUserInterface();  // starts the timeline's clock
  qx::clock::runUntil(1.0);

  // The set on TEACH-VALUE produces a value-changed event followed by a commit. The right click on
  // main control 19 appears as STOP's event.
  EXPECT_EQ(eventsOf(TEACH), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
  EXPECT_EQ(eventsOf(STOP), std::vector<int>{EVENT_RIGHT_CLICK});
  // Events are stamped with the virtual clock time, so the right click sits at 0.6.
  EXPECT_NEAR(events().back().at, 0.6, 1e-6);
  double teach = 0;
  GetCtrlVal(main, TEACH, &teach);
  EXPECT_EQ(teach, 640);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(snap)));
}

TEST_F(UiTest, ParseFileReportsAMissingFile) {
  std::vector<Action> a;
  std::string error;
  EXPECT_FALSE(qx::timeline::parseFile("/nonexistent/script.txt", &a, &error));
  // The error text contains the path of the missing file.
  EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}
