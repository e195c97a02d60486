// One control on a panel: its widgets, its value, its attributes and the
// events it sends.
//
// Every control is a box (a plain widget at the resource geometry) holding
// an optional label and the body, the widget the operator works with.  Kinds
// with a separate label put it in a strip at the top of the box (or in the
// left `labelLeft` pixels) and give the body the rest; buttons, check boxes
// and radio buttons show it as their caption instead.
//
// Operator input reaches the application through one path whether it comes
// from the mouse, the keyboard or automation: emitEvent, flip and
// operatorValue, put together into a press by press and release
// (operator_actions.h finds the control and calls these).
// Programmatic changes (SetCtrlVal) send nothing.  The callbacks of every
// event but the commit run before later input is delivered (input_order.h).
//
// Keyboard: Space, Enter and Return press a focused button, toggle, check
// box, radio button or switch like a mouse click; a control may have a
// shortcut key (shortcuts.h), shown after its tooltip.  The mouse wheel
// changes a number field, ring or slider only while it has the focus.
//
// Values and text styles live in the control (the model): they are read back
// at once, and the widgets follow at screen pace (screen_pace.h).  Dimming,
// visibility, geometry and labels reach the widgets at once.
#pragma once

#include "platform/qt/runtime/screen_pace.h"

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QKeyEvent;
class QLabel;

namespace qx::ui {

struct ControlDef;

class Control : public Refreshable {
 public:
  enum class ValueType { None, Number, Text };

  Control(int panel, const ControlDef& def, QWidget* panelWidget);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  int panel() const { return panel_; }
  int number() const { return number_; }
  const QString& kind() const { return kind_; }
  // The script name from the panel file ("RUN button").
  const QString& name() const { return name_; }
  // What a screen reader says it is ("RUN"): accessible_names.h.
  const QString& accessibleName() const { return accessibleName_; }
  const QString& label() const { return label_; }
  const QString& tooltip() const { return tooltip_; }
  // The tooltip as shown: the text given, then the shortcut key, then the
  // mark's text on a line of its own.
  QString shownToolTip() const;
  // ATTR_MARK_TEXT: "" while the control is not marked.
  const QString& mark() const { return mark_; }
  // The help text as the tooltip shows it, the mark on a line of its own.
  QString accessibleDescription() const;
  QKeyCombination shortcut() const { return shortcut_; }
  QWidget* box() const { return box_; }
  QWidget* body() const { return body_; }
  // The widget that takes the keyboard focus when the operator tabs to the
  // control; null for controls that are not in the tab order (displays).
  QWidget* tabStop() const;

  // ---- Value (programmatic: no events) ----
  virtual ValueType valueType() const { return ValueType::None; }
  virtual double value() const { return 0; }
  virtual void setValue(double) {}
  virtual QString text() const { return {}; }
  virtual void setText(const QString&) {}

  // ---- Operator ----
  // Enabled and not hidden (the panel's own window state aside).
  bool operable() const;
  bool dimmed() const { return dimmed_; }
  bool visible() const;
  // Toggles, check boxes, radio buttons and switches flip on a click.
  virtual bool flipsOnClick() const { return false; }
  // Buttons of every kind are pressed by Space, Enter and Return.
  virtual bool pressedByKeys() const { return false; }
  // Number fields, rings and sliders take the wheel only with the focus.
  virtual bool wheelNeedsFocus() const { return false; }
  virtual void flip() {}
  // Sets the value as the operator would (rings pick an item, numbers stay in
  // range).  False when this control takes no such input or the value is
  // not one it can take.  Sends no events itself.
  virtual bool operatorValue(const QString&) { return false; }
  void emitEvent(int event, int eventData1 = 0, int eventData2 = 0);
  // The mouse button coming up on the control: toggles, check boxes, radio
  // buttons and switches flip (EVENT_VAL_CHANGED), then EVENT_COMMIT, even
  // if the value change dimmed it, as with a mouse.
  void release();
  // A press and release at once, as a key or a shortcut makes it: the left
  // click, then the release unless its callback dimmed or hid the control.
  // Both find the control again after each callback (control_lookup.h):
  // nothing of `this` is used once a callback has run.
  void press();

