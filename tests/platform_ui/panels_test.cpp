// Loading panels and what windows do for the application.
#include "ui_fixture.h"

#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/error_codes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

using namespace uitest;

// Every failing load returns its error code, and none of them leaves a panel behind.
TEST_F(UiTest, LoadPanelFailsWithoutShowingAnything) {
  QTemporaryDir dir;
  // Writes the text to a file in the temporary directory and returns its path.
  auto write = [&](const char* name, const std::string& text) {
    const std::string path = dir.filePath(name).toStdString();
    std::ofstream(path) << text;
    return path;
  };
  // The JSON is cut off, so the file cannot be parsed.
  const std::string broken = write("broken.uir", "{\"panels\": [ {\"resource\": 1,");
  // The file parses, but a control kind it does not know, "knob", makes the whole file invalid.
  const std::string badKind = write(
      "kind.uir", R"({"panels": [{"resource": 1, "controls": [{"number": 1, "kind": "knob"}]}]})");
  // Two controls with the same number make the file invalid.
  const std::string twice = write(
      "twice.uir",
      R"({"panels": [{"resource": 1, "controls": [{"number": 1, "kind": "led"}, {"number": 1, "kind": "led"}]}]})");
  struct Case {
    int parent;
    std::string file;
    int resource, expected;
  };
  const std::vector<Case> cases{
      {0, dir.filePath("missing.uir").toStdString(), 1, qx::ui::kErrFileUnreadable},
      {0, "", 1, qx::ui::kErrFileUnreadable},
      {0, broken, 1, qx::ui::kErrFileInvalid},
      {0, badKind, 1, qx::ui::kErrFileInvalid},
      {0, twice, 1, qx::ui::kErrFileInvalid},
      {0, QX_UI_FIXTURE, 99, qx::ui::kErrNoSuchPanel},
      {12345, QX_UI_FIXTURE, kChildResource, qx::ui::kErrBadPanel},
  };
  // Comparing the handle list before and after checks that no failed load leaves a panel partly
  // loaded.
  const auto before = qx::ui::panelHandles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(LoadPanel(c.parent, c.file.c_str(), c.resource), c.expected);
  }
  EXPECT_EQ(qx::ui::panelHandles(), before);
}

// A control is found by its number as text or by its name in any letter case; an unknown name or
// number gives 0.
TEST_F(UiTest, PanelsAreFoundByResourceScriptNameAndControlName) {
  EXPECT_EQ(qx::ui::panelByResource(kMainResource), main);
  EXPECT_EQ(qx::ui::panelByScriptName("para1"), child);
  EXPECT_EQ(qx::ui::panelByScriptName("calib"), 0);
  EXPECT_EQ(qx::ui::findControl(main, "19"), STOP);
  EXPECT_EQ(qx::ui::findControl(main, "STOP button"), STOP);
  EXPECT_EQ(qx::ui::findControl(main, "stop BUTTON"), STOP);
  EXPECT_EQ(qx::ui::findControl(main, "77"), 0);
  EXPECT_EQ(qx::ui::controlKind(main, TARGET), "binswitch");
}

// A child panel's widget is a child of the main panel's widget, not a window of its own.
TEST_F(UiTest, ChildPanelsSitInsideTheirParent) {
  QWidget* w = qx::ui::panelAt(child)->widget();
  EXPECT_EQ(w->parentWidget(), qx::ui::panelAt(main)->widget());
  EXPECT_FALSE(w->isWindow());
  // SetPanelPos takes the top first, then the left.
  SetPanelPos(child, 105, 8);
  int top = 0, left = 0;
  GetPanelAttribute(child, ATTR_TOP, &top);
  GetPanelAttribute(child, ATTR_LEFT, &left);
  EXPECT_EQ(top, 105);
  EXPECT_EQ(left, 8);
}

TEST_F(UiTest, TheCloseButtonAsksTheApplication) {
  QWidget* window = qx::ui::panelAt(main)->widget();
  // Closing is refused; the panel callback gets EVENT_CLOSE with control 0 and the window stays
  // open.
  EXPECT_FALSE(window->close());  // refused: the callback decides
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(events(), (std::vector<Event>{{main, 0, EVENT_CLOSE, 0, 0}}));

  events().clear();
  QTest::mouseDClick(window, Qt::RightButton, {}, QPoint(500, 360));
  EXPECT_EQ(events(), (std::vector<Event>{{main, 0, EVENT_RIGHT_DOUBLE_CLICK, 0, 0}}));
  events().clear();
  QTest::mouseDClick(qx::ui::panelAt(child)->widget(), Qt::RightButton, {}, QPoint(150, 80));
  // A right double click inside the child panel records no event at all.
  EXPECT_TRUE(events().empty()) << "the child panel's, not the main panel's";
}

TEST_F(UiTest, WindowPlacementSizeAndZoom) {
  // SetPanelSize takes the height first, then the width.
  SetPanelSize(main, 548, 780);
  SetPanelPos(main, VAL_AUTO_CENTER, VAL_AUTO_CENTER);
  int width = 0, height = 0, left = 0, top = 0;
  GetPanelAttribute(main, ATTR_WIDTH, &width);
  GetPanelAttribute(main, ATTR_HEIGHT, &height);
  GetPanelAttribute(main, ATTR_LEFT, &left);
  GetPanelAttribute(main, ATTR_TOP, &top);
  EXPECT_EQ(width, 780);
  EXPECT_EQ(height, 548);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Centring uses the available screen area; halving the size with integer division allows 1 pixel
  // of error.
  EXPECT_NEAR(left + width / 2, screen.center().x(), 1);
  EXPECT_NEAR(top + height / 2, screen.center().y(), 1);

  int zoom = -1;
  SetPanelAttribute(main, ATTR_WINDOW_ZOOM, VAL_MAXIMIZE);
  GetPanelAttribute(main, ATTR_WINDOW_ZOOM, &zoom);
  EXPECT_EQ(zoom, VAL_MAXIMIZE);
  // Setting the size again takes the window out of maximized state.
  SetPanelSize(main, 548, 780);  // restoring the size leaves the zoom
  GetPanelAttribute(main, ATTR_WINDOW_ZOOM, &zoom);
  EXPECT_EQ(zoom, VAL_NO_ZOOM);
  // A child panel is no window, so it cannot be zoomed.
  EXPECT_LT(SetPanelAttribute(child, ATTR_WINDOW_ZOOM, VAL_MAXIMIZE), 0);
}

TEST_F(UiTest, DiscardingInsideACallbackWaitsUntilItReturns) {
  int seenAfterDiscard = -1;
  onEvent = [&](int control, int event) {
    if (control != GO || event != EVENT_COMMIT) return;
    DiscardPanel(child);
    ProcessSystemEvents();  // nested: the panel must outlive this callback
    seenAfterDiscard = qx::ui::panelAt(child) ? 1 : 0;
  };
  QTest::mouseClick(body(GO), Qt::LeftButton);
  // The handle leaves the registry as soon as DiscardPanel is called, even while the widget is
  // kept through the nested event processing.
  EXPECT_EQ(seenAfterDiscard, 0);  // gone from the registry at once
  EXPECT_LT(DisplayPanel(child), 0);
  // The handle no longer names a panel, so child is set to 0.
  child = 0;
}
