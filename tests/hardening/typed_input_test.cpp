// Every number field and slider of every panel, typed into as an operator
// might: text that is no number leaves the field as it was, a number beyond
// its limits is held within them, and the field's callbacks run with what
// the field holds, never with a value outside it.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <map>
#include <string>

#include "platform/qt/controls/operator_actions.h"
#include "platform/ui.h"
#include "platform/ui_automation.h"
#include "tests/scenario/scenario.h"

namespace {

struct Field {
  int resource;
  int number;
  std::string name;
  double min, max;
};

// The editable number fields and sliders as the panel file defines them.
std::vector<Field> EditableNumberFields() {
  QFile file(QStringLiteral(QX_RESOURCE_DIR "/M-OPT-QX-VuzidE316.uir"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  std::vector<Field> fields;
  for (const auto& p : QJsonDocument::fromJson(file.readAll()).object()["panels"].toArray()) {
    for (const auto& c : p.toObject()["controls"].toArray()) {
      const QJsonObject o = c.toObject();
      const QString kind = o["kind"].toString();
      if ((kind != "numeric" && kind != "slider") || o["indicator"].toBool(false)) continue;
      const double min = o["min"].toDouble(kind == "slider" ? 0 : -1e15);
      const double max = o["max"].toDouble(kind == "slider" ? 100 : 1e15);
      fields.push_back({p.toObject()["resource"].toInt(), o["number"].toInt(),
                        o["name"].toString().toStdString(), min, max});
    }
  }
  return fields;
}

class TypedInput : public Scenario {
 protected:
  // Makes the field reachable as on a panel the operator has opened.
  void Reach(int panel, int control) {
    DisplayPanel(panel);
    SetCtrlAttribute(panel, control, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
  }
};

TEST_F(TypedInput, EveryNumberFieldRefusesNoNumbersAndHoldsItsLimits) {
  Boot();
  const auto fields = EditableNumberFields();
  ASSERT_GT(fields.size(), 10u);
  const char* const noNumbers[] = {"abc", "", "nan", "NaN", "inf", "-inf", "1e999", "12abc", "0x10", "1,5"};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    const int panel = qx::ui::panelByResource(f.resource);
    ASSERT_GT(panel, 0);
    Reach(panel, f.number);
    const double before = Number(panel, f.number);
    for (const char* text : noNumbers) {
      EXPECT_EQ(qx::ui::setControlValue(panel, f.number, text), qx::ui::Outcome::Rejected) << text;
      EXPECT_EQ(Number(panel, f.number), before) << text;
    }
    // Far beyond each end: the field holds its limit, and its callbacks
    // (which may narrow it further to the connected sensor, dim or hide
    // it) leave a value within the field.
    for (const char* text : {"1e12", "-1e12"}) {
      Reach(panel, f.number);
      EXPECT_EQ(qx::ui::setControlValue(panel, f.number, text), qx::ui::Outcome::Done) << text;
      RunFor(0.5);
      const double v = Number(panel, f.number);
      EXPECT_TRUE(std::isfinite(v)) << text;
      EXPECT_GE(v, f.min) << text;
      EXPECT_LE(v, f.max) << text;
    }
  }
}

// A value that is no number reads as 0 into an integer, and values beyond the
// 64-bit range are held at its ends, instead of an undefined conversion.
TEST(ControlValues, ConvertToIntegersWithoutOverflow) {
  const struct {
    double value;
    std::int64_t integer;
  } cases[] = {
      {std::nan(""), 0},
      {1e300, std::numeric_limits<std::int64_t>::max()},
      {-1e300, std::numeric_limits<std::int64_t>::min()},
      {9223372036854775808.0, std::numeric_limits<std::int64_t>::max()},
      {-9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
      {-2.9, -2},
      {65537.5, 65537},
  };
  for (const auto& c : cases) EXPECT_EQ(CtrlValToInteger(c.value), c.integer) << c.value;
}

}  // namespace
