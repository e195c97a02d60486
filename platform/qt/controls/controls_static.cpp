// LEDs, decorations and pictures: nothing for the operator to change.
#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/controls/led_lamp.h"
#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/runtime/child.h"
#include "platform/qt/runtime/color.h"
#include "platform/qt/runtime/error_codes.h"
#include "platform/ui.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace qx::ui {
namespace {

// An on/off lamp whose value reads back as 1 or 0. Any nonzero value lights it, so setValue(0.5)
// reads back as 1. lit_ is the model, and the lamp follows it in refreshBody.
class LedControl : public Control {
 public:
  LedControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    lamp_ = child<LedLamp>(box());
    // The on colour comes from the "onColor" key, with 0xFF0000 given as parseColor's fallback.
    lamp_->setOnColor(toQColor(parseColor(def.json.value("onColor"), 0xFF0000)));
    lit_ = def.value.toDouble(0) != 0;
    lamp_->setLit(lit_);
    setBody(lamp_);
  }
  ValueType valueType() const override { return ValueType::Number; }
  double value() const override { return lit_ ? 1 : 0; }
  void setValue(double v) override {
    // Setting the same state again changes nothing and queues no refresh. For example, 2 after 1
    // leaves the lamp lit.
    if ((v != 0) == lit_) return;
    lit_ = v != 0;
    changed();
  }

 protected:
  // Runs at screen pace after changed(), so the lamp can lag lit_ for a moment while value() is
  // already current.
  void refreshBody() override { lamp_->setLit(lit_); }

 private:
  LedLamp* lamp_ = nullptr;
  bool lit_ = false;
};

// A filled rectangle with a thin sunken edge; ATTR_FRAME_COLOR is the fill.
class DecorationControl : public Control {
 public:
  DecorationControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    frame_ = child<QFrame>(box());
    frame_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame_->setAutoFillBackground(true);
    // Without a "frameColor" key the fill takes the panel's own window colour, so the decoration
    // blends in.
    fill_ = parseColor(def.json.value("frameColor"), toRgb(parent->palette().color(QPalette::Window)));
    setBody(frame_);
    paintFill();
  }
  int setAttribute(int attribute, int value) override {
    if (attribute != ATTR_FRAME_COLOR) return Control::setAttribute(attribute, value);
    // Only the low 24 bits are kept: 0x12345678 is stored and read back as 0x345678.
    fill_ = value & 0xFFFFFF;
    paintFill();
    return 0;
  }
  int attribute(int attribute, int* value) const override {
    if (attribute != ATTR_FRAME_COLOR) return Control::attribute(attribute, value);
    *value = fill_;
    return 0;
  }
  using Control::attribute;
  using Control::setAttribute;

 protected:
  bool hasSeparateLabel() const override { return false; }

 private:
  // Because autoFillBackground is on, the Window role of the palette is what the frame paints as
  // its fill.
  void paintFill() {
    QPalette p = frame_->palette();
    p.setColor(QPalette::Window, toQColor(fill_));
    frame_->setPalette(p);
  }
  QFrame* frame_ = nullptr;
  int fill_ = 0;
};

// A bitmap scaled into the box, keeping its proportions.
class PictureControl : public Control, public ImageHolder {
 public:
  PictureControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    picture_ = child<QLabel>(box());
    picture_->setAlignment(Qt::AlignCenter);
    setBody(picture_);
    QString image = textKey(def.json, "image");
    // With no image named, nothing is loaded and the label stays blank.
    if (!image.isEmpty()) showImage(image);
  }
  // A file that does not load clears any earlier picture and returns false. A loaded one is scaled
  // once to the box's current size.
  bool showImage(const QString& file) override {
    QPixmap pixmap(appFilePath(file));
    if (pixmap.isNull()) {
      picture_->clear();
      return false;
    }
    picture_->setPixmap(pixmap.scaled(box()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
  }

 protected:
  bool hasSeparateLabel() const override { return false; }

 private:
  QLabel* picture_ = nullptr;
};

}  // namespace

// Any kind other than led or decoration becomes a picture.
std::unique_ptr<Control> makeStaticControl(int panel, const ControlDef& def, QWidget* parent) {
  if (def.kind == QLatin1String("led")) return std::make_unique<LedControl>(panel, def, parent);
  if (def.kind == QLatin1String("decoration"))
    return std::make_unique<DecorationControl>(panel, def, parent);
  return std::make_unique<PictureControl>(panel, def, parent);
}

}  // namespace qx::ui
