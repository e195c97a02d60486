// Tab walks the product's panels in reading order: the main panel's top row,
// then the left column (the child panel shown and the buttons that choose
// it), then the fields on the right; the connection panel, when shown, as
// one block where it lies.
#include "ui_fixture.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/panels/panel.h"
#include "resources/qx_uir.h"

#include <map>
#include <string>
#include <vector>

using namespace uitest;

namespace {

using Names = std::vector<std::string>;

Names operator+(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// OPEN CAPTURE above PAUSE REPLAY, then CAPTURE and PUBLISH sit in the
// header, above everything else.
const Names kTopRow{"OPEN CAPTURE button", "PAUSE REPLAY toggle", "CAPTURE toggle", "PUBLISH toggle", "CONNECT button", "RUN button",    "STOP button",   "VIDEO button", "SEND button",
                    "GET button",     "RAM switch",    "EEPROM switch", "FILE switch"};
const Names kChildToggles{"parameter set I toggle", "parameter set II toggle", "recorder toggle",
                          "calibration toggle"};
// ZOOM, RAW, RESET and RESET STATISTICS start hidden.  LARGE and EXPORT, a
// row at the top right of the graphs, form a column of their own right of
// E-END; COMPARE and STUDY (GAUGE STUDY), a row below them in that column,
// and STATION right of the status field follow, and come last when the connection panel
// covers them.
const Names kFields{"E-BEG field", "E-END field"};
const Names kExport{"large value toggle", "EXPORT button"};
const Names kCompare{"COMPARE button", "GAUGE STUDY button", "STATION button"};
const Names kRightFields = kFields + kExport + kCompare;

const std::map<int, Names> kChildren{
    {PANEL_PARA1,
     {"EVALUATION-MODE ring", "AVERAGE ring", "TOLERANCE-HIGH field", "TOLERANCE-LOW field",
      "POLARITY ring", "OUT-MODE ring", "INTERNAL-TRIGG-MODE ring", "MIN-TRIGGER-PIXEL field",
      "ANALOG-OUT ring", "ZOOM-MODE ring"}},
    {PANEL_PARA2,
     {"POWER slider", "V-THD slider", "VIDEO-THD-MODE ring", "TARGET SWITCH", "SAVE V-THD button",
      "EXT-IN0-TRIG-MODE ring", "SMOOTH-VIDEO-SIGNAL ring", "HARDWARE OPERATION-MODE ring",
      "TEACH-VALUE field", "TEACH button"}},
    {PANEL_REC,
     {"RS-232 mode ring", "interval field", "samples field", "file button", "START button",
      "STOP button", "VIEW RECORD button"}},
    {PANEL_CALIB,
     {"CCD-OPERATION-MODE switch", "STEP 1 box", "object-1 size field", "ACCEPT 1 button",
      "STEP 2 box", "object-2 size field", "ACCEPT 2 button", "FIT button", "SAVE button",
      "DISCARD button", "sensor slope field", "sensor offset field", "X-FLASH READ button"}},
};
const Names kConnection{"COM port field",        "baud-rate ring",        "CHANGE BAUD RATE button",
                        "IP address field",      "serial-device ring",    "REFRESH button",
                        "TRY TO CONNECT button", "ACCEPT COM SETTINGS button", "DISCARD COM SETTINGS button"};

class TabOrder : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    product = LoadPanel(0, QX_PRODUCT_UIR, PANEL_MAIN);
    ASSERT_GT(product, 0);
    for (int resource : {PANEL_PARA1, PANEL_PARA2, PANEL_REC, PANEL_CALIB, PANEL_CONN}) {
      children[resource] = LoadPanel(product, QX_PRODUCT_UIR, resource);
      ASSERT_GT(children[resource], 0);
    }
    for (auto& [resource, handle] : children)  // where the program puts them
      SetPanelPos(handle, resource == PANEL_CONN ? 316 : 105, resource == PANEL_CONN ? 337 : 8);
    DisplayPanel(product);
  }
  void TearDown() override {
    DiscardPanel(product);
    UiTest::TearDown();
  }

  // The controls Tab reaches, in order, from the window's start: what Qt
  // walks (visible tab stops; dimmed ones stay in place and are skipped).
  Names walk() const {
    std::map<QWidget*, std::string> names;
    for (int panel : qx::ui::panelHandles())
      for (int n : qx::ui::controlsOf(panel))
        if (QWidget* w = qx::ui::controlAt(panel, n)->tabStop())
          names[w] = qx::ui::controlAt(panel, n)->name().toStdString();
    QWidget* window = qx::ui::panelAt(product)->widget();
    Names out;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && names.count(w))
        out.push_back(names[w]);
    return out;
  }

  int product = 0;
  std::map<int, int> children;
};

}  // namespace

TEST_F(TabOrder, EveryChildPanelIsReadInItsPlace) {
  for (const auto& [resource, controls] : kChildren) {
    SCOPED_TRACE(resource);
    for (auto& [other, handle] : children) HidePanel(handle);
    DisplayPanel(children[resource]);
    EXPECT_EQ(walk(), kTopRow + controls + kChildToggles + kRightFields);
  }
}

TEST_F(TabOrder, TheConnectionPanelComesBeforeTheFieldsItCovers) {
  DisplayPanel(children[PANEL_PARA1]);
  DisplayPanel(children[PANEL_CONN]);
  // EXPORT lies above the connection panel.
  EXPECT_EQ(walk(), kTopRow + kChildren.at(PANEL_PARA1) + kChildToggles + kExport + kConnection + kFields + kCompare);
}

TEST_F(TabOrder, TheOrderFollowsAPanelThatMoves) {
  // The connection panel moved up to the top row's right end: it is read
  // with the right column, before the fields below it.
  DisplayPanel(children[PANEL_PARA1]);
  DisplayPanel(children[PANEL_CONN]);
  SetPanelPos(children[PANEL_CONN], 100, 340);
  EXPECT_EQ(walk(), kTopRow + kChildren.at(PANEL_PARA1) + kChildToggles + kConnection + kExport + kFields + kCompare);
  SetPanelPos(children[PANEL_CONN], 560, 8);  // below everything
  EXPECT_EQ(walk(), kTopRow + kChildren.at(PANEL_PARA1) + kChildToggles + kRightFields + kConnection);
}
