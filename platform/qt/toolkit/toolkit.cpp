#include "platform/qt/toolkit/toolkit.h"

#include <vector>

#include "platform/clock.h"
#include "platform/qt/graphs/graph_view.h"
#include "platform/qt/input/input_order.h"
#include "platform/qt/keyboard/focus_ring.h"
#include "platform/qt/keyboard/shortcuts.h"
#include "platform/qt/panels/panel.h"
#include "platform/qt/runtime/callbacks.h"
#include "platform/qt/runtime/screen_pace.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace qx::ui {
namespace {

struct Toolkit {
  std::unique_ptr<QApplication> app;  // only when we made it
  std::map<int, std::unique_ptr<QSocketNotifier>> notifiers;
  std::unique_ptr<QTimer> watchdog;  // wakes a wait in time
  qx::clock::Ticks lastLook = -1;    // when Qt last ran its events (real clock)
  // Without shutDownToolkit the process ends with the application alive:
  // by now Qt's own globals are gone and destroying it would crash.
  ~Toolkit() {
    for (auto& [fd, n] : notifiers) (void)n.release();
    (void)watchdog.release();
    (void)app.release();
  }
};

Toolkit& toolkit() {
  static Toolkit t;
  return t;
}

void watchSourceFds();

// Runs Qt's pending events and tells the clock that the descriptors were
// looked at (what was readable has said so through its notifier).
void runQtEvents(QEventLoop::ProcessEventsFlags flags) {
  QCoreApplication::processEvents(flags);
  toolkit().lastLook = qx::clock::nowTicks();
  qx::clock::noteLooked();
}

// Brings due widgets up to date (their paint events follow at once), then
// runs pending Qt events; true when a callback ran meanwhile.  On the real
// clock Qt's events are not looked at again within kVirtualStep of the last
// look when nothing was refreshed: a loop's passes between a reply and its
// next request then cost no poll of every descriptor each, and whatever
// came meanwhile runs in the wait that follows (which returns at once when
// something is pending) or at the next pass a step later.
bool pump() {
  // A port closed since the last pass must lose its notifier before Qt
  // looks at the descriptors again.
  watchSourceFds();
  const bool refreshed = refreshWhenDue();
  const qx::clock::Ticks now = qx::clock::nowTicks();
  if (!refreshed && !qx::clock::virtualTime() && toolkit().lastLook >= 0 &&
      now >= toolkit().lastLook && now - toolkit().lastLook <= qx::clock::kVirtualStep) {
    destroyDiscarded();
    return false;
  }
  const auto before = dispatchCount();
  runQtEvents(QEventLoop::AllEvents);
  destroyDiscarded();
  return dispatchCount() != before;
}

// One notifier per fd of the clock's sources; rebuilt only when the set of
// fds changes (ports opened or closed).  A notifier Qt has switched off (its
// descriptor was closed under it) is made anew: a port opened again may get
// the same descriptor number, and must wake the waits like the first one.
void watchSourceFds() {
  auto& notifiers = toolkit().notifiers;
  std::erase_if(notifiers, [](const auto& entry) { return !entry.second->isEnabled(); });
  std::vector<int> fds = qx::clock::sourceFds();
  std::sort(fds.begin(), fds.end());
  fds.erase(std::unique(fds.begin(), fds.end()), fds.end());
  if (fds.size() == notifiers.size() &&
      std::equal(fds.begin(), fds.end(), notifiers.begin(), [](int fd, const auto& n) { return fd == n.first; }))
    return;
  std::map<int, std::unique_ptr<QSocketNotifier>> current;
  for (int fd : fds) {
    auto it = notifiers.find(fd);
    if (it != notifiers.end()) {
      current[fd] = std::move(it->second);
      continue;
    }
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // The source reads its line only once it is found readable.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [fd] { qx::clock::noteReadable(fd); });
    current[fd] = std::move(notifier);
  }
  notifiers = std::move(current);
}

// Blocks until a Qt event or a readable source fd, at most `seconds`
// (qx::clock::kNever: no limit, no timer).
void wait(double seconds) {
  watchSourceFds();
  auto& watchdog = toolkit().watchdog;
  if (seconds >= qx::clock::kNever) {
    // Nothing is due: a timer left from an earlier wait would only wake us
    // for nothing.
    if (watchdog) watchdog->stop();
  } else {
    const int ms = static_cast<int>(std::ceil(seconds * 1000.0));
    if (ms <= 0) {
      runQtEvents(QEventLoop::AllEvents);
      return;
    }
    // One timer for all waits, restarted only when it would wake too late
    // (one that fires early costs one more pass, not a missed deadline).
    if (!watchdog) {
      watchdog = std::make_unique<QTimer>();
      watchdog->setSingleShot(true);
      watchdog->setTimerType(Qt::PreciseTimer);
    }
    if (!watchdog->isActive() || watchdog->remainingTime() > ms) watchdog->start(ms);
  }
  runQtEvents(QEventLoop::WaitForMoreEvents);
  destroyDiscarded();
}

// The top-level panel whose window receives `target`'s events, if any.
QWidget* panelWindow(QObject* target) {
  for (Panel* p : loadedPanels())
    if (p->topLevel() && p->widget()->windowHandle() == target) return p->widget();
  return nullptr;
}

void setUpApplication(int& argc, char** argv) {
  if (!QApplication::instance()) {
    toolkit().app = std::make_unique<QApplication>(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
  }
  QApplication::setQuitOnLastWindowClosed(false);  // the application decides when to end
  qx::clock::setToolkitHooks({pump, wait, nextRefreshDue});
  startInputOrder({panelWindow, pressShortcut, setFocusRingKeyboard});
  startFocusRing();
}

}  // namespace

void initToolkit(int& argc, char** argv) { setUpApplication(argc, argv); }

void shutDownToolkit() {
  // Handles first: discarding a panel destroys its children at once, so
  // pointers taken before would dangle.
  std::vector<int> topLevel;
  for (Panel* p : loadedPanels())
    if (p->parentHandle() == 0) topLevel.push_back(p->handle());
  for (int handle : topLevel) discardPanel(handle);
  destroyDiscarded();
  stopFocusRing();
  stopInputOrder();
  stopRefreshes();
  GraphView::stopRedraws();
  qx::clock::setToolkitHooks({});
  toolkit().notifiers.clear();
  toolkit().watchdog.reset();
  toolkit().app.reset();
}

void initToolkit() {
  static int argc = 1;
  static char name[] = "qx";
  static char* argv[] = {name, nullptr};
  setUpApplication(argc, argv);
}

}  // namespace qx::ui
