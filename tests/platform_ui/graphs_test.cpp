// What graphs show, read back; and redraws that wait for the screen.
#include "ui_fixture.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/panels/panel.h"

#include <qcustomplot.h>

#include <QTemporaryDir>

#include <array>
#include <functional>

using namespace uitest;

namespace {

// The cast is unchecked, so this helper is only called with graph controls such as BAR and ROLL,
// whose body is a QCustomPlot.
QCustomPlot* plotWidget(int panel, int control) {
  return static_cast<QCustomPlot*>(qx::ui::controlAt(panel, control)->body());
}

}  // namespace

// Plots are listed in creation order, while cursors are kept apart from plots, so deleting every
// plot leaves the cursors where they were set.
TEST_F(UiTest, PlotsStayUntilDeletedAndCursorsOutliveThem) {
  const std::array<double, 3> x{1, 512, 1024};
  const std::array<std::uint16_t, 3> y{0, 200, 55};
  const int line = PlotXY(main, BAR, x.data(), y.data(), x.size(), VAL_THIN_LINE, VAL_RED);
  const int rect = PlotRectangle(main, BAR, 412, 0, 612, 0.25, VAL_GREEN, VAL_GREEN);
  ASSERT_GT(line, 0);
  // The rectangle, created second, gets a larger handle than the line.
  ASSERT_GT(rect, line);
  // Cursor numbers count from 1: cursor 1 is read back at cursors[0] and cursor 3 at cursors[2].
  SetGraphCursor(main, BAR, 1, 512, 1.0);
  SetGraphCursor(main, BAR, 3, 1024, 0.75);

  qx::ui::GraphInfo g = qx::ui::graphInfo(main, BAR);
  ASSERT_EQ(g.plots.size(), 2u);
  EXPECT_EQ(g.plots[0].kind, "xy");
  EXPECT_EQ(g.plots[0].color, VAL_RED);
  // The 16-bit y values come back as doubles.
  EXPECT_EQ(g.plots[0].y, (std::vector<double>{0, 200, 55}));
  EXPECT_EQ(g.plots[1].kind, "rect");
  // A rectangle is stored as its two x edges (412, 612) and its two y edges (0, 0.25).
  EXPECT_EQ(g.plots[1].x, (std::vector<double>{412, 612}));
  EXPECT_EQ(g.plots[1].y, (std::vector<double>{0, 0.25}));
  EXPECT_EQ(g.plots[1].color, VAL_GREEN);
  EXPECT_EQ(g.plots[1].fillColor, VAL_GREEN);
  EXPECT_EQ(g.cursors[0], (std::array<double, 2>{512, 1.0}));
  EXPECT_EQ(g.cursors[2], (std::array<double, 2>{1024, 0.75}));
  // The range read back, 1 to 1024, is the span of the line's x values; the rectangle's 412 to 612
  // lies inside it.
  EXPECT_EQ(g.xMin, 1);
  EXPECT_EQ(g.xMax, 1024);

  EXPECT_EQ(DeleteGraphPlot(main, BAR, line, VAL_IMMEDIATE_DRAW), 0);
  EXPECT_EQ(qx::ui::graphInfo(main, BAR).plots.size(), 1u);
  // Deleting a handle a second time fails.
  EXPECT_LT(DeleteGraphPlot(main, BAR, line, VAL_IMMEDIATE_DRAW), 0);  // already gone
  // Handle -1 deletes every remaining plot, here the rectangle, and succeeds.
  EXPECT_EQ(DeleteGraphPlot(main, BAR, -1, VAL_IMMEDIATE_DRAW), 0);
  g = qx::ui::graphInfo(main, BAR);
  EXPECT_TRUE(g.plots.empty());
  EXPECT_EQ(g.cursors[0], (std::array<double, 2>{512, 1.0}));
}

