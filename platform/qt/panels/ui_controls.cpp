// Control calls of ui.h: values, attributes, ring items, text boxes,
// pictures, new text messages.
#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/app_text.h"
#include "platform/qt/runtime/error_codes.h"
#include "platform/ui.h"

#include <cmath>
#include <iostream>
#include <limits>

using namespace qx::ui;

namespace {

// The control, or the error code in *err.
Control* find(int panel, int control, int* err) {
  // An unknown control on a known panel gives kErrBadControl, and an unknown panel gives
  // kErrBadPanel. err is 0 on success.
  Control* c = controlAt(panel, control);
  *err = c ? 0 : (panelAt(panel) ? kErrBadControl : kErrBadPanel);
  return c;
}

// Writes the call name, control number and kind to standard error and returns kErrBadValue, so a
// type mismatch reads as an out-of-range value.
int typeMismatch(const Control& c, const char* call) {
  std::cerr << call << ": control " << c.number() << " (" << c.kind().toStdString()
            << ") does not hold that type of value\n";
  return kErrBadValue;
}

// Casts a found control to a capability interface. A control that exists but lacks the interface
// gives null with kErrBadControl; a missing control gives null with find's code.
template <class Interface>
Interface* extra(int panel, int control, int* err) {
  Control* c = find(panel, control, err);
  auto* i = dynamic_cast<Interface*>(c);
  if (c && !i) *err = kErrBadControl;
  return i;
}

}  // namespace

int SetCtrlValNumber(int panel, int control, double value) {
  int err = 0;
  Control* c = find(panel, control, &err);
  if (!c) return err;
  // Number-valued controls only; a text control fails with kErrBadValue and keeps its value.
  if (c->valueType() != Control::ValueType::Number) return typeMismatch(*c, "SetCtrlVal");
  c->setValue(value);
  return 0;
}

int SetCtrlValText(int panel, int control, const char* text) {
  int err = 0;
  Control* c = find(panel, control, &err);
  if (!c) return err;
  if (c->valueType() != Control::ValueType::Text) return typeMismatch(*c, "SetCtrlVal");
  c->setText(fromApp(text));
  return 0;
}

