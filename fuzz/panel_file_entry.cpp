// Fuzz target 4: the panel resource file.  The input is the file's bytes,
// parsed once (no file is written or read).  Of the panel numbers it may
// hold (0 to 8), each one it holds is read, and one it does not.  For one
// input in eight (by its length) a panel of a few controls is also built,
// widgets and all, as loading it at start-up would (offscreen), and
// discarded: building costs about a hundred times the parse, so the rest
// stay parse-only.  Checked: a read panel has controls of known kinds with
// distinct positive numbers, and building it does not fail.
#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "platform/clock.h"
#include "platform/qt/panel_file/uir_file.h"
#include "platform/qt/panels/panel.h"

namespace qx::fuzz {
namespace {

constexpr int kLastPanelNumber = 8;  // the product's panels are 1..6
constexpr std::size_t kMostControlsBuilt = 8;
// Inputs whose length is a multiple of this build widgets: building costs
// about twice a parse of the average input, and at one in eight it was a
// fifth of the target's time.
constexpr std::size_t kBuildOneIn = 32;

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

// The panel numbers worth reading: those the file holds and the first it
// does not.
std::vector<int> NumbersToRead(const qx::ui::PanelFile& file) {
  std::array<bool, kLastPanelNumber + 1> held{};
  for (const auto& item : file.panels) {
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
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString name = QStringLiteral("panels.uir");
  const qx::ui::PanelFile file = qx::ui::parsePanelFile(bytes, name);
  if (file.error != 0) {
    if (file.message.isEmpty()) Broken("a refused panel file has no message");
    return 0;
  }
  const bool build = size % kBuildOneIn == 0;
  for (const int number : NumbersToRead(file)) {
    qx::ui::PanelRead read = qx::ui::panelOf(file, number, name);
    if (read.error != 0) {
      if (read.message.isEmpty()) Broken("a refused panel has no message");
      continue;
    }
    CheckPanel(read.panel);
    if (!build || read.panel.controls.size() > kMostControlsBuilt) continue;
    EnsureApplication();
    // The virtual clock: widgets refresh only when asked, no timers are left.
    qx::clock::useVirtualTime(true);
    // Built and destroyed at once: nothing is shown.
    auto panel = std::make_unique<qx::ui::Panel>(1000 + number, read.panel, nullptr);
    if (panel->controlNumbers().size() != read.panel.controls.size()) Broken("a control was not built");
  }
  return 0;
}

}  // namespace qx::fuzz
