// Values and attributes as the application sets and reads them.
#include "ui_fixture.h"

#include "platform/qt/controls/control.h"
#include "platform/qt/panels/panel.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace uitest;

TEST_F(UiTest, NumericKeepsTheValueAsSetAndShowsItsPrecision) {
  SetCtrlVal(main, LENGTH, 0.12345);
  double v = 0;
  GetCtrlVal(main, LENGTH, &v);
  EXPECT_EQ(v, 0.12345);
  settle();
  auto* edit = static_cast<QLineEdit*>(body(LENGTH));
  EXPECT_EQ(edit->text(), "0.123");
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->alignment() & Qt::AlignRight, Qt::AlignRight);

  SetCtrlAttribute(main, LENGTH, ATTR_PRECISION, 1);
  int precision = -1;
  GetCtrlAttribute(main, LENGTH, ATTR_PRECISION, &precision);
  EXPECT_EQ(precision, 1);
  settle();
  EXPECT_EQ(edit->text(), "0.1");

  SetCtrlVal(main, TEACH, 5000);  // beyond what the operator may type
  GetCtrlVal(main, TEACH, &v);
  EXPECT_EQ(v, 5000);
  settle();
  EXPECT_EQ(static_cast<QLineEdit*>(body(TEACH))->text(), "5000");
}

TEST_F(UiTest, RingKeepsAValueNoItemHasAndShowsTheNumber) {
  auto* combo = static_cast<QComboBox*>(body(MODE));
  SetCtrlVal(main, MODE, 7);
  int v = 0;
  GetCtrlVal(main, MODE, &v);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_EQ(combo->placeholderText(), "7");

  EXPECT_EQ(InsertListItem(main, MODE, -1, "SEVEN", 7), 0);  // now an item has it
  EXPECT_EQ(combo->currentText(), "SEVEN");
  SetCtrlVal(main, MODE, 3);
  EXPECT_EQ(combo->currentText(), "TRIPLE");
  EXPECT_EQ(ReplaceListItem(main, MODE, 2, "THREE", 3), 0);
  EXPECT_EQ(combo->currentText(), "THREE");

  int count = 0;
  GetNumListItems(main, MODE, &count);
  EXPECT_EQ(count, 4);
  EXPECT_LT(ReplaceListItem(main, MODE, 4, "X", 9), 0);
  EXPECT_LT(InsertListItem(main, MODE, 9, "X", 9), 0);
  EXPECT_LT(InsertListItem(main, TEACH, -1, "X", 9), 0);  // not a ring
}

TEST_F(UiTest, AnEmptyRingTakesItsFirstItem) {
  EXPECT_EQ(InsertListItem(child, 3, -1, "ONE", 1), 0);
  EXPECT_EQ(InsertListItem(child, 3, -1, "TWO", 2), 0);
  int v = 0;
  GetCtrlVal(child, 3, &v);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(static_cast<QComboBox*>(qx::ui::controlAt(child, 3)->body())->currentText(), "ONE");
}

TEST_F(UiTest, TwoStateControlsReadTheirOwnValues) {
  int target = 0;
  GetCtrlVal(main, TARGET, &target);
  EXPECT_EQ(target, 1);  // off value
  SetCtrlVal(main, TARGET, 2);
  GetCtrlVal(main, TARGET, &target);
  EXPECT_EQ(target, 2);

  SetCtrlAttribute(main, TARGET, ATTR_ON_TEXT, "FLASH");
  std::string on, off;
  GetCtrlAttribute(main, TARGET, ATTR_ON_TEXT, &on);
  GetCtrlAttribute(main, TARGET, ATTR_OFF_TEXT, &off);
  EXPECT_EQ(on, "FLASH");
  EXPECT_EQ(off, "RAM");

  int zoom = 0;
  SetCtrlVal(main, ZOOM, 5);
  GetCtrlVal(main, ZOOM, &zoom);
  EXPECT_EQ(zoom, 1);
  int led = 0;
  SetCtrlVal(main, LED, 1);
  GetCtrlVal(main, LED, &led);
  EXPECT_EQ(led, 1);
}

