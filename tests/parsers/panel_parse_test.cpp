// The panel file's bytes to a panel: read, or refused with what is wrong
// and where (the JSON's line, the panel and the control).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/runtime/error_codes.h"

namespace {

// error is 0 and message is empty only when the panel is read. Otherwise message is compared
// whole, not as a prefix.
struct Case {
  const char* name;
  const char* json;
  int error;
  const char* message;  // the whole message, "" when read
};

TEST(PanelParse, ReadOrRefused) {
  const std::vector<Case> cases{
      {"good", R"({"panels":[{"resource":2,"title":"T","controls":[{"number":1,"kind":"command"}]}]})", 0, ""},
      {"not JSON", "{\n\"panels\": [\n  {,\n]}", qx::ui::kErrFileInvalid,
       "f.uir: not a panel file (unterminated object at line 3)"},
      {"no panel list", R"({"panel":[]})", qx::ui::kErrFileInvalid, "f.uir: not a panel file (no \"panels\" list)"},
      {"panel missing", R"({"panels":[{"resource":1}]})", qx::ui::kErrNoSuchPanel, "f.uir has no panel 2"},
      {"unknown kind", R"({"panels":[{"resource":2,"controls":[{"number":4,"kind":"dial"}]}]})",
       qx::ui::kErrFileInvalid, "f.uir, panel 2: control 4: unknown kind 'dial'"},
      {"number twice", R"({"panels":[{"resource":2,"controls":[{"number":4,"kind":"led"},{"number":4,"kind":"led"}]}]})",
       qx::ui::kErrFileInvalid, "f.uir, panel 2: control number 4 used twice"},
      {"no number", R"({"panels":[{"resource":2,"controls":[{"kind":"led"}]}]})", qx::ui::kErrFileInvalid,
       "f.uir, panel 2: control without a positive number"},
      {"bad shortcut", R"({"panels":[{"resource":2,"controls":[{"number":1,"kind":"command","shortcut":"Hyper+Q"}]}]})",
       qx::ui::kErrFileInvalid, "f.uir, panel 2: control 1: 'Hyper+Q' is not a key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qx::ui::PanelRead read = qx::ui::parsePanel(QByteArray(c.json), 2, QStringLiteral("f.uir"));
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.message.toStdString(), c.message);
    // The panel's contents are checked only when it was read: the good case has title "T" and one
    // control.
    if (read.error == 0) {
      EXPECT_EQ(read.panel.title.toStdString(), "T");
      ASSERT_EQ(read.panel.controls.size(), 1u);
    }
  }
}

}  // namespace
