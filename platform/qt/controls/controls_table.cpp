// Tables: a fixed grid of text cells under column titles, each cell with
// its own background, text colour and boldness.
#include "platform/qt/controls/control_kinds.h"
#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/runtime/child.h"
#include "platform/qt/runtime/color.h"
#include "platform/qt/runtime/error_codes.h"
#include "platform/ui.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QTableWidget>

#include <algorithm>

namespace qx::ui {
namespace {

constexpr int kRowPadding = 4;  // pixels above and below a row's text

// cells_ is the model, stored row by row. The QTableWidget items are rewritten from it only in
// refreshBody, so setCell and cell work on the model alone.
class TableControl : public Control, public TableCells {
 public:
  TableControl(int panel, const ControlDef& def, QWidget* parent) : Control(panel, def, parent) {
    const QJsonArray columns = def.json.value("columns").toArray();
    // A negative or missing row count gives 0 rows. The column count is the length of the
    // "columns" array.
    rows_ = std::max(0, intKey(def.json, "rows", 0));
    columns_ = static_cast<int>(columns.size());
    // The vector has one entry per cell, row by row: 3 rows of 4 columns give 12 cells.
    cells_.assign(static_cast<std::size_t>(rows_ * columns_), Cell{});
    table_ = child<QTableWidget>(box(), rows_, columns_);
    // The grid is display only: the operator can neither edit nor select cells.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setTabKeyNavigation(false);  // Tab moves on, as everywhere on a panel
    table_->setFocusPolicy(Qt::StrongFocus);
    table_->verticalHeader()->hide();
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->horizontalHeader()->setHighlightSections(false);
    QStringList titles;
    for (int c = 0; c < columns_; ++c) {
      const QJsonObject column = columns.at(c).toObject();
      titles << textKey(column, "title");
      // A column without a "width" key is 80 pixels wide.
      table_->setColumnWidth(c, intKey(column, "width", 80));
    }
    table_->setHorizontalHeaderLabels(titles);
    // The last column stretches to fill any width the others leave.
    table_->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) table_->setItem(r, c, qtOwned<QTableWidgetItem>());
    setBody(table_);
  }

  int rows() const override { return rows_; }
  int columns() const override { return columns_; }

  int setCell(int row, int column, const QString& text) override {
    Cell* cell = at(row, column);
    // Rows and columns outside 1..rows and 1..columns are refused with kErrBadValue.
    if (!cell) return kErrBadValue;
    // Writing the same text again queues no refresh.
    if (cell->text != text) {
      cell->text = text;
      changed();
    }
    return 0;
  }
  int cell(int row, int column, QString* text) const override {
    const Cell* c = at(row, column);
    if (!c) return kErrBadValue;
    *text = c->text;
    return 0;
  }
  int setCellAttribute(int row, int column, int attribute, int value) override {
    Cell* cell = at(row, column);
    if (!cell) return kErrBadValue;
    int* slot = slotOf(*cell, attribute);
    if (!slot) return kErrBadAttribute;
    // Boldness is stored as 0 or 1, and colours keep their low 24 bits. For example, bold 5 is
    // stored as 1, and colour 0xFF00FF00 as 0x00FF00.
    const int v = attribute == ATTR_TEXT_BOLD ? (value != 0) : (value & 0xFFFFFF);
    if (*slot != v) {
      *slot = v;
      changed();
    }
    return 0;
  }
  int cellAttribute(int row, int column, int attribute, int* value) const override {
    const Cell* cell = at(row, column);
    if (!cell) return kErrBadValue;
    // const_cast only lets the getter reuse slotOf; the slot is read, never written.
    const int* slot = slotOf(*const_cast<Cell*>(cell), attribute);
    if (!slot) return kErrBadAttribute;
    *value = *slot;
    return 0;
  }

 protected:
  // Every cell is rewritten on each refresh, whichever cell changed.
  void refreshBody() override {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < columns_; ++c) showCell(r, c);
  }
  void applyTextStyle() override {
    Control::applyTextStyle();
    // Rows are as tall as a line of the current font plus the padding. A 16-pixel font height
    // gives 20-pixel rows.
    const int height = table_->fontMetrics().height() + kRowPadding;
    table_->verticalHeader()->setMinimumSectionSize(height);
    table_->verticalHeader()->setDefaultSectionSize(height);
  }

 private:
  struct Cell {
    QString text;
    int bg = 0xFFFFFF;
    int fg = 0x000000;
    int bold = 0;
  };

  // Takes 1-based coordinates. Row 2, column 3 of a 4-column table is index (2-1)*4 + 3-1 = 6.
  Cell* at(int row, int column) {
    if (row < 1 || row > rows_ || column < 1 || column > columns_) return nullptr;
    return &cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  const Cell* at(int row, int column) const { return const_cast<TableControl*>(this)->at(row, column); }

  static int* slotOf(Cell& cell, int attribute) {
    switch (attribute) {
      case ATTR_TEXT_BGCOLOR: return &cell.bg;
      case ATTR_TEXT_COLOR: return &cell.fg;
      case ATTR_TEXT_BOLD: return &cell.bold;
      default: return nullptr;
    }
  }

  void showCell(int r, int c) {
    // Called with 0-based grid positions, which are shifted to the model's 1-based ones.
    const Cell& cell = *at(r + 1, c + 1);
    QTableWidgetItem* item = table_->item(r, c);
    // The text is set only when it differs.
    if (item->text() != cell.text) item->setText(cell.text);
    item->setBackground(toQColor(cell.bg));
    item->setForeground(toQColor(cell.fg));
    // Each cell uses the control's text font with its own boldness on top.
    QFont f = textFont();
    f.setBold(cell.bold != 0);
    item->setFont(f);
  }

  int rows_ = 0;
  int columns_ = 0;
  std::vector<Cell> cells_;
  QTableWidget* table_ = nullptr;
};

}  // namespace

std::unique_ptr<Control> makeTableControl(int panel, const ControlDef& def, QWidget* parent) {
  return std::make_unique<TableControl>(panel, def, parent);
}

}  // namespace qx::ui
