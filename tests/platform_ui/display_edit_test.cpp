// A read-only display paints itself from a cached frame and static text;
// what it shows must be what a QLineEdit with the same settings shows, also
// after its size, margins or font change under the caches.
#include "ui_fixture.h"

#include "platform/qt/controls/display_edit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <functional>

using namespace uitest;

namespace {

struct DisplayCase {
  const char* name;
  QString text;
  Qt::Alignment alignment;
  QSize size;
  std::function<void(QLineEdit*)> change;  // applied to both after the first look
};

QImage look(QLineEdit* edit) { return edit->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

TEST_F(UiTest, AReadOnlyDisplayShowsWhatALineEditShows) {
  const DisplayCase cases[] = {
      {"right aligned number", "2467.125", Qt::AlignRight | Qt::AlignVCenter, {90, 22}, {}},
      {"left aligned text", "OK", Qt::AlignLeft | Qt::AlignVCenter, {90, 22}, {}},
      {"centred", "-12", Qt::AlignHCenter | Qt::AlignVCenter, {70, 24}, {}},
      {"too long for the field", "123456789012345678901234", Qt::AlignRight | Qt::AlignVCenter, {60, 22}, {}},
      {"then made wider", "2467", Qt::AlignRight | Qt::AlignVCenter, {60, 22},
       [](QLineEdit* e) { e->resize(120, 30); }},
      {"then given text margins", "2467", Qt::AlignLeft | Qt::AlignVCenter, {90, 22},
       [](QLineEdit* e) { e->setTextMargins(6, 0, 0, 0); }},
      {"then a larger font", "2467", Qt::AlignRight | Qt::AlignVCenter, {90, 30},
       [](QLineEdit* e) {
         QFont f = e->font();
         f.setPointSize(f.pointSize() + 4);
         e->setFont(f);
       }},
      {"then without a frame", "2467", Qt::AlignRight | Qt::AlignVCenter, {90, 22},
       [](QLineEdit* e) { e->setFrame(false); }},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    qx::ui::DisplayEdit display(nullptr);
    QLineEdit plain;
    for (QLineEdit* e : {static_cast<QLineEdit*>(&display), &plain}) {
      e->setReadOnly(true);
      e->setAlignment(c.alignment);
      e->resize(c.size);
      e->setText(c.text);
    }
    EXPECT_EQ(look(&display), look(&plain));
    if (!c.change) continue;
    c.change(&display);
    c.change(&plain);
    EXPECT_EQ(look(&display), look(&plain)) << "after the change";
  }
}
