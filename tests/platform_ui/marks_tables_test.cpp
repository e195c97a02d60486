// Marked controls, the control-event observer and tables.
#include "ui_fixture.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/panels/panel.h"
#include "resources/qx_uir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace uitest;

namespace {

QJsonObject controlInSnapshot(int panel, int control) {
  const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(qx::ui::snapshotJson())).object();
  for (const auto& p : root.value("panels").toArray()) {
    if (p.toObject().value("handle").toInt() != panel) continue;
    for (const auto& c : p.toObject().value("controls").toArray())
      if (c.toObject().value("number").toInt() == control) return c.toObject();
  }
  return {};
}

QWidget* markFrame(QWidget* box) { return box->findChild<QWidget*>("mark", Qt::FindDirectChildrenOnly); }

}  // namespace

// The mark is seen (a frame over the body), told (the tooltip's last line)
// and read out (the accessible description, in the snapshot too); removing
// it gives the control back as it was.
TEST_F(UiTest, AMarkFramesTheControlAndSaysItsText) {
  qx::ui::Control* c = qx::ui::controlAt(main, TEACH);
  const QString tooltip = body(TEACH)->toolTip();
  ASSERT_EQ(SetCtrlAttribute(main, TEACH, ATTR_MARK_TEXT, "changed, not sent"), 0);
  std::string text;
  GetCtrlAttribute(main, TEACH, ATTR_MARK_TEXT, &text);
  EXPECT_EQ(text, "changed, not sent");
  EXPECT_EQ(body(TEACH)->accessibleDescription(), "changed, not sent");
  EXPECT_EQ(body(TEACH)->toolTip(), tooltip.isEmpty() ? "changed, not sent" : tooltip + "\nchanged, not sent");
  std::string own;
  GetCtrlAttribute(main, TEACH, ATTR_TOOLTIP_TEXT, &own);
  EXPECT_EQ(QString::fromStdString(own), tooltip) << "the control's own tooltip is unchanged";
  QWidget* frame = markFrame(c->box());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->geometry(), body(TEACH)->geometry());
  EXPECT_EQ(controlInSnapshot(main, TEACH).value("description").toString(), "changed, not sent");

  // The frame follows the control when it is resized.
  SetCtrlAttribute(main, TEACH, ATTR_WIDTH, 140);
  EXPECT_EQ(frame->geometry(), body(TEACH)->geometry());

  SetCtrlAttribute(main, TEACH, ATTR_MARK_TEXT, "");
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(body(TEACH)->accessibleDescription().isEmpty());
  EXPECT_EQ(body(TEACH)->toolTip(), tooltip);
  EXPECT_FALSE(controlInSnapshot(main, TEACH).contains("description"));
}

// A screen reader hears the help text while the control is marked: the
// mark is added to the description, on a line of its own.
TEST_F(UiTest, AMarkIsAddedToTheHelpNotPutInItsPlace) {
  SetCtrlAttribute(main, TEACH, ATTR_TOOLTIP_TEXT, "Set the teach value");
  EXPECT_EQ(body(TEACH)->accessibleDescription(), "Set the teach value");
  SetCtrlAttribute(main, TEACH, ATTR_MARK_TEXT, "changed, not sent");
  EXPECT_EQ(body(TEACH)->accessibleDescription(), "Set the teach value\nchanged, not sent");
  EXPECT_EQ(controlInSnapshot(main, TEACH).value("description").toString(),
            "Set the teach value\nchanged, not sent");
  SetCtrlAttribute(main, TEACH, ATTR_TOOLTIP_TEXT, "Teach value [pixel]");
  EXPECT_EQ(body(TEACH)->accessibleDescription(), "Teach value [pixel]\nchanged, not sent")
      << "new help keeps the mark";
  SetCtrlAttribute(main, TEACH, ATTR_MARK_TEXT, "");
  EXPECT_EQ(body(TEACH)->accessibleDescription(), "Teach value [pixel]");
}

// The observer hears of every operator event once its callback has run.
TEST_F(UiTest, TheObserverHearsEachEventAfterItsCallback) {
  struct Seen {
    int control, event;
    std::size_t callbacksBefore;
  };
  static std::vector<Seen> seen;
  seen.clear();
  SetCtrlEventObserver([](int, int control, int event) { seen.push_back({control, event, events().size()}); });
  qx::ui::leftClick(main, GO);
  qx::ui::commit(main, GO);
  SetCtrlEventObserver(nullptr);
  qx::ui::commit(main, GO);
  ASSERT_EQ(seen.size(), 2u) << "nothing after the observer was removed";
  EXPECT_EQ(seen[0].control, GO);
  EXPECT_EQ(seen[0].event, EVENT_LEFT_CLICK);
  EXPECT_EQ(seen[0].callbacksBefore, 1u) << "the callback ran first";
  EXPECT_EQ(seen[1].event, EVENT_COMMIT);
  EXPECT_EQ(seen[1].callbacksBefore, 2u);
}

// Cells by row and column from 1, each with its own colours; a cell outside
// the table or an attribute a cell has not is refused.
TEST_F(UiTest, TableCellsHoldTextAndColours) {
  const int panel = LoadPanel(0, QX_PRODUCT_UIR, PANEL_COMPARE);
  ASSERT_GT(panel, 0);
  EXPECT_EQ(SetTableCellVal(panel, CMP_TABLE0, 15, 5, "missing"), 0);
  EXPECT_EQ(SetTableCellAttribute(panel, CMP_TABLE0, 15, 5, ATTR_TEXT_BGCOLOR, 0xFFE3B3), 0);
  EXPECT_EQ(SetTableCellAttribute(panel, CMP_TABLE0, 15, 5, ATTR_TEXT_BOLD, 1), 0);
  std::string text;
  int bg = 0, bold = 0;
  EXPECT_EQ(GetTableCellVal(panel, CMP_TABLE0, 15, 5, &text), 0);
  EXPECT_EQ(text, "missing");
  GetTableCellAttribute(panel, CMP_TABLE0, 15, 5, ATTR_TEXT_BGCOLOR, &bg);
  GetTableCellAttribute(panel, CMP_TABLE0, 15, 5, ATTR_TEXT_BOLD, &bold);
  EXPECT_EQ(bg, 0xFFE3B3);
  EXPECT_EQ(bold, 1);
  GetTableCellAttribute(panel, CMP_TABLE0, 1, 1, ATTR_TEXT_BGCOLOR, &bg);
  EXPECT_EQ(bg, 0xFFFFFF) << "cells start white";

  EXPECT_LT(SetTableCellVal(panel, CMP_TABLE0, 16, 1, "x"), 0) << "PARA0 has 15 rows";
  EXPECT_LT(SetTableCellVal(panel, CMP_TABLE0, 1, 6, "x"), 0) << "and 5 columns";
  EXPECT_LT(SetTableCellVal(panel, CMP_TABLE0, 0, 1, "x"), 0) << "counted from 1";
  EXPECT_LT(SetTableCellAttribute(panel, CMP_TABLE0, 1, 1, ATTR_DIMMED, 1), 0);
  EXPECT_LT(SetTableCellVal(panel, CMP_SUMMARY, 1, 1, "x"), 0) << "not a table";

  const QJsonArray rows = controlInSnapshot(panel, CMP_TABLE0).value("cells").toArray();
  ASSERT_EQ(rows.size(), 15);
  EXPECT_EQ(rows[14].toObject().value("texts").toArray()[4].toString(), "missing");
  EXPECT_EQ(rows[14].toObject().value("bgColors").toArray()[4].toString(), "#FFE3B3");
  DiscardPanel(panel);
}
