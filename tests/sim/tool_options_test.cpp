// The command line of qx-sensor-sim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/tool/control_channel.h"
#include "sim/tool/options.h"

namespace qxsim::tool {
namespace {

// Checks how the simulator tool's command-line parser turns argument lists into options or a
// refusal, and how single lines of the control pipe become commands. Every options test goes
// through parse, which forwards to parseOptions and yields a Parsed whose options is set on
// success and whose error text gives the reason for a refusal. Accepted lists check sensor choice,
// line speed, motion, faults, noise, run time and help, and a table of bad lists checks that each
// one is refused with a non-empty reason. The control test feeds lines to parseControlCommand and
// compares the resulting kind, with nullopt standing for a refused line.
Parsed parse(std::vector<std::string_view> args) { return parseOptions(args); }

TEST(ToolOptions, ChoosesTheSensor) {
  // One argument list, with the row and firmware that the parsed sensor set-up must hold.
  struct Case {
    std::vector<std::string_view> args;
    int row;
    std::uint16_t firmware;
  };
  // Without --model or --row the row is 4 with firmware 316. QX-75 gives row 16 when it follows
  // --link and row 17 when it comes first. --row 1 alone yields firmware 310, while --row 9 with
  // --firmware 315 keeps the firmware that was given.
  const std::vector<Case> cases{
      {{"--link", "/tmp/a"}, 4, 316},
      {{"--link", "/tmp/a", "--model", "QX-75", "--firmware", "310"}, 16, 310},
      {{"--model", "QX-75", "--link", "/tmp/a"}, 17, 316},
      {{"--link", "/tmp/a", "--row", "1"}, 1, 310},
      {{"--link", "/tmp/a", "--row", "9", "--firmware", "315"}, 9, 315},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.args);
    // A refused list stops here, before options is dereferenced, and prints the parser's reason.
    ASSERT_TRUE(p.options) << p.error;
    EXPECT_EQ(p.options->link, "/tmp/a");
    EXPECT_EQ(p.options->config.model.row, c.row);
    EXPECT_EQ(p.options->config.firmware, c.firmware);
  }
}

TEST(ToolOptions, LineMotionFaultsAndRunControl) {
  // Every option other than the sensor's, in one list. The two faults keep their order: one is
  // written with @ and a command number, the other with = and an amount.
  const Parsed p = parse({"--link", "/tmp/b", "--baud", "4", "--motion", "sweep", "--fault", "no-answer@10",
                          "--fault", "late=0.5", "--series", "pv", "--in0-period", "0.25", "--seconds",
                          "3", "--log"});
  ASSERT_TRUE(p.options) << p.error;
  const Options& o = *p.options;
  EXPECT_EQ(o.config.baudCode, 4);
  EXPECT_EQ(o.config.series, Series::PV);
  EXPECT_DOUBLE_EQ(o.config.in0Period, 0.25);
  EXPECT_DOUBLE_EQ(o.seconds, 3.0);
  EXPECT_TRUE(o.log);
  // The first fault's @10 sets its command, and the second fault's =0.5 sets its amount.
  ASSERT_EQ(o.faults.size(), 2u);
  EXPECT_EQ(o.faults[0].command, 10);
  EXPECT_DOUBLE_EQ(o.faults[1].amount, 0.5);
  ASSERT_TRUE(o.config.motion);
  // The sweep motion must move the object: its position at 0 s differs from its position at 1.5 s.
  EXPECT_NE(o.config.motion->at(0.0).position, o.config.motion->at(1.5).position);
}

// The noise scale reaches the sensor's set-up: 0 for a value that never moves.
TEST(ToolOptions, NoiseScale) {
  // Without --noise the scale is 1.
  EXPECT_DOUBLE_EQ(parse({"--link", "/tmp/d"}).options->config.noiseScale, 1.0);
  const Parsed p = parse({"--link", "/tmp/d", "--noise", "0"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_DOUBLE_EQ(p.options->config.noiseScale, 0.0);
}

TEST(ToolOptions, SwapMotionBringsTwoObjectsInTurn) {
  const Parsed p = parse({"--link", "/tmp/c", "--motion", "swap"});
  ASSERT_TRUE(p.options) << p.error;
  ASSERT_TRUE(p.options->config.motion);
  const Motion& motion = *p.options->config.motion;
  // The widths at 1 s and 7 s differ while those at 1 s and 13 s agree, so the same object comes
  // back in turn.
  EXPECT_NE(motion.at(1.0).width, motion.at(7.0).width);
  EXPECT_EQ(motion.at(1.0).width, motion.at(13.0).width);
  EXPECT_NE(motion.at(0.0).position, motion.at(1.5).position) << "and they move";
  // An unknown motion name refuses the whole list.
  EXPECT_FALSE(parse({"--link", "/tmp/c", "--motion", "spin"}).options);
}

TEST(ToolOptions, RefusesWhatItCannotDo) {
  // Each list fails for one reason: no --link (empty, or only a model), an unknown model, row 0,
  // row 3 with QX-25, an unknown fault, an infinite, NaN or huge fault amount, an unknown motion,
  // a baud that is no number, negative seconds, --row without a value, an unknown option, and
  // noise of -1, 101 or a word.
  const std::vector<std::vector<std::string_view>> bad{
      {},
      {"--model", "QX-25"},
      {"--link", "/tmp/a", "--model", "QX-99"},
      {"--link", "/tmp/a", "--row", "0"},
      {"--link", "/tmp/a", "--model", "QX-25", "--row", "3"},
      {"--link", "/tmp/a", "--fault", "melted"},
      {"--link", "/tmp/a", "--fault", "late=inf"},
      {"--link", "/tmp/a", "--fault", "extra-bytes=nan"},
      {"--link", "/tmp/a", "--fault", "missing-block=1e300"},
      {"--link", "/tmp/a", "--motion", "wobble"},
      {"--link", "/tmp/a", "--baud", "fast"},
      {"--link", "/tmp/a", "--seconds", "-1"},
      {"--link", "/tmp/a", "--row"},
      {"--link", "/tmp/a", "--colour", "red"},
      {"--link", "/tmp/a", "--noise", "-1"},
      {"--link", "/tmp/a", "--noise", "101"},
      {"--link", "/tmp/a", "--noise", "loud"},
  };
  for (const auto& args : bad) {
    const Parsed p = parse(args);
    // The last argument names the failing case in the message; an empty list prints (none).
    EXPECT_FALSE(p.options) << (args.empty() ? "(none)" : std::string(args.back()));
    EXPECT_FALSE(p.error.empty());
  }
}

TEST(ToolOptions, HelpListsEveryModelAndFault) {
  // --help alone is accepted without --link and sets the help flag.
  const Parsed p = parse({"--help"});
  ASSERT_TRUE(p.options);
  EXPECT_TRUE(p.options->help);
  const std::string help = helpText();
  // The help text must name every catalogue model and, for each FaultKind value below kFaultKinds,
  // every fault name.
  for (const Model& model : catalogue()) EXPECT_NE(help.find(std::string(model.name)), std::string::npos);
  for (std::size_t k = 0; k < kFaultKinds; ++k)
    EXPECT_NE(help.find(std::string(faultName(static_cast<FaultKind>(k)))), std::string::npos);
}

TEST(ToolControl, CommandsOfThePipe) {
  using Kind = ControlCommand::Kind;
  struct Case {
    const char* line;
    std::optional<Kind> kind;  // nullopt: refused
  };
  // Leading spaces and a trailing carriage return are accepted. baud 5, an unknown fault, clear
  // without an argument, pull with an argument and an empty line are refused.
  const Case cases[] = {
      {"fault late=0.4@8", Kind::SetFault}, {"  clear wrong-sync\r", Kind::ClearFault},
      {"clear all", Kind::ClearAll},        {"pull", Kind::Pull},
      {"plug", Kind::Plug},                 {"baud 4", Kind::Baud},
      {"power-cycle", Kind::PowerCycle},    {"baud 5", std::nullopt},
      {"fault melted", std::nullopt},       {"clear", std::nullopt},
      {"pull now", std::nullopt},           {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto command = parseControlCommand(c.line);
    // A mismatch stops this case, so the kind is compared only when both sides agree a command was
    // parsed.
    ASSERT_EQ(command.has_value(), c.kind.has_value());
    if (command) {
      EXPECT_EQ(command->kind, *c.kind);
    }
  }
  // One line carries the fault's kind, amount 0.4 and command 8; the table above already showed
  // that it parses.
  const auto late = parseControlCommand("fault late=0.4@8");
  EXPECT_EQ(late->fault.kind, FaultKind::Late);
  EXPECT_DOUBLE_EQ(late->fault.amount, 0.4);
  EXPECT_EQ(late->fault.command, 8);
  EXPECT_EQ(parseControlCommand("clear wrong-sync")->fault.kind, FaultKind::WrongSync);
  EXPECT_EQ(parseControlCommand("baud 4")->baudCode, 4);
}

}  // namespace
}  // namespace qxsim::tool
