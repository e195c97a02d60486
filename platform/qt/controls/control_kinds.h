// Creates the control of a resource kind, and the extra operations some
// kinds have (rings: items; text boxes: lines; pictures: an image).
#pragma once

#include "platform/qt/controls/control.h"

#include <memory>
#include <utility>
#include <vector>

namespace qx::ui {

// The control for def.kind (kinds are checked when the file is read).
std::unique_ptr<Control> makeControl(int panel, const ControlDef& def, QWidget* panelWidget);

// A text message created at run time: sized to its text.
std::unique_ptr<Control> makeTextMessage(int panel, int number, const QString& text, int top,
                                         int left, QWidget* panelWidget);

class ItemList {
 public:
  virtual ~ItemList() = default;
  virtual int insertItem(int index, const QString& label, double value) = 0;
  virtual int replaceItem(int index, const QString& label, double value) = 0;
  virtual int deleteItems(int index, int count) = 0;
  virtual std::vector<std::pair<QString, double>> items() const = 0;
};

class TextLines {
 public:
  virtual ~TextLines() = default;
  virtual int replaceLine(int line, const QString& text) = 0;
};

// Tables: cells counted from 1; texts and the cell attributes of ui.h.
class TableCells {
 public:
  virtual ~TableCells() = default;
  virtual int rows() const = 0;
  virtual int columns() const = 0;
  virtual int setCell(int row, int column, const QString& text) = 0;
  virtual int cell(int row, int column, QString* text) const = 0;
  virtual int setCellAttribute(int row, int column, int attribute, int value) = 0;
  virtual int cellAttribute(int row, int column, int attribute, int* value) const = 0;
};

class ImageHolder {
 public:
  virtual ~ImageHolder() = default;
  virtual bool showImage(const QString& file) = 0;
};

// makeControl's helpers, one per group of kinds.
std::unique_ptr<Control> makeButtonControl(int panel, const ControlDef& def, QWidget* parent);
std::unique_ptr<Control> makeValueControl(int panel, const ControlDef& def, QWidget* parent);
std::unique_ptr<Control> makeTextControl(int panel, const ControlDef& def, QWidget* parent);
std::unique_ptr<Control> makeStaticControl(int panel, const ControlDef& def, QWidget* parent);
std::unique_ptr<Control> makeGraphControl(int panel, const ControlDef& def, QWidget* parent);
std::unique_ptr<Control> makeTableControl(int panel, const ControlDef& def, QWidget* parent);

// A file the application names without a directory: a resource of the
// program (beside it or in its share directory, install_dirs.h) when there
// is one of that name, else as given.
QString appFilePath(const QString& name);

}  // namespace qx::ui
