// The compare panel and its buttons.
#include "params/compare_view.h"

#include <array>
#include <string>
#include <vector>

#include "com232/link.h"
#include "com232/parameter.h"
#include "com232/sensor_context.h"
#include "params/para_compare.h"
#include "com232/parameter_fields.h"
#include "params/para_file.h"
#include "params/parameter_panels.h"
#include "params/transfer.h"
#include "platform/clock.h"
#include "platform/rs232.h"
#include "platform/ui.h"
#include "resources/qx_uir.h"
#include "shell/help.h"
#include "shell/panel_handles.h"
#include "shell/project_dir.h"
#include "shell/session_state.h"


namespace {

// The pause GET makes between two sets, kept between all four reads.
constexpr double kSetPause = 0.1;
// White background of rows whose values agree; FillRow repaints every cell of each row on each
// fill, so a row that stops differing turns back to this colour.
constexpr int kPlainRowColor = 0xFFFFFF;

// The table columns. FillRow picks a place with column - kPanelColumn, so the panel, RAM, EEPROM
// and FILE columns must keep the order of the places array built in FillView.
enum Column : int { kFieldColumn = 1, kPanelColumn, kRamColumn, kEepromColumn, kFileColumn };

// These places keep their values between button presses: the file button rereads only file_place,
// and the RAM and EEPROM columns keep what the last sensor read gave.
ParaPlace ram_place;
ParaPlace eeprom_place;
ParaPlace file_place;
std::string compare_file;  // the file of the FILE column, "" for none
bool sensor_read = false;   // the last fill read the sensor (or tried to)

// The sensor is read only when GET could be: the port is open, a sensor
// was accepted and no RUN, VIDEO or recording holds the line.
bool SensorUsable() {
  // dimmed starts at 1, so GET counts as dimmed unless the attribute read sets it to 0.
  int dimmed = 1;
  GetCtrlAttribute(Session().pPA, MAIN_GET, ATTR_DIMMED, &dimmed);
  // All three conditions must hold. A nonzero stop_flag is taken as no loop running, and a port
  // that is not open blocks the read even when GET is enabled.
  return dimmed == 0 && Session().stop_flag != 0 && GetComLineError(Sensor().rs232port) != kComPortNotOpen;
}

// Both sets of one memory; the place counts only when both arrived.  A
// sensor that does not answer is not asked again: one time-out is enough.
bool ReadMemory(std::uint16_t source, ParaPlace& place) {
  // The place is cleared first, so a failed read leaves present false and the column shows "-" in
  // every row.
  place = ParaPlace{};
  // The pulls write into a copy of the program's record, so Sensor().parameter itself stays
  // unchanged.
  place.record = Sensor().parameter;
  for (std::uint16_t set : {0, 1}) {
    // If either set fails, the function returns at once and the place stays absent, even when set
    // 0 arrived.
    if (!PullSensorSet(source, set, place.record)) return false;
    // The pause also follows the last set, which spaces it from the EEPROM read that may come
    // next.
    Delay(kSetPause);
  }
  place.present = true;
  return true;
}

void ReadSensor() {
  // Both memories are cleared before the usable check, so a refused or failed read never leaves
  // values from an earlier read on screen.
  ram_place = ParaPlace{};
  eeprom_place = ParaPlace{};
  sensor_read = SensorUsable();
  // EEPROM is asked only when RAM answered both sets. After a RAM time-out, eeprom_place stays
  // absent and SummaryText reports the unanswered read.
  if (sensor_read && ReadMemory(RAM, ram_place)) ReadMemory(EEPROM, eeprom_place);
}

void ReadFile() {
  file_place = ParaPlace{};
  // isFile is set even with no file chosen. The place is then absent, so FieldDiffers skips it and
  // PlaceText shows "-".
  file_place.isFile = true;
  if (compare_file.empty()) return;
  file_place.record = Sensor().parameter;
  // Fields the file lacks keep the record's values, but their result 0 makes them count as
  // missing. A negative return (the file cannot be read) leaves the place absent.
  file_place.present = ReadParaFileFields(compare_file.c_str(), file_place.record, file_place.fileResults) >= 0;
}

ParaPlace PanelPlace() {
  // The panel place is always present. Fields with no control keep the program record's value, so
  // they match it.
  ParaPlace place;
  place.present = true;
  place.record = Sensor().parameter;
  ReadPanelValues(place.record);
  return place;
}

// Table and row of a field: PARA0 fields in the first table, PARA1 in the second.
void CellOf(std::size_t field, int* table, int* row) {
  // Rows count from the first field of the same set, which needs the table ordered by set.
  // Example: Video-Thd-Fix, index 15, is also the first PARA1 index, so it goes to row 1 of
  // CMP_TABLE1; Power-Mode, index 1, goes to row 2 of CMP_TABLE0.
  const bool para0 = ParaFields()[field].set == 0;
  *table = para0 ? CMP_TABLE0 : CMP_TABLE1;
  std::size_t first = 0;
  while (ParaFields()[first].set != ParaFields()[field].set) ++first;
  *row = static_cast<int>(field - first) + 1;
}

void FillRow(std::size_t field, const std::array<const ParaPlace*, 4>& places, bool differs) {
  int table = 0, row = 0;
  CellOf(field, &table, &row);
  // The panel's text is taken once so each other column can be compared with it for bold.
  const std::string panelText = PlaceText(*places[0], field);
  SetTableCellVal(Session().pCmp, table, row, kFieldColumn, ParaFields()[field].key);
  for (int column = kFieldColumn; column <= kFileColumn; ++column) {
    // The background covers all five columns, the field name included, so the whole row is
    // highlighted.
    SetTableCellAttribute(Session().pCmp, table, row, column, ATTR_TEXT_BGCOLOR,
                          differs ? kDifferingRowColor : kPlainRowColor);
    if (column == kFieldColumn) continue;
    // Example: column 2 reads places[0] (panel), and column 5 reads places[3] (file).
    const std::string text = PlaceText(*places[static_cast<std::size_t>(column - kPanelColumn)], field);
    SetTableCellVal(Session().pCmp, table, row, column, text.c_str());
    // In a differing row the values that are not the panel's stand out.
    SetTableCellAttribute(Session().pCmp, table, row, column, ATTR_TEXT_BOLD,
                          differs && column != kPanelColumn && text != "-" && text != panelText);
  }
}

// "(cannot be read)" appears only when a file was chosen but ReadFile left it absent.
std::string FileText() {
  if (compare_file.empty()) return "FILE: none chosen";
  return "FILE: " + compare_file + (file_place.present ? "" : " (cannot be read)");
}

std::string SummaryText(std::size_t differing) {
  // Example: 3 differing fields give "3 fields differ (highlighted).".
  std::string text = differing == 0   ? "All fields agree."
                     : differing == 1 ? "1 field differs (highlighted)."
                                      : std::to_string(differing) + " fields differ (highlighted).";
  // An unread sensor takes priority; the partial-answer note appears only when the sensor was
  // read.
  if (!sensor_read)
    text += "  Sensor not read: no sensor connected, or RUN, VIDEO or the recorder running.";
  else if (!ram_place.present || !eeprom_place.present)
    text += "  The sensor did not answer every read.";
  return text;
}

void FillView() {
  const ParaPlace panel = PanelPlace();
  // The panel is read fresh on each fill, so unsent panel edits appear without pressing Read.
  const std::array<const ParaPlace*, 4> places{&panel, &ram_place, &eeprom_place, &file_place};
  // FieldDiffers takes a vector, so the same four pointers are copied into one.
  const std::vector<const ParaPlace*> list(places.begin(), places.end());
  std::size_t differing = 0;
  for (std::size_t field = 0; field < kParaFieldCount; ++field) {
    const bool differs = FieldDiffers(list, field);
    differing += differs ? 1 : 0;
    FillRow(field, places, differs);
  }
  SetCtrlVal(Session().pCmp, CMP_FILE, FileText().c_str());
  SetCtrlVal(Session().pCmp, CMP_SUMMARY, SummaryText(differing).c_str());
}

// Every event returns 0; only a right click opens help.
int HelpOnRightClick(int panel, int control, int event) {
  if (event == EVENT_RIGHT_CLICK) ShowHelp(panel, control);
  return 0;
}

}  // namespace