TEST_F(UiTest, AxesCursorsAndTracesRejectWhatTheyCannotShow) {
  EXPECT_EQ(SetAxisScalingMode(main, BAR, VAL_XAXIS, VAL_MANUAL, 1, 4096), 0);
  EXPECT_EQ(SetAxisScalingMode(main, ROLL, VAL_LEFT_YAXIS, VAL_MANUAL, 312, 712), 0);
  EXPECT_EQ(qx::ui::graphInfo(main, BAR).xMax, 4096);
  EXPECT_EQ(qx::ui::graphInfo(main, ROLL).yMin, 312);
  // A manual range with equal ends, 5 to 5, is refused.
  EXPECT_LT(SetAxisScalingMode(main, BAR, VAL_XAXIS, VAL_MANUAL, 5, 5), 0);
  // Cursor 0 and cursor 4 are both refused; cursors 1 and 3 were accepted above.
  EXPECT_LT(SetGraphCursor(main, BAR, 4, 1, 1), 0);
  EXPECT_LT(SetGraphCursor(main, BAR, 0, 1, 1), 0);
  // ROLL has two traces, so trace 3 is refused.
  EXPECT_LT(SetTraceAttribute(main, ROLL, 3, ATTR_TRACE_COLOR, 0), 0);
  // BAR is a graph, so strip chart data is refused even when there is none.
  EXPECT_LT(PlotStripChart(main, BAR, nullptr, 0), 0);  // not a strip chart
  const double x = 1, y = 1;
  EXPECT_LT(PlotXY(main, TEACH, &x, &y, 1, VAL_THIN_LINE, 0), 0);  // not a graph

  // After autoscaling is switched on, the y range fits the plotted points, -3 to 9, and yManual
  // reads false.
  EXPECT_EQ(SetAxisScalingMode(main, BAR, VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0), 0);
  const std::array<double, 2> xs{10, 20}, ys{-3, 9};
  PlotXY(main, BAR, xs.data(), ys.data(), 2, VAL_DOTTED_LINE, VAL_BLACK);
  qx::ui::GraphInfo g = qx::ui::graphInfo(main, BAR);
  EXPECT_FALSE(g.yManual);
  EXPECT_EQ(g.yMin, -3);
  EXPECT_EQ(g.yMax, 9);
}

TEST_F(UiTest, StripChartKeepsTheLastPointsOfEachTrace) {
  // Two traces, five points per screen; seven samples, then half a sample.
  std::vector<double> values;
  // Each sample adds trace 1's value, then trace 2's, so the buffer runs 0, 100, 1, 101, …, 6,
  // 106.
  for (int sample = 0; sample < 7; ++sample) {
    values.push_back(sample);
    values.push_back(100 + sample);
  }
  EXPECT_EQ(PlotStripChart(main, ROLL, values.data(), values.size()), 0);
  const double half = 7;
  // A lone value starts a new sample and goes to trace 1 only, which then holds 0..7 while trace 2
  // holds 100..106.
  PlotStripChart(main, ROLL, &half, 1);
  SetTraceAttribute(main, ROLL, 2, ATTR_TRACE_COLOR, VAL_DK_GREEN);

  qx::ui::GraphInfo g = qx::ui::graphInfo(main, ROLL);
  EXPECT_EQ(g.traces, 2);
  EXPECT_EQ(g.pointsPerScreen, 5);
  ASSERT_EQ(g.plots.size(), 2u);
  // Only the last five points of each trace are kept: 3..7 of trace 1 and 102..106 of trace 2.
  EXPECT_EQ(g.plots[0].y, (std::vector<double>{3, 4, 5, 6, 7}));
  EXPECT_EQ(g.plots[1].y, (std::vector<double>{102, 103, 104, 105, 106}));
  // The x positions number the kept points from 0, oldest first.
  EXPECT_EQ(g.plots[0].x, (std::vector<double>{0, 1, 2, 3, 4}));  // newest at the end
  // Trace numbers count from 1, so the colour set for trace 2 is read back at index 1; trace 1
  // keeps its loaded colour.
  EXPECT_EQ(g.traceColors, (std::vector<int>{0x008000, VAL_DK_GREEN}));

  const double next = 107;  // completes the half sample
  // The value completes the half sample, so it goes to trace 2.
  PlotStripChart(main, ROLL, &next, 1);
  EXPECT_EQ(qx::ui::graphInfo(main, ROLL).plots[1].y.back(), 107);
}

TEST_F(UiTest, PlottingOnTheVirtualClockDrawsNothingUntilAScreenshot) {
  const std::array<double, 2> x{1, 2}, y{3, 4};
  // Each frame replaces the plots with one line and one rectangle using delayed drawing;
  // processing events does not carry them to the widget.
  for (int frame = 0; frame < 500; ++frame) {
    DeleteGraphPlot(main, BAR, -1, VAL_DELAYED_DRAW);
    PlotXY(main, BAR, x.data(), y.data(), 2, VAL_THIN_LINE, VAL_RED);
    PlotRectangle(main, BAR, 1, 0, 2, 1, VAL_RED, VAL_RED);
    ProcessSystemEvents();
  }
  QCustomPlot* plot = plotWidget(main, BAR);
  EXPECT_EQ(plot->plottableCount(), 0);
  EXPECT_EQ(plot->itemCount(), 0);

  QTemporaryDir dir;
  // Taking a screenshot draws the model: the line becomes one plottable, and the rectangle and the
  // three cursors become items.
  ASSERT_TRUE(qx::ui::screenshot(dir.filePath("shot.png").toStdString()));
  EXPECT_EQ(plot->plottableCount(), 1);
  EXPECT_EQ(plot->itemCount(), 1 + 3);  // the rectangle and the three cursors
  // The axis still ends at 1024 although the line only reaches x = 2, so the redraw does not fit
  // the axis to these points.
  EXPECT_DOUBLE_EQ(plot->xAxis->range().upper, 1024);
}