TEST_F(UiTest, TextBoxLinesGrowAsNeeded) {
  EXPECT_EQ(ReplaceTextBoxLine(main, HELP, 3, "four"), 0);
  std::string text;
  GetCtrlVal(main, HELP, &text);
  EXPECT_EQ(text, "HELPTEXT1\n\n\nfour");
  EXPECT_EQ(ReplaceTextBoxLine(main, HELP, 0, "one"), 0);
  GetCtrlVal(main, HELP, &text);
  EXPECT_EQ(text, "one\n\n\nfour");
  EXPECT_LT(ReplaceTextBoxLine(main, HELP, -1, "x"), 0);
  ResetTextBox(main, HELP, "A:\nline two \n");
  GetCtrlVal(main, HELP, &text);
  EXPECT_EQ(text, "A:\nline two \n");  // blanks and breaks kept
  SetCtrlVal(main, HELP, "replaced");
  GetCtrlVal(main, HELP, &text);
  EXPECT_EQ(text, "replaced");
}

TEST_F(UiTest, TextColoursFontAndBold) {
  SetCtrlAttribute(main, LENGTH, ATTR_TEXT_BGCOLOR, VAL_RED);
  SetCtrlAttribute(main, LENGTH, ATTR_TEXT_COLOR, 0x0000FF);
  SetCtrlAttribute(main, LENGTH, ATTR_TEXT_BOLD, 1);
  SetCtrlAttribute(main, LENGTH, ATTR_TEXT_POINT_SIZE, 14);
  SetCtrlAttribute(main, LENGTH, ATTR_TEXT_FONT, "NIDialog");
  int bg = 0, fg = 0, bold = 0, size = 0;
  GetCtrlAttribute(main, LENGTH, ATTR_TEXT_BGCOLOR, &bg);
  GetCtrlAttribute(main, LENGTH, ATTR_TEXT_COLOR, &fg);
  GetCtrlAttribute(main, LENGTH, ATTR_TEXT_BOLD, &bold);
  GetCtrlAttribute(main, LENGTH, ATTR_TEXT_POINT_SIZE, &size);
  EXPECT_EQ(bg, VAL_RED);
  EXPECT_EQ(fg, 0x0000FF);
  EXPECT_EQ(bold, 1);
  EXPECT_EQ(size, 14);
  settle();
  QWidget* w = body(LENGTH);
  EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Base), QColor(255, 0, 0));
  EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 255));
  EXPECT_TRUE(w->font().bold());
  EXPECT_EQ(w->font().pixelSize(), 14);  // the size is in pixels
  EXPECT_EQ(w->font().family(), QApplication::font().family());  // unknown family: the UI font
  std::string font;
  GetCtrlAttribute(main, LENGTH, ATTR_TEXT_FONT, &font);
  EXPECT_EQ(font, "NIDialog");

  SetCtrlAttribute(main, HEADER, ATTR_FRAME_COLOR, 0x123456);
  int frame = 0;
  GetCtrlAttribute(main, HEADER, ATTR_FRAME_COLOR, &frame);
  EXPECT_EQ(frame, 0x123456);
  EXPECT_EQ(body(HEADER)->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
  EXPECT_LT(SetCtrlAttribute(main, GO, ATTR_FRAME_COLOR, 1), 0);
}

TEST_F(UiTest, NewTextMessagesFitTheirText) {
  const int n = NewCtrl(main, CTRL_TEXT_MSG, "", 35, 300);
  ASSERT_GT(n, STOP);
  SetCtrlAttribute(main, n, ATTR_TEXT_FONT, "NIDialog");
  SetCtrlAttribute(main, n, ATTR_TEXT_POINT_SIZE, 11);
  SetCtrlVal(main, n, "Version 3.16     24/Jan/12");
  int top = 0, left = 0, h11 = 0, w11 = 0;
  GetCtrlBoundingRect(main, n, &top, &left, &h11, &w11);
  EXPECT_EQ(top, 35);
  EXPECT_EQ(left, 300);
  auto* label = static_cast<QLabel*>(body(n));
  EXPECT_TRUE(label->isVisible());  // added to a panel already on screen
  EXPECT_GE(w11, label->sizeHint().width());
  EXPECT_EQ(label->font().pixelSize(), 11);  // the size is in pixels
  SetCtrlAttribute(main, n, ATTR_TEXT_POINT_SIZE, 18);
  int h18 = 0, w18 = 0;
  GetCtrlBoundingRect(main, n, &top, &left, &h18, &w18);
  EXPECT_GT(w18, w11);
  EXPECT_GT(h18, h11);
  EXPECT_LT(h18, 2 * 18);  // one line of 18-pixel text
  // Shorter text, smaller box.
  SetCtrlVal(main, n, "V3");
  int h = 0, w = 0;
  GetCtrlBoundingRect(main, n, &top, &left, &h, &w);
  EXPECT_LT(w, w18 / 4);
  EXPECT_EQ(h, h18);

  int size = 0;  // a control without a size of its own reads the default font's
  GetCtrlAttribute(main, STATUS, ATTR_TEXT_POINT_SIZE, &size);
  EXPECT_EQ(size, QFontInfo(QApplication::font()).pixelSize());
}

