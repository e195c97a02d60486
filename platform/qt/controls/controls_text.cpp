// Text messages and multi-line text boxes.
#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/runtime/child.h"
#include "platform/qt/runtime/color.h"
#include "platform/qt/runtime/error_codes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace qx::ui {
namespace {

// A missing or unknown alignment means left. Every choice is centred vertically.
Qt::Alignment alignmentOf(const QString& align) {
  if (align == QLatin1String("right")) return Qt::AlignRight | Qt::AlignVCenter;
  if (align == QLatin1String("center")) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Static text.  Its background shows only once a colour is set; a message
// with `autoSize` (all made by NewCtrl) grows and shrinks with its text.
class TextMsgControl : public Control {
 public:
  // autoSize_ is on when the caller asks for it or when the panel file sets "autoSize".
  TextMsgControl(int panel, const ControlDef& def, QWidget* parent, bool autoSize)
      : Control(panel, def, parent), autoSize_(autoSize || def.json.value("autoSize").toBool()) {
    // Without a colour of its own, the background defaults to the panel's window colour.
    // applyTextStyle fills it only once a colour is set.
    if (!textBgSet()) setDefaultTextBg(toRgb(parent->palette().color(QPalette::Window)));
    label_ = child<QLabel>(box());
    label_->setAlignment(alignmentOf(textKey(def.json, "align")));
    // A string value becomes the shown text; otherwise the control's label does.
    label_->setText(def.value.isString() ? def.value.toString() : def.label);
    setBody(label_);
  }

  ValueType valueType() const override { return ValueType::Text; }
  QString text() const override { return label_->text(); }
  // The label is changed at once, not at screen pace, so text() reads the new value back and fit()
  // can resize the box right away.
  void setText(const QString& t) override {
    if (label_->text() == t) return;
    label_->setText(t);
    fit();
  }

 protected:
  // A message that sizes itself must have its size right at once.
  bool paced() const override { return false; }
  bool hasSeparateLabel() const override { return false; }
  void applyTextStyle() override {
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, toQColor(textColor()));
    p.setColor(QPalette::Window, toQColor(textBgColor()));
    label_->setPalette(p);
    // The background is painted only after a colour has been set, so by default the panel shows
    // through.
    label_->setAutoFillBackground(textBgSet());
    label_->setFont(textFont());
    fit();
  }

 private:
  // The box takes the label's size hint and the label then fills the box. This does nothing for
  // fixed-size messages, or before the constructor has made the label.
  void fit() {
    if (!autoSize_ || !label_) return;
    box()->resize(label_->sizeHint());
    label_->setGeometry(0, 0, box()->width(), box()->height());
  }

  bool autoSize_ = false;
  QLabel* label_ = nullptr;
};

// Multi-line text, replaced whole or one line at a time.
class TextBoxControl : public Control, public TextLines {
 public:
  TextBoxControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    edit_ = child<QPlainTextEdit>(box());
    // An "indicator" box is read-only and takes the focus only by click, so Tab passes it by.
    edit_->setReadOnly(def.json.value("indicator").toBool(false));
    edit_->setFocusPolicy(edit_->isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
    edit_->setTabChangesFocus(true);  // Tab moves on, as everywhere on a panel
    edit_->setPlainText(def.value.toString());
    edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // long lines wrap
    edit_->document()->setDocumentMargin(2);
    // Input is watched on the viewport as well, since the mouse events of a scroll area land
    // there.
    setBody(edit_, {edit_, edit_->viewport()});
  }

  ValueType valueType() const override { return ValueType::Text; }
  QString text() const override { return edit_->toPlainText(); }
  // Unchanged text is not set again.
  void setText(const QString& t) override {
    if (edit_->toPlainText() != t) edit_->setPlainText(t);
  }
  // The operator cannot write into a read-only box.
  bool operatorValue(const QString& t) override {
    if (edit_->isReadOnly()) return false;
    setText(t);
    return true;
  }
  // Lines count from 0, and missing lines are padded with empty ones. "a\nb" with replaceLine(3,
  // "x") becomes "a\nb\n\nx". Negative lines are refused.
  int replaceLine(int line, const QString& t) override {
    if (line < 0) return kErrBadValue;
    QStringList lines = edit_->toPlainText().split('\n');
    while (lines.size() <= line) lines.append(QString());
    lines[line] = t;
    edit_->setPlainText(lines.join('\n'));
    return 0;
  }

 protected:
  // A box of one or two lines has no room for a scroll bar.
  void bodyResized() override {
    // A scroll bar appears only when the box is at least three line spacings tall: 45 pixels for a
    // 15-pixel spacing.
    const bool roomy = edit_->height() >= 3 * edit_->fontMetrics().lineSpacing();
    edit_->setVerticalScrollBarPolicy(roomy ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }

 private:
  QPlainTextEdit* edit_ = nullptr;
};

}  // namespace

std::unique_ptr<Control> makeTextControl(int panel, const ControlDef& def, QWidget* parent) {
  if (def.kind == QLatin1String("textmsg"))
    return std::make_unique<TextMsgControl>(panel, def, parent, false);
  return std::make_unique<TextBoxControl>(panel, def, parent);
}

// Builds a text message for the application at run time, with no panel file behind it.
std::unique_ptr<Control> makeTextMessage(int panel, int number, const QString& text, int top,
                                         int left, QWidget* panelWidget) {
  ControlDef def;
  def.number = number;
  def.kind = QStringLiteral("textmsg");
  def.value = text;
  // The 10 by 10 size is only a starting point; with autoSize on, fit() sizes the box from the
  // text.
  def.geometry = QRect(left, top, 10, 10);
  return std::make_unique<TextMsgControl>(panel, def, panelWidget, true);
}

}  // namespace qx::ui