namespace {

// Counts of visible objects on the plot's main layer by kind; the defaulted == compares all four
// fields.
struct Shown {
  int rects = 0, curves = 0, cursors = 0;
  bool cursorsOnTop = true;  // drawn after every plot
  bool operator==(const Shown&) const = default;
};

// What the plot widget draws: visible objects, in drawing order.
Shown shownOn(QCustomPlot* plot) {
  Shown s;
  // Any visible object drawn after a cursor line clears cursorsOnTop; for example, the order rect,
  // cursor, rect gives false.
  bool cursorSeen = false;
  for (QCPLayerable* l : plot->layer(QStringLiteral("main"))->children()) {
    if (!l->visible()) continue;
    if (qobject_cast<QCPItemStraightLine*>(l)) {
      ++s.cursors;
      cursorSeen = true;
      continue;
    }
    if (qobject_cast<QCPItemRect*>(l)) ++s.rects;
    if (qobject_cast<QCPCurve*>(l)) ++s.curves;
    if (cursorSeen) s.cursorsOnTop = false;
  }
  return s;
}

}  // namespace

// All cases run in turn on one widget, so each redraw must drop, reuse or add widget objects to
// match a model that had two, one, three, two or no plots before.
TEST_F(UiTest, RedrawsShowExactlyThePlotsOfTheModel) {
  const std::array<double, 2> x{1, 2}, y{3, 4};
  auto rect = [&] { PlotRectangle(main, BAR, 1, 0, 2, 1, VAL_RED, VAL_RED); };
  auto line = [&] { PlotXY(main, BAR, x.data(), y.data(), 2, VAL_THIN_LINE, VAL_BLACK); };
  struct Case {
    const char* what;
    std::function<void()> plot;
    Shown shown;
  };
  const std::vector<Case> cases{
      {"two rectangles", [&] { rect(), rect(); }, {2, 0, 3, true}},
      {"fewer", [&] { rect(); }, {1, 0, 3, true}},
      {"more again", [&] { rect(), rect(), rect(); }, {3, 0, 3, true}},
      {"another kind first", [&] { line(), rect(); }, {1, 1, 3, true}},
      {"none", [] {}, {0, 0, 3, true}},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With delayed drawing, nothing reaches the widget until the screenshot below.
    DeleteGraphPlot(main, BAR, -1, VAL_DELAYED_DRAW);
    c.plot();
    ASSERT_TRUE(qx::ui::screenshot(dir.filePath("shot.png").toStdString()));
    EXPECT_EQ(shownOn(plotWidget(main, BAR)), c.shown);
  }
}

TEST_F(UiTest, RedrawsShowTheStripChartAndAxesOfTheModel) {
  QTemporaryDir dir;
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    // Four values are two samples of two traces; in frame 2, trace 1 gets 2 and 6, and trace 2
    // gets 4 and 8.
    const std::array<double, 4> values{1.0 * frame, 2.0 * frame, 3.0 * frame, 4.0 * frame};
    PlotStripChart(main, ROLL, values.data(), values.size());
    SetAxisScalingMode(main, ROLL, VAL_LEFT_YAXIS, VAL_MANUAL, 0, 10 * frame);
    ASSERT_TRUE(qx::ui::screenshot(dir.filePath("shot.png").toStdString()));
    QCustomPlot* plot = plotWidget(main, ROLL);
    const qx::ui::GraphInfo g = qx::ui::graphInfo(main, ROLL);
    ASSERT_EQ(plot->graphCount(), 2);
    for (int t = 0; t < 2; ++t) {
      auto data = plot->graph(t)->data();
      const auto& model = g.plots[static_cast<std::size_t>(t)];
      // Each drawn point must match the model's x and y at the same index.
      ASSERT_EQ(static_cast<std::size_t>(data->size()), model.y.size());
      for (int i = 0; i < data->size(); ++i) {
        EXPECT_EQ(data->at(i)->key, model.x[static_cast<std::size_t>(i)]);
        EXPECT_EQ(data->at(i)->value, model.y[static_cast<std::size_t>(i)]);
      }
    }
    // The drawn y axis ends where the model's manual range ends, for example at 30 in frame 3.
    EXPECT_EQ(plot->yAxis->range().upper, 10 * frame);
  }
}
