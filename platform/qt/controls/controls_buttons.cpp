// Buttons, toggles, check boxes, radio buttons, two-position switches and
// picture buttons.
#include "platform/qt/controls/binary_switch.h"
#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/controls/control_lookup.h"
#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/runtime/child.h"
#include "platform/qt/runtime/error_codes.h"
#include "platform/ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace qx::ui {
namespace {

// Command buttons and picture buttons: EVENT_COMMIT when clicked.
class CommandControl : public Control, public ImageHolder {
 public:
  CommandControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    if (def.kind == QLatin1String("picturebutton")) {
      auto* b = child<QToolButton>(box());
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      button_ = b;
      showImage(textKey(def.json, "image"));
    } else {
      button_ = child<QPushButton>(box());
    }
    button_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button_, &QAbstractButton::clicked, hub(), [this] {
      if (!quiet()) emitEvent(EVENT_COMMIT);
    });
    setBody(button_);
  }

  bool pressedByKeys() const override { return true; }

  bool showImage(const QString& file) override {
    QPixmap pixmap(appFilePath(file));
    button_->setIcon(QIcon(pixmap));
    button_->setIconSize(box()->size() - QSize(6, 6));
    if (!pixmap.isNull()) button_->setText({});
    return !pixmap.isNull();
  }

 protected:
  bool hasSeparateLabel() const override { return false; }
  void showCaption(const QString& text) override {
    if (button_->icon().isNull()) button_->setText(text);
  }

 private:
  QAbstractButton* button_ = nullptr;
};

// A radio button that stays a tab stop of its own, grouped or not, and
// moves on with the arrow keys as with Tab: Qt would leave only the checked
// button of a group in the tab chain and keep the arrows inside the group.
class RadioButton : public QRadioButton {
 public:
  explicit RadioButton(QWidget* parent) : QRadioButton(parent) {}

 protected:
  void focusInEvent(QFocusEvent* e) override { QWidget::focusInEvent(e); }
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Up:
      case Qt::Key_Left: focusNextPrevChild(false); return;
      case Qt::Key_Down:
      case Qt::Key_Right: focusNextPrevChild(true); return;
      default: QRadioButton::keyPressEvent(e);
    }
  }
};

// The radio buttons of a panel are one choice (RAM, EEPROM, FILE).  The
// application keeps them exclusive itself, so the group is not: it may set
// every one of them.  Auto-exclusive, they are radio buttons to a screen
// reader too (Qt reports a lone checkable button as a check box); the group
// lets the program uncheck an auto-exclusive button.
void joinRadioGroup(QWidget* panelWidget, QRadioButton* r) {
  const QString name = QStringLiteral("radio group");
  auto* group = panelWidget->findChild<QButtonGroup*>(name, Qt::FindDirectChildrenOnly);
  if (!group) {
    group = qtOwned<QButtonGroup>(panelWidget);
    group->setObjectName(name);
    group->setExclusive(false);
  }
  r->setAutoExclusive(true);
  group->addButton(r);
}

// Two-state controls.  A switch reads its on or off value; the others 1 or 0.
class ToggleControl : public Control {
 public:
  ToggleControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    const QString& k = def.kind;
    if (k == QLatin1String("binswitch")) {
      switch_ = child<BinarySwitch>(box());
      switch_->setTexts(textKey(def.json, "offText", "OFF"), textKey(def.json, "onText", "ON"));
      onValue_ = realKey(def.json, "onValue", 1);
      offValue_ = realKey(def.json, "offValue", 0);
      button_ = switch_;
    } else if (k == QLatin1String("checkbox")) {
      button_ = child<QCheckBox>(box());
    } else if (k == QLatin1String("radio")) {
      auto* r = child<RadioButton>(box());
      joinRadioGroup(parent, r);
      button_ = r;
    } else {
      auto* b = child<QPushButton>(box());
      b->setCheckable(true);
      button_ = b;
    }
    button_->setFocusPolicy(Qt::StrongFocus);
    const double initial = def.value.toDouble(offValue_);
    button_->setChecked(switch_ ? initial == onValue_ : initial != 0);
    // A click flips the button between its press and its release, and
    // commits after; a flip with no click around it (a screen reader's
    // toggle action) is a whole press and commits at once.
    QObject::connect(button_, &QAbstractButton::pressed, hub(), [this] { clicking_ = true; });
    QObject::connect(button_, &QAbstractButton::released, hub(), [this] { clicking_ = false; });
    QObject::connect(button_, &QAbstractButton::toggled, hub(), [this] {
      if (quiet()) return;
      const bool whole = !clicking_;
      const int panel = this->panel(), number = this->number();
      emitEvent(EVENT_VAL_CHANGED);
      // The callback may have discarded the panel.
      if (Control* again = whole ? controlAt(panel, number) : nullptr) again->emitEvent(EVENT_COMMIT);
    });
    QObject::connect(button_, &QAbstractButton::clicked, hub(), [this] {
      if (!quiet()) emitEvent(EVENT_COMMIT);
    });
    setBody(button_);
  }

  ValueType valueType() const override { return ValueType::Number; }
  double value() const override { return button_->isChecked() ? onValue_ : offValue_; }
  void setValue(double v) override {
    Quiet q(*this);
    button_->setChecked(switch_ ? v == onValue_ : v != 0);
  }
  bool flipsOnClick() const override { return true; }
  bool pressedByKeys() const override { return true; }
  void flip() override {
    Quiet q(*this);
    button_->setChecked(!button_->isChecked());
  }
  bool operatorValue(const QString& text) override {
    bool ok = false;
    double v = text.toDouble(&ok);
    if (!ok) return false;
    if (switch_ && v != onValue_ && v != offValue_) return false;
    setValue(v);
    return true;
  }

  int setAttribute(int attribute, const QString& value) override {
    if (!switch_ || (attribute != ATTR_ON_TEXT && attribute != ATTR_OFF_TEXT))
      return Control::setAttribute(attribute, value);
    if (attribute == ATTR_ON_TEXT)
      switch_->setTexts(switch_->offText(), value);
    else
      switch_->setTexts(value, switch_->onText());
    return 0;
  }
  int attribute(int attribute, QString* value) const override {
    if (!switch_ || (attribute != ATTR_ON_TEXT && attribute != ATTR_OFF_TEXT))
      return Control::attribute(attribute, value);
    *value = attribute == ATTR_ON_TEXT ? switch_->onText() : switch_->offText();
    return 0;
  }
  using Control::attribute;
  using Control::setAttribute;

 protected:
  bool hasSeparateLabel() const override { return switch_ != nullptr; }
  void showCaption(const QString& text) override { button_->setText(text); }

 private:
  QAbstractButton* button_ = nullptr;
  BinarySwitch* switch_ = nullptr;
  double onValue_ = 1, offValue_ = 0;
  bool clicking_ = false;  // between the button's press and its release
};

}  // namespace

std::unique_ptr<Control> makeButtonControl(int panel, const ControlDef& def, QWidget* parent) {
  if (def.kind == QLatin1String("command") || def.kind == QLatin1String("picturebutton"))
    return std::make_unique<CommandControl>(panel, def, parent);
  return std::make_unique<ToggleControl>(panel, def, parent);
}

}  // namespace qx::ui
