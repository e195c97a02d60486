#include "platform/qt/runtime/screen_pace.h"

#include "platform/clock.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qx::ui {
namespace {
// Set once the pacer is gone at exit: widgets destroyed later have nothing to
// cancel.
bool paceGone = false;

// Stands in a batch for a refreshable destroyed while the batch runs.
constexpr Refreshable* kGone = nullptr;

// True once `span` has passed since `from`; also when the clock was reset
// to an earlier time meanwhile (tests).
bool passed(double from, double span, double now) { return now < from || now - from >= span; }
}  // namespace

// The waiting refreshables and when to refresh them.
class ScreenPace {
 public:
  static ScreenPace& get() {
    static ScreenPace p;
    return p;
  }
  ScreenPace() = default;
  ScreenPace(const ScreenPace&) = delete;
  ScreenPace& operator=(const ScreenPace&) = delete;
  // Without stopRefreshes the timer outlives Qt's globals: leave it.
  ~ScreenPace() {
    (void)timer_.release();
    paceGone = true;
  }

  void request(Refreshable* r) {
    fresh_ = true;
    if (r->queued_) return;
    r->queued_ = true;
    if (waiting_.empty()) {
      since_ = qx::clock::now();
      armTimer();
    }
    waiting_.push_back(r);
  }

  void cancel(Refreshable* r) {
    if (r->queued_) waiting_.erase(std::find(waiting_.begin(), waiting_.end(), r));
    r->queued_ = false;
    if (running_) std::replace(running_->begin(), running_->end(), r, kGone);
  }

  bool whenDue() {
    const double now = qx::clock::now();
    bool due = false;
    if (fresh_) {
      fresh_ = false;
      // A look that will find the last refresh too recent decides nothing:
      // it is skipped rather than woken for (one wake-up per frame saved
      // while a loop runs faster than the screen).
      lookAt_ = passed(last_, kEarly, now + kSettle) ? now + kSettle : qx::clock::kNever;
    } else if (lookAt_ <= now) {
      lookAt_ = qx::clock::kNever;
      due = passed(last_, kEarly, now);
    }
    if (waiting_.empty() || !(due || passed(since_, kDeadline, now))) return false;
    refreshAll();
    return true;
  }

  double nextDue() const {
    if (waiting_.empty()) return qx::clock::kNever;
    // Fresh changes are looked at kSettle after the pass that sees them,
    // if kEarly will have passed since the last refresh by then.
    double look = lookAt_;
    if (fresh_) {
      const double now = qx::clock::now();
      look = passed(last_, kEarly, now + kSettle) ? now + kSettle : qx::clock::kNever;
    }
    return std::min(look, since_ + kDeadline);
  }

  void refreshAll() {
    last_ = qx::clock::now();
    lookAt_ = qx::clock::kNever;
    if (timer_) timer_->stop();
    std::vector<Refreshable*> batch;
    batch.swap(waiting_);
    for (Refreshable* r : batch) r->queued_ = false;
    running_ = &batch;
    for (Refreshable* r : batch)
      if (r) r->refresh();
    running_ = nullptr;
  }

  void stop() {
    for (Refreshable* r : waiting_) r->queued_ = false;
    waiting_.clear();
    timer_.reset();
  }

 private:
  // Real clock only: a virtual-clock test drives the pump itself.
  void armTimer() {
    if (qx::clock::virtualTime()) return;
    if (!timer_) {
      timer_ = std::make_unique<QTimer>();
      timer_->setSingleShot(true);
      QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (!waiting_.empty()) refreshAll();
      });
    }
    timer_->start(static_cast<int>(std::lround(kDeadline * 1000)));
  }

  std::vector<Refreshable*> waiting_;
  std::vector<Refreshable*>* running_ = nullptr;  // the batch being refreshed
  double since_ = 0, last_ = -1e9;
  double lookAt_ = qx::clock::kNever;  // when to look at fresh changes
  bool fresh_ = false;
  std::unique_ptr<QTimer> timer_;
};

Refreshable::~Refreshable() {
  if (!paceGone) ScreenPace::get().cancel(this);
}

void Refreshable::requestRefresh() { ScreenPace::get().request(this); }

bool refreshWhenDue() { return ScreenPace::get().whenDue(); }

double nextRefreshDue() { return ScreenPace::get().nextDue(); }

void refreshNow() { ScreenPace::get().refreshAll(); }

void stopRefreshes() { ScreenPace::get().stop(); }

}  // namespace qx::ui
