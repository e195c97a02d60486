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

#include <sys/timerfd.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>

namespace qx::ui {
namespace {

// Wakes a wait in time, to the microsecond (Qt's timers count whole
// milliseconds; a quiet line must be watched again just before its reply
// can be complete, not up to a millisecond after).  A deadline already set
// that comes earlier stays: one that fires early costs one more pass, not
// a missed deadline.
class WaitTimer {
 public:
  WaitTimer() : fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { fired(); });
  }
  ~WaitTimer() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  WaitTimer(const WaitTimer&) = delete;
  WaitTimer& operator=(const WaitTimer&) = delete;
  // Without Qt's globals (the process ending without shutDownToolkit).
  void abandon() { (void)notifier_.release(); }

  void wakeWithin(double seconds) {
    if (fd_ < 0) return wakeWithinMs(seconds);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t at = now.tv_sec * kNs + now.tv_nsec + static_cast<std::int64_t>(std::ceil(seconds * 1e9));
    if (armed_ && armedAt_ <= at) return;
    itimerspec when{};
    when.it_value = timespec{static_cast<time_t>(at / kNs), static_cast<long>(at % kNs)};
    if (::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr) != 0) return wakeWithinMs(seconds);
    armed_ = true;
    armedAt_ = at;
  }
  // Nothing is due: a timer left from an earlier wait would only wake us
  // for nothing.
  void disarm() {
    if (fallback_) fallback_->stop();
    if (!armed_) return;
    const itimerspec none{};
    ::timerfd_settime(fd_, 0, &none, nullptr);
    armed_ = false;
  }

 private:
  static constexpr std::int64_t kNs = 1'000'000'000;
  void fired() {
    std::uint64_t expirations = 0;
    (void)::read(fd_, &expirations, sizeof expirations);
    armed_ = false;
  }
  // Without a timer descriptor: Qt's timer, rounded up to a millisecond.
  void wakeWithinMs(double seconds) {
    const int ms = static_cast<int>(std::ceil(seconds * 1000.0));
    if (!fallback_) {
      fallback_ = std::make_unique<QTimer>();
      fallback_->setSingleShot(true);
      fallback_->setTimerType(Qt::PreciseTimer);
    }
    if (!fallback_->isActive() || fallback_->remainingTime() > ms) fallback_->start(ms);
  }

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> fallback_;
  bool armed_ = false;
  std::int64_t armedAt_ = 0;  // CLOCK_MONOTONIC nanoseconds
};

// The notifier of one source descriptor; `quiet` while it is switched off
// because the source's reader cannot have what it awaits yet.
struct Watch {
  std::unique_ptr<QSocketNotifier> notifier;
  bool quiet = false;
};

struct Toolkit {
  std::unique_ptr<QApplication> app;  // only when we made it
  std::map<int, Watch> watches;       // by descriptor
  std::unique_ptr<WaitTimer> timer;   // wakes a wait in time
  qx::clock::Ticks lastLook = -1;     // when Qt last ran its events (real clock)
  // Without shutDownToolkit the process ends with the application alive:
  // by now Qt's own globals are gone and destroying it would crash.
  ~Toolkit() {
    for (auto& [fd, w] : watches) (void)w.notifier.release();
    if (timer) timer->abandon();
    (void)timer.release();
    (void)app.release();
  }
};

Toolkit& toolkit() {
  static Toolkit t;
  return t;
}

void watchSourceFds();
void quietenSources();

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
  quietenSources();
  runQtEvents(QEventLoop::AllEvents);
  destroyDiscarded();
  return dispatchCount() != before;
}

// One notifier per fd of the clock's sources; rebuilt only when the set of
// fds changes (ports opened or closed).  A notifier Qt has switched off (its
// descriptor was closed under it) is made anew: a port opened again may get
// the same descriptor number, and must wake the waits like the first one.
void watchSourceFds() {
  auto& watches = toolkit().watches;
  std::erase_if(watches, [](const auto& entry) { return !entry.second.quiet && !entry.second.notifier->isEnabled(); });
  std::vector<int> fds = qx::clock::sourceFds();
  std::sort(fds.begin(), fds.end());
  fds.erase(std::unique(fds.begin(), fds.end()), fds.end());
  if (fds.size() == watches.size() &&
      std::equal(fds.begin(), fds.end(), watches.begin(), [](int fd, const auto& w) { return fd == w.first; }))
    return;
  std::map<int, Watch> current;
  for (int fd : fds) {
    auto it = watches.find(fd);
    if (it != watches.end()) {
      current[fd] = std::move(it->second);
      continue;
    }
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // The source reads its line only once it is found readable.
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [fd] { qx::clock::noteReadable(fd); });
    current[fd] = Watch{std::move(notifier), false};
  }
  watches = std::move(current);
}

// A quiet source's descriptor is left out of Qt's polls until its quiet
// ends (the clock's wait ends there): a reply arriving byte by byte then
// wakes the program only for its last bytes.
void quietenSources() {
  const double now = qx::clock::now();
  for (auto& [fd, w] : toolkit().watches) {
    const bool quiet = qx::clock::quietUntil(fd) > now;
    if (quiet == w.quiet) continue;
    w.quiet = quiet;
    w.notifier->setEnabled(!quiet);
  }
}

// Blocks until a Qt event or a readable source fd, at most `seconds`
// (qx::clock::kNever: no limit, no timer).
void wait(double seconds) {
  watchSourceFds();
  quietenSources();
  auto& timer = toolkit().timer;
  if (!timer) timer = std::make_unique<WaitTimer>();
  if (seconds >= qx::clock::kNever) {
    timer->disarm();
  } else {
    if (seconds <= 0) {
      runQtEvents(QEventLoop::AllEvents);
      return;
    }
    timer->wakeWithin(seconds);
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
  toolkit().watches.clear();
  toolkit().timer.reset();
  toolkit().app.reset();
}

void initToolkit() {
  static int argc = 1;
  static char name[] = "qx";
  static char* argv[] = {name, nullptr};
  setUpApplication(argc, argv);
}

}  // namespace qx::ui
