// The snapshot holds every panel, control, graph and popup; the screenshot
// is a PNG of the main window, also offscreen.
#include "ui_fixture.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace uitest;

namespace {

// Finds the panel whose "script" equals script, then the control with that number in it. When no
// such control exists, the result is an empty object, whose lookups give default values such as 0,
// false or an empty string.
QJsonObject controlIn(const QJsonObject& snapshot, const QString& script, int number) {
  for (const auto& p : snapshot["panels"].toArray()) {
    if (p.toObject()["script"].toString() != script) continue;
    for (const auto& c : p.toObject()["controls"].toArray())
      if (c.toObject()["number"].toInt() == number) return c.toObject();
  }
  return {};
}

}  // namespace

// Sets a value, colours, dimmed and visible flags, a plot, a cursor and a popup, then checks that
// each appears in the parsed snapshot.
TEST_F(UiTest, SnapshotHoldsPanelsControlsGraphsAndPopups) {
  SetCtrlVal(main, LENGTH, 0.75);
  SetCtrlAttribute(main, LENGTH, ATTR_TEXT_BGCOLOR, VAL_DK_GREEN);
  SetCtrlAttribute(main, GO, ATTR_DIMMED, 1);
  SetCtrlAttribute(main, ZOOM, ATTR_VISIBLE, 0);
  SetCtrlVal(main, STATUS, "Data-Transfer Stopped!");
  PlotRectangle(main, BAR, 412, 0, 612, 0.25, VAL_GREEN, VAL_GREEN);
  SetGraphCursor(main, BAR, 2, 1, 0.75);
  MessagePopup("Info", "Hello");

  // On a parse failure, the error text goes into the assertion message.
  QJsonParseError parseError{};
  const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(qx::ui::snapshotJson()), &parseError);
  ASSERT_TRUE(doc.isObject()) << parseError.errorString().toStdString();
  const QJsonObject s = doc.object();
  // Exactly two panels are expected, matching the "main" and "para1" scripts looked up below.
  EXPECT_EQ(s["panels"].toArray().size(), 2);

  const QJsonObject length = controlIn(s, "main", LENGTH);
  EXPECT_EQ(length["value"].toDouble(), 0.75);
  EXPECT_EQ(length["textBgColor"].toString(), "#008000");
  EXPECT_EQ(length["textColor"].toString(), "#000000");
  EXPECT_EQ(length["name"].toString(), "LENGTH display");
  EXPECT_EQ(length["kind"].toString(), "numeric");
  EXPECT_EQ(length["label"].toString(), "LENGTH [mm]");
  // These geometry and style keys are checked only for presence, not for their values.
  for (const char* key : {"left", "top", "width", "height", "bold", "tooltip"})
    EXPECT_TRUE(length.contains(key)) << key;
  EXPECT_TRUE(controlIn(s, "main", GO)["dimmed"].toBool());
  EXPECT_FALSE(controlIn(s, "main", ZOOM)["visible"].toBool());
  EXPECT_EQ(controlIn(s, "main", STATUS)["value"].toString(), "Data-Transfer Stopped!");
  EXPECT_EQ(controlIn(s, "main", MODE)["items"].toArray().size(), 3);
  EXPECT_EQ(controlIn(s, "para1", 1)["name"].toString(), "E-BEG field");
  EXPECT_EQ(controlIn(s, "para1", 1)["accessibleName"].toString(), "E-BEG") << "what a screen reader says";

  const QJsonObject graph = controlIn(s, "main", BAR)["graph"].toObject();
  EXPECT_EQ(graph["xMax"].toDouble(), 1024);
  // Cursor number 2 is at index 1 of "cursors", and its first element is the x given to
  // SetGraphCursor, which is 1.
  EXPECT_EQ(graph["cursors"].toArray()[1].toArray()[0].toDouble(), 1);
  const QJsonObject rect = graph["plots"].toArray()[0].toObject();
  EXPECT_EQ(rect["kind"].toString(), "rect");
  EXPECT_EQ(rect["fillColor"].toString(), "#00FF00");
  // The rectangle's "x" array holds its two edges, 412 and 612, so index 1 is the right edge.
  EXPECT_EQ(rect["x"].toArray()[1].toDouble(), 612);
  EXPECT_EQ(controlIn(s, "main", ROLL)["graph"].toObject()["traces"].toInt(), 2);

  // The one MessagePopup is the first entry in "popups".
  const QJsonObject popup = s["popups"].toArray()[0].toObject();
  EXPECT_EQ(popup["kind"].toString(), "message");
  EXPECT_EQ(popup["text"].toString(), "Hello");
  EXPECT_EQ(popup["answer"].toString(), "ok");
}

TEST_F(UiTest, ScreenshotWritesThePngOfTheMainWindow) {
  QTemporaryDir dir;
  const QString file = dir.filePath("main.png");
  ASSERT_TRUE(qx::ui::screenshot(file.toStdString()));
  QImage image(file, "PNG");
  ASSERT_FALSE(image.isNull());
  // image.size() is in device pixels, so the 600×420 window is scaled by the image's pixel ratio.
  EXPECT_EQ(image.size(), QSize(600, 420) * image.devicePixelRatio());
  // The header strip's colour is on the picture.
  EXPECT_EQ(image.pixelColor(500, 410), QColor(0x00, 0x80, 0xFF));
  // A path in a directory that does not exist makes screenshot return false instead of writing.
  EXPECT_FALSE(qx::ui::screenshot("/nonexistent/dir/shot.png"));
}
