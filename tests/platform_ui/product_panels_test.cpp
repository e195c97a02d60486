// The product's own panels, as this layer lays them out: every label and
// text is shown whole.
#include "ui_fixture.h"

#include "platform/qt/control.h"
#include "platform/qt/panel.h"
#include "resources/qx_uir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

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
