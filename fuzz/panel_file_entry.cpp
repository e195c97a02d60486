// Fuzz target 4: the panel resource file.  The input is the file.  Of the
// panel numbers it may hold (0 to 8), each one it holds is read, and one it
// does not; a file that is no panel file at all is read once (every number
// fails alike on it, and each read parses the whole file again).  A panel of
// a few controls is also built, widgets and all, as loading it at start-up
// would (offscreen), and discarded; building the product's large panels
// costs milliseconds, so the seed corpus holds small panels of every kind of
// control for that.  Checked: a read panel has controls of known kinds with
// distinct positive numbers, and building it does not fail.
#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "fuzz/scratch_file.h"
#include "platform/clock.h"
#include "platform/qt/panel.h"
#include "platform/qt/uir_file.h"

namespace qx::fuzz {
namespace {

constexpr int kLastPanelNumber = 8;  // the product's panels are 1..6
constexpr std::size_t kMostControlsBuilt = 8;

// One offscreen application for the process, made on first use.
void EnsureApplication() {
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "qx-fuzz-panel-file";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

void CheckPanel(const qx::ui::PanelDef& panel) {
  std::set<int> numbers;
  for (const auto& c : panel.controls) {
    if (c.number <= 0) Broken("a control without a positive number was read");
    if (!qx::ui::isKnownKind(c.kind)) Broken("a control of unknown kind was read");
    if (!numbers.insert(c.number).second) Broken("a control number was read twice");
  }
}

// The panel numbers worth reading: those the file holds (found as the
// reader finds them) and the first it does not; just one when the file is
// no panel file.
std::vector<int> NumbersToRead(const std::uint8_t* data, std::size_t size) {
  const QJsonDocument doc = QJsonDocument::fromJson(
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (doc.isNull() || !doc.isObject() || !doc.object().value("panels").isArray()) return {1};
  std::array<bool, kLastPanelNumber + 1> held{};
  for (const auto& item : doc.object().value("panels").toArray()) {
    const int number = qx::ui::intKey(item.toObject(), "resource", 0);
    if (number >= 0 && number <= kLastPanelNumber) held[static_cast<std::size_t>(number)] = true;
  }
  std::vector<int> numbers;
  bool absentOne = false;
  for (int number = 0; number <= kLastPanelNumber; ++number) {
    if (held[static_cast<std::size_t>(number)]) {
      numbers.push_back(number);
    } else if (!absentOne) {
      numbers.push_back(number);
      absentOne = true;
    }
  }
  return numbers;
}

}  // namespace

int PanelFile(const std::uint8_t* data, std::size_t size) {
  EnsureApplication();
  // The virtual clock: widgets refresh only when asked, no timers are left.
  qx::clock::useVirtualTime(true);
  const std::string path = WriteScratchFile("panels.uir", data, size);
  for (const int number : NumbersToRead(data, size)) {
    qx::ui::PanelRead read = qx::ui::readPanel(QString::fromStdString(path), number);
    if (read.error != 0) continue;
    CheckPanel(read.panel);
    if (read.panel.controls.size() > kMostControlsBuilt) continue;
    // Built and destroyed at once: nothing is shown.
    auto panel = std::make_unique<qx::ui::Panel>(1000 + number, read.panel, nullptr);
    if (panel->controlNumbers().size() != read.panel.controls.size()) Broken("a control was not built");
  }
  return 0;
}

}  // namespace qx::fuzz
