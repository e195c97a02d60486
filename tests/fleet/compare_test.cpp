// The compare panel on the scenario fixture: a sensor whose EEPROM differs
// from its RAM in one field, a parameter file that lacks a field and holds
// one that is no number, and the sensor read without touching the panels.
#include <fstream>
#include <string>
#include <vector>

#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "params/compare_view.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/panel_handles.h"
#include "shell/session_state.h"
#include "tests/scenario/scenario.h"

namespace {

using qxsim::Store;

constexpr int kTeachRow = 7;     // Teach-Value, seventh field of PARA0
constexpr int kFilterRow = 5;    // Filter-Type, fifth field of PARA1

class Compare : public Scenario {
 protected:
  std::vector<std::string> Row(int table, int row) const {
    std::vector<std::string> out;
    for (int column = 1; column <= 5; ++column) {
      std::string text;
      GetTableCellVal(Session().pCmp, table, row, column, &text);
      out.push_back(text);
    }
    return out;
  }
  bool Highlighted(int table, int row) const {
    int bg = 0;
    GetTableCellAttribute(Session().pCmp, table, row, 1, ATTR_TEXT_BGCOLOR, &bg);
    return bg == kDifferingRowColor;
  }
  // The highlighted rows as "table:row".
  std::vector<std::string> HighlightedRows() const {
    std::vector<std::string> out;
    for (auto [table, rows] : {std::pair{CMP_TABLE0, 15}, std::pair{CMP_TABLE1, 13}})
      for (int row = 1; row <= rows; ++row)
        if (Highlighted(table, row)) out.push_back(std::to_string(table) + ":" + std::to_string(row));
    return out;
  }
  static bool PanelShown(int panel) {
    int shown = 0;
    GetPanelAttribute(panel, ATTR_VISIBLE, &shown);
    return shown != 0;
  }
  using Texts = std::vector<std::string>;
};

TEST_F(Compare, OneFieldOfTheEepromDiffers) {
  Boot();
  sensor().memory().para(Store::Eeprom, 0)[6] = 999;
  const std::string teach = std::to_string(sensor().memory().para(Store::Ram, 0)[6]);
  const ParameterRecord before = Sensor().parameter;
  sensor().clearFrames();
  At(1.0, "press main \"COMPARE button\"");
  RunUntil(3.0);
  EXPECT_TRUE(PanelShown(Session().pCmp));
  EXPECT_EQ(Row(CMP_TABLE0, kTeachRow), (Texts{"Teach-Value", teach, teach, "999", "-"}));
  EXPECT_EQ(HighlightedRows(), Texts{"4:7"});
  EXPECT_EQ(Text(Session().pCmp, CMP_SUMMARY), "1 field differs (highlighted).");
  // GET's exchanges, both sets of both memories, and nothing written.
  std::vector<std::pair<int, int>> reads;
  for (const auto& f : sensor().frames()) reads.push_back({f.command, f.argument});
  EXPECT_EQ(reads, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {4, 0}, {4, 1}}));
  // The record and the panels are as they were.
  EXPECT_EQ(Sensor().parameter.Teach_Value, before.Teach_Value);
  EXPECT_EQ(Number(Session().pPara2, PARA2_TEACHVALUE), before.Teach_Value);
  At(3.5, "press compare \"CLOSE COMPARE button\"");
  RunUntil(4.0);
  EXPECT_FALSE(PanelShown(Session().pCmp));
}

// A panel edit shows in the PANEL column and keeps its mark; the file's
// missing and unreadable fields count as differences.
TEST_F(Compare, PanelEditsAndAFileWithGaps) {
  Boot();
  const std::string file = (dir() / "station7.ini").string();
  {
    std::ofstream f(file);
    f << "[PARA0]\r\nTeach-Value = 1500\r\nPower = high\r\n\r\n[PARA1]\r\nFilter-Type = 0\r\num-Offset = -1\r\n\r\n";
  }
  At(1.0, "press main 13");
  At(1.1, "set para2 \"TEACH-VALUE field\" 1500");
  At(1.2, "press main \"COMPARE button\"");
  At(3.0, "answer file " + file);
  At(3.1, "press compare \"PARAMETER FILE button\"");
  RunUntil(4.0);
  const std::string ram = std::to_string(sensor().memory().para(Store::Ram, 0)[6]);
  EXPECT_EQ(Row(CMP_TABLE0, kTeachRow), (Texts{"Teach-Value", "1500", ram, ram, "1500"}));
  EXPECT_EQ(Row(CMP_TABLE0, 1)[4], "invalid");
  EXPECT_EQ(Row(CMP_TABLE0, 2)[4], "missing");
  EXPECT_EQ(Row(CMP_TABLE1, kFilterRow), (Texts{"Filter-Type", "0", "0", "0", "0"}));
  EXPECT_EQ(Row(CMP_TABLE1, 13)[4], "-1") << "um-Offset as the file writes it";
  EXPECT_FALSE(Highlighted(CMP_TABLE1, kFilterRow));
  EXPECT_TRUE(Highlighted(CMP_TABLE0, kTeachRow));
  // Every field but Filter-Type is missing, unreadable or different.
  EXPECT_EQ(HighlightedRows().size(), 27u);
  EXPECT_NE(Text(Session().pCmp, CMP_FILE).find("station7.ini"), std::string::npos);
  std::string mark;
  GetCtrlAttribute(Session().pPara2, PARA2_TEACHVALUE, ATTR_MARK_TEXT, &mark);
  EXPECT_EQ(mark, "changed, not sent") << "reading the sensor for the view sends nothing";
}

// While RUN holds the line the sensor is not read: its columns say so.
TEST_F(Compare, TheSensorIsNotReadWhileRunHoldsTheLine) {
  Boot();
  At(1.0, "press main 4");
  AtTime(1.5, [this] { sensor().clearFrames(); });
  At(1.6, "press main \"COMPARE button\"");
  At(2.5, "press main 3");
  RunUntil(3.0);
  EXPECT_EQ(Row(CMP_TABLE0, kTeachRow)[2], "-");
  EXPECT_EQ(Row(CMP_TABLE0, kTeachRow)[3], "-");
  EXPECT_NE(Text(Session().pCmp, CMP_SUMMARY).find("Sensor not read"), std::string::npos);
  for (const auto& f : sensor().frames()) EXPECT_NE(f.command, 2) << "no GET exchange during RUN";
}

TEST_F(Compare, WithoutASensorOnlyThePanelsAndTheFileShow) {
  withSensor = false;
  Boot();
  At(1.0, "press main \"COMPARE button\"");
  RunUntil(1.5);
  EXPECT_EQ(Row(CMP_TABLE0, 1), (Texts{"Power", "500", "-", "-", "-"}));
  EXPECT_EQ(HighlightedRows(), Texts{});
  EXPECT_NE(Text(Session().pCmp, CMP_SUMMARY).find("Sensor not read"), std::string::npos);
}

}  // namespace