void InitCompareView() {
  // Resets the module's shared state to nothing read and no file.
  ram_place = ParaPlace{};
  eeprom_place = ParaPlace{};
  file_place = ParaPlace{};
  compare_file.clear();
  sensor_read = false;
}

int CC_BTNCompare(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return HelpOnRightClick(panel, control, event);
  // A file, once chosen, is kept over later openings; only the first one falls back to the
  // session's parameter file path.
  if (compare_file.empty()) compare_file = Session().para_pathname;
  DisplayPanel(Session().pCmp);
  ReadFile();
  // The first fill shows the file and panel columns, with the sensor columns as the last read left
  // them, before the slower sensor read; the second fill adds the fresh sensor values.
  FillView();
  ReadSensor();
  FillView();
  SetActiveCtrl(Session().pCmp, CMP_CLOSE);
  return 0;
}

int CC_BTNCompareRead(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return HelpOnRightClick(panel, control, event);
  // Read takes the file and the sensor again; the panels are read by FillView itself.
  ReadFile();
  ReadSensor();
  FillView();
  return 0;
}

int CC_BTNCompareFile(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return HelpOnRightClick(panel, control, event);
  // The buffer starts zeroed and is filled by the dialog.
  std::array<char, MAX_PATHNAME_LEN> path{};
  if (FileSelectPopup(Session().proj_dir.c_str(), "M-OPT-PARA.ini", "*.ini", "M-OPT-QX-Series-Parameter-File",
                      VAL_LOAD_BUTTON, 0, 1, 1, 0, path.data()) == VAL_NO_FILE_SELECTED)
    return 0;
  compare_file = path.data();
  // Only the file column changes; the sensor is not read again here.
  ReadFile();
  FillView();
  return 0;
}

int CC_BTNCompareClose(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return HelpOnRightClick(panel, control, event);
  HidePanel(Session().pCmp);
  // Focus goes back to the main panel's compare button.
  SetActiveCtrl(Session().pPA, MAIN_COMPARE);
  return 0;
}