TEST_F(UiTest, LabelSitsAboveTheFieldInsideTheBox) {
  for (int control : {TEACH, MODE, POWER}) {
    SCOPED_TRACE(control);
    QWidget* box = qx::ui::controlAt(main, control)->box();
    QWidget* field = body(control);
    EXPECT_GT(field->y(), 0);
    EXPECT_EQ(field->y() + field->height(), box->height());
    EXPECT_GE(field->height(), field->minimumSizeHint().height() - 2) << "clipped";
  }
  // Taking the label away gives the field the whole box.
  SetCtrlAttribute(main, TEACH, ATTR_LABEL_TEXT, "");
  EXPECT_EQ(body(TEACH)->geometry(), QRect(0, 0, 100, 40));
}

TEST_F(UiTest, NamesTooltipsAndTexts) {
  // The screen reader hears the name without its role word; scripts find
  // the control by either name.
  EXPECT_EQ(body(GO)->accessibleName(), "GO");
  EXPECT_EQ(qx::ui::findControl(main, "GO button"), GO);
  EXPECT_EQ(qx::ui::findControl(main, "GO"), GO);
  EXPECT_EQ(qx::ui::findControl(main, "go"), GO);
  // The shortcut key follows whatever text the program gives; the text reads back as given.
  EXPECT_EQ(body(GO)->toolTip(), "Start (F5)");
  SetCtrlToolTipAttribute(main, GO, ATTR_TOOLTIP_TEXT, "Start rs-232 transfer...");
  EXPECT_EQ(body(GO)->toolTip(), "Start rs-232 transfer... (F5)");
  std::string given;
  GetCtrlAttribute(main, GO, ATTR_TOOLTIP_TEXT, &given);
  EXPECT_EQ(given, "Start rs-232 transfer...");
  SetCtrlToolTipAttribute(main, STOP, ATTR_TOOLTIP_TEXT, "");
  EXPECT_EQ(body(STOP)->toolTip(), "F8");
  EXPECT_EQ(body(ZOOM)->toolTip(), "");

  SetCtrlVal(main, STATUS, "Set slope value [\xB5m / pixel]");  // a Latin-1 byte
  EXPECT_EQ(static_cast<QLabel*>(body(STATUS))->text(), QString::fromUtf8("Set slope value [µm / pixel]"));
  SetCtrlVal(main, STATUS, "5 µm");  // UTF-8
  std::string text;
  GetCtrlVal(main, STATUS, &text);
  EXPECT_EQ(text, "5 µm");
}

TEST_F(UiTest, WrongTypesAndUnknownControlsFail) {
  double v = 0;
  std::string s;
  EXPECT_LT(SetCtrlVal(main, STATUS, 1.0), 0);
  EXPECT_LT(SetCtrlVal(main, TEACH, "12"), 0);
  EXPECT_LT(GetCtrlVal(main, NAME, &v), 0);
  EXPECT_LT(GetCtrlVal(main, 99, &v), 0);
  EXPECT_LT(GetCtrlVal(9999, TEACH, &v), 0);
  EXPECT_LT(SetCtrlAttribute(main, TEACH, ATTR_WINDOW_ZOOM, 1), 0);
}

TEST_F(UiTest, PicturesShowBitmapsAndStayEmptyWithoutThem) {
  EXPECT_LT(DisplayImageFile(main, LOGO, "no-such-logo.bmp"), 0);
  QTemporaryDir dir;
  const QString file = dir.filePath("logo.bmp");
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(file, "BMP"));
  EXPECT_EQ(DisplayImageFile(main, LOGO, file.toUtf8().constData()), 0);
  EXPECT_FALSE(static_cast<QLabel*>(body(LOGO))->pixmap().isNull());
}
