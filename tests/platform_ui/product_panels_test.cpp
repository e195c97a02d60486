// The product's own panels, as this layer lays them out: every label and
// text is shown whole.
#include "ui_fixture.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/panels/panel.h"
#include "resources/qx_uir.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <map>

using namespace uitest;

namespace {

// A text a control shows, the width it needs and the width it has.
struct Shown {
  QString text;
  int needs = 0, room = 0;
};

// Labels beside or above a control, text messages, check boxes and radio
// buttons with their captions.
std::vector<Shown> shownTexts(const qx::ui::Control& c) {
  std::vector<Shown> out;
  for (QLabel* l : c.box()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (l->isHidden() || l->text().isEmpty() || !l->pixmap().isNull()) continue;
    const int needs =
        l == c.body() ? l->sizeHint().width() : l->fontMetrics().horizontalAdvance(l->text());
    out.push_back({l->text(), needs, l->contentsRect().width()});
  }
  auto* button = qobject_cast<QAbstractButton*>(c.body());
  if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
    out.push_back({button->text(), button->sizeHint().width(), button->width()});
  return out;
}

}  // namespace

TEST_F(UiTest, ProductPanelsShowEveryLabelWhole) {
  for (int resource : {PANEL_MAIN, PANEL_PARA1, PANEL_PARA2, PANEL_REC, PANEL_CALIB, PANEL_CONN}) {
    const int panel = LoadPanel(0, QX_PRODUCT_UIR, resource);
    ASSERT_GT(panel, 0) << resource;
    for (int number : qx::ui::panelAt(panel)->controlNumbers()) {
      for (const Shown& s : shownTexts(*qx::ui::controlAt(panel, number))) {
        EXPECT_LE(s.needs, s.room) << "panel " << resource << " control " << number << ": '"
                                   << s.text.toStdString() << "' is clipped";
      }
    }
    DiscardPanel(panel);
  }
}

// What a screen reader is told of the product's controls: a name in the
// operator's words, distinct in the whole window, with no role word in it;
// rings and fields labelled by their labels; the transfer targets radio
// buttons.  Scripts still find every control by its old name too.
TEST_F(UiTest, ProductControlsSpeakInTheOperatorsWords) {
  const int mainPanel = LoadPanel(0, QX_PRODUCT_UIR, PANEL_MAIN);
  ASSERT_GT(mainPanel, 0);
  std::vector<int> panels{mainPanel};
  for (int resource : {PANEL_PARA1, PANEL_PARA2, PANEL_REC, PANEL_CALIB, PANEL_CONN, PANEL_COMPARE, PANEL_LINE})
    panels.push_back(LoadPanel(mainPanel, QX_PRODUCT_UIR, resource));
  const QStringList roleWords{"button", "toggle", "ring", "slider", "field", "switch", "box"};
  const QStringList named{"command", "picturebutton", "toggle", "radio", "checkbox", "binswitch",
                             "ring", "numeric", "slider", "string", "textbox", "textmsg"};
  std::map<QString, std::string> seen;
  for (int panel : panels) {
    ASSERT_GT(panel, 0);
    EXPECT_EQ(qx::ui::panelAt(panel)->widget()->accessibleName(), qx::ui::panelAt(panel)->title());
    for (int number : qx::ui::controlsOf(panel)) {
      const qx::ui::Control& c = *qx::ui::controlAt(panel, number);
      if (!named.contains(c.kind())) continue;
      const std::string where = c.name().toStdString();
      const QString name = c.accessibleName();
      EXPECT_FALSE(name.isEmpty()) << where;
      for (const QString& w : roleWords) EXPECT_FALSE(name.endsWith(" " + w, Qt::CaseInsensitive)) << where;
      EXPECT_TRUE(seen.emplace(name, where).second)
          << "'" << name.toStdString() << "' names " << where << " and " << seen[name];
      EXPECT_EQ(qx::ui::findControl(panel, c.name().toStdString()), number) << "old name: " << where;
      EXPECT_EQ(qx::ui::findControl(panel, name.toStdString()), number) << "new name: " << where;
      QWidget* worked = c.tabStop() ? c.tabStop() : c.body();
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(worked);
      ASSERT_NE(a, nullptr) << where;
      if (c.kind() == "radio") EXPECT_EQ(a->role(), QAccessible::RadioButton) << where;
      if (c.kind() == "textmsg") EXPECT_EQ(a->text(QAccessible::Name), c.text()) << where << " reads as its text";
      if (c.kind() == "slider") EXPECT_EQ(a->text(QAccessible::Name), name) << "on the slider itself";
      if (!c.label().isEmpty() && (c.kind() == "ring" || c.kind() == "numeric" || c.kind() == "string")) {
        const auto labels = a->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << where << " is labelled";
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), c.label()) << where;
      }
    }
  }
  EXPECT_EQ(seen.count("STOP recording"), 1u);
  EXPECT_EQ(qx::ui::accessibleName(mainPanel, 4), "RUN");
  EXPECT_EQ(qx::ui::controlName(mainPanel, 4), "RUN button");
  for (auto it = panels.rbegin(); it != panels.rend(); ++it) DiscardPanel(*it);
}