  // ---- Attributes (results as ui.h: 0 or a negative code) ----
  virtual int setAttribute(int attribute, int value);
  virtual int setAttribute(int attribute, const QString& value);
  virtual int attribute(int attribute, int* value) const;
  virtual int attribute(int attribute, QString* value) const;

  // Refreshable: the text style, then the kind's own widgets.
  void refresh() final;

  int textColor() const { return textColor_; }
  int textBgColor() const { return textBg_; }
  bool bold() const { return bold_; }

 protected:
  // Subclasses call this once from their constructor.  Mouse and key events
  // are watched on `targets` (the body when empty).
  void setBody(QWidget* body, std::vector<QWidget*> targets = {});
  virtual bool hasSeparateLabel() const { return true; }
  // Caption kinds show the label themselves.
  virtual void showCaption(const QString&) {}
  // Puts text colour, background and font on the body.
  virtual void applyTextStyle();
  // The model changed: the widgets follow at screen pace, or at once for
  // kinds that are not paced.
  void changed();
  virtual bool paced() const { return true; }
  // Brings the kind's widgets up to date with its model.
  virtual void refreshBody() {}
  void setDefaultTextBg(int rgb) { textBg_ = rgb; }
  bool textBgSet() const { return textBgSet_; }
  QFont textFont() const;
  void relayout();
  // Called after the body got its geometry.
  virtual void bodyResized() {}
  // Context object for signal connections: they end with the control.
  QObject* hub() const { return hub_.get(); }
  // True while the layer itself changes a widget (signals then are no input).
  bool quiet() const { return quiet_ > 0; }
  class Quiet {
   public:
    explicit Quiet(Control& c) : c_(c) { ++c_.quiet_; }
    ~Quiet() { --c_.quiet_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    Control& c_;
  };

 private:
  friend class ControlHub;
  bool onInput(QObject* target, QEvent* event);
  bool onKey(QObject* target, QKeyEvent* key);
  void handFocusOn();
  void showToolTip();
  QWidget* accessibleWidget() const;
  void setLabel(const QString& label);
  void setMark(const QString& text);
  void placeMark();
  int setGeometryPart(int attribute, int value);
  int setStylePart(int attribute, int value);
  template <class T>
  int restyle(T& slot, T value);

  int panel_, number_;
  QString kind_, name_, accessibleName_, callback_, label_, tooltip_;
  QKeyCombination shortcut_;
  int labelLeft_ = 0;
  bool dimmed_ = false;
  int textColor_ = 0x000000, textBg_ = 0xFFFFFF;
  bool textBgSet_ = false, bold_ = false, styleChanged_ = false;
  QString fontName_;
  int pixelSize_ = 0;  // ATTR_TEXT_POINT_SIZE, in pixels; 0: the default font
  int quiet_ = 0;
  bool refreshOnShow_ = false;  // a refresh came while the control was off the screen
  bool bodyIsTarget_ = true;    // its input events are watched on the body itself
  std::unique_ptr<QObject> hub_;
  QPointer<QWidget> box_;
  QPointer<QWidget> body_;
  QPointer<QWidget> focusTarget_;  // the first widget watched for input
  QPointer<QLabel> labelWidget_;
  QString mark_;
  QPointer<QWidget> markFrame_;  // the orange frame over the body while marked
};

// The key code sent with EVENT_KEYPRESS for a Qt key event: the character
// for printable keys, 8 backspace, 9 tab, 13 enter, 27 escape, 127 delete;
// other keys 0x10000 + their Qt code's low 16 bits.
int keyCode(int qtKey, const QString& text);

}  // namespace qx::ui