// Finite values inside the range are truncated toward zero: 2.9 gives 2 and −2.9 gives −2.
std::int64_t CtrlValToInteger(double v) {
  // 2^63 is exact as a double; every double below it converts.
  constexpr double kLimit = 9223372036854775808.0;
  // NaN has no integer value and becomes 0.
  if (std::isnan(v)) return 0;
  if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
  // −2^63 itself passes this test and converts exactly to the minimum; only smaller values,
  // including −infinity, are clamped.
  if (v < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

int GetCtrlValNumber(int panel, int control, double* value) {
  int err = 0;
  Control* c = find(panel, control, &err);
  if (!c) return err;
  if (c->valueType() != Control::ValueType::Number) return typeMismatch(*c, "GetCtrlVal");
  *value = c->value();
  return 0;
}

int GetCtrlValText(int panel, int control, std::string* text) {
  int err = 0;
  Control* c = find(panel, control, &err);
  if (!c) return err;
  if (c->valueType() != Control::ValueType::Text) return typeMismatch(*c, "GetCtrlVal");
  *text = toApp(c->text());
  return 0;
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
  int err = 0;
  Control* c = find(panel, control, &err);
  // Checking the attribute and the value is left to the control, whose result is returned as is.
  return c ? c->setAttribute(attribute, value) : err;
}

int SetCtrlAttribute(int panel, int control, int attribute, const char* text) {
  int err = 0;
  Control* c = find(panel, control, &err);
  return c ? c->setAttribute(attribute, fromApp(text)) : err;
}

int GetCtrlAttribute(int panel, int control, int attribute, int* value) {
  int err = 0;
  Control* c = find(panel, control, &err);
  return c ? c->attribute(attribute, value) : err;
}

int GetCtrlAttribute(int panel, int control, int attribute, std::string* text) {
  int err = 0;
  Control* c = find(panel, control, &err);
  if (!c) return err;
  QString s;
  int r = c->attribute(attribute, &s);
  // *text is written only on success, so after an error the caller's string keeps its old content.
  if (r == 0) *text = toApp(s);
  return r;
}

int SetCtrlToolTipAttribute(int panel, int control, int attribute, const char* text) {
  // Only the tooltip text attribute is accepted; it goes through the text overload of
  // SetCtrlAttribute.
  if (attribute != ATTR_TOOLTIP_TEXT) return kErrBadAttribute;
  return SetCtrlAttribute(panel, control, attribute, text);
}

int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width) {
  int err = 0;
  Control* c = find(panel, control, &err);
  if (!c) return err;
  // The box's rectangle, the same one tab ordering sorts by, not the body's.
  QRect g = c->box()->geometry();
  *top = g.top(), *left = g.left(), *height = g.height(), *width = g.width();
  return 0;
}

int NewCtrl(int panel, int kind, const char* label, int top, int left) {
  Panel* p = panelAt(panel);
  if (!p) return kErrBadPanel;
  // Text messages are the only kind that can be created here; any other kind gives kErrBadValue.
  if (kind != CTRL_TEXT_MSG) return kErrBadValue;
  return p->addTextMessage(fromApp(label), top, left);
}

int InsertListItem(int panel, int control, int index, const char* label, int value) {
  int err = 0;
  // Index checks belong to the list; a control that is not a list gives kErrBadControl.
  auto* list = extra<ItemList>(panel, control, &err);
  return list ? list->insertItem(index, fromApp(label), value) : err;
}

int ReplaceListItem(int panel, int control, int index, const char* label, int value) {
  int err = 0;
  auto* list = extra<ItemList>(panel, control, &err);
  return list ? list->replaceItem(index, fromApp(label), value) : err;
}

int DeleteListItem(int panel, int control, int index, int count) {
  int err = 0;
  auto* list = extra<ItemList>(panel, control, &err);
  return list ? list->deleteItems(index, count) : err;
}

int GetNumListItems(int panel, int control, int* count) {
  int err = 0;
  auto* list = extra<ItemList>(panel, control, &err);
  if (!list) return err;
  *count = static_cast<int>(list->items().size());
  return 0;
}

int ResetTextBox(int panel, int control, const char* text) {
  int err = 0;
  // The capability check only decides whether the control is a text box. The new text then
  // replaces the whole content through SetCtrlValText, which also needs a text-valued control.
  if (!extra<TextLines>(panel, control, &err)) return err;
  return SetCtrlValText(panel, control, text);
}

int ReplaceTextBoxLine(int panel, int control, int line, const char* text) {
  int err = 0;
  auto* lines = extra<TextLines>(panel, control, &err);
  return lines ? lines->replaceLine(line, fromApp(text)) : err;
}

int DisplayImageFile(int panel, int control, const char* file) {
  int err = 0;
  auto* holder = extra<ImageHolder>(panel, control, &err);
  if (!holder) return err;
  // A false result from showImage becomes kErrNoFile.
  return holder->showImage(fromApp(file)) ? 0 : kErrNoFile;
}

int SetTableCellVal(int panel, int control, int row, int column, const char* text) {
  int err = 0;
  auto* table = extra<TableCells>(panel, control, &err);
  return table ? table->setCell(row, column, fromApp(text)) : err;
}

int GetTableCellVal(int panel, int control, int row, int column, std::string* text) {
  int err = 0;
  auto* table = extra<TableCells>(panel, control, &err);
  if (!table) return err;
  QString s;
  // Row and column checks belong to the table; *text is filled only when it returns 0.
  const int r = table->cell(row, column, &s);
  if (r == 0) *text = toApp(s);
  return r;
}

int SetTableCellAttribute(int panel, int control, int row, int column, int attribute, int value) {
  int err = 0;
  auto* table = extra<TableCells>(panel, control, &err);
  return table ? table->setCellAttribute(row, column, attribute, value) : err;
}

int GetTableCellAttribute(int panel, int control, int row, int column, int attribute, int* value) {
  int err = 0;
  auto* table = extra<TableCells>(panel, control, &err);
  return table ? table->cellAttribute(row, column, attribute, value) : err;
}
