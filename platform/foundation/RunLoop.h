#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"

namespace pf {

class RunLoop;

// A one-shot or repeating timer on the main run loop. The loop keeps the
// timer while it is valid; the timer keeps its target only weakly, so a
// screen that is gone is neither kept alive nor called: its timer simply
// invalidates itself at the next fire date.
class Timer {
 public:
  void invalidate();
  bool isValid() const { return valid_; }
  // On the clock's uptime(), which a change of the device's time leaves alone.
  double fireDate() const { return fireDate_; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }

 private:
  friend class RunLoop;
  double fireDate_ = 0;
  double interval_ = 0;
  bool repeats_ = false;
  std::atomic<bool> valid_{true};
  uint64_t order_ = 0;  // ties on the fire date keep scheduling order
  bool hasTarget_ = false;
  std::weak_ptr<void> target_;
  const void* targetId_ = nullptr;  // identity for cancelPerforms
  std::string performKey_;
  bool isPerform_ = false;
  std::function<void(void*)> action_;
};

using TimerRef = std::shared_ptr<Timer>;

// The main thread's run loop: posted tasks, timers and delayed performs.
//
// One turn of the loop runs every task posted before the turn began, then
// every timer that is due, then the turn observers (the view tree lays out
// and redraws there). Tasks posted during a turn run in the next turn. A
// stop() from a task or timer ends the turn after it: the rest wait, in
// order, for a later turn.
class RunLoop {
 public:
  using Task = std::function<void()>;

  // The process's main run loop; its thread is the one that first asked for
  // it, unless attachToCurrentThread() says otherwise.
  static RunLoop& main();

  void attachToCurrentThread();
  bool isMainThread() const;

  // Thread-safe: queues a task for the next turn.
  void post(Task task);
  // From another thread: runs the task on the main thread and waits for it.
  // On the main thread it runs at once.
  void runOnMainAndWait(const Task& task);

  // Timers. The plain form owns nothing; the target forms call the action
  // only while the target is alive. A null target schedules nothing: the
  // timer returned is already invalid.
  TimerRef scheduleTimer(double interval, bool repeats, Task action);
  template <class T>
  TimerRef scheduleTimer(double interval, bool repeats, const std::shared_ptr<T>& target,
                         std::function<void(T&)> action) {
    if (!target) return refusedTimer();
    return addTimer(interval, repeats, target, target.get(), wrap<T>(std::move(action)), false, {});
  }

  // performSelector:withObject:afterDelay: — a delay of 0 runs in the next
  // turn; a null target performs nothing. cancelPerforms(target) drops all
  // of a target's pending performs, cancelPerforms(target, key) only those
  // posted under that key.
  template <class T>
  void performAfterDelay(const std::shared_ptr<T>& target, double delay, std::function<void(T&)> action,
                         std::string key = {}) {
    if (!target) return;
    addTimer(delay, false, target, target.get(), wrap<T>(std::move(action)), true, std::move(key));
  }
  void cancelPerforms(const void* target, const std::string& key = {});

  // Runs until stop(); with the system clock it sleeps until the next timer
  // or posted task.
  void run();
  // Thread-safe. Ends the current run(), or the next one when no run() is
  // under way, so a stop asked for just before the loop starts is not lost.
  void stop();
  // Runs one turn, first waiting up to `maxWaitSeconds` (real time) for work
  // when there is none. Returns true when something ran.
  bool runOnce(double maxWaitSeconds = 0);
  // Runs turns until `done()` holds or `timeoutSeconds` of real time pass
  // (for tests that wait on worker threads). Returns done().
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
  // Runs turns while tasks are pending, without waiting.
  void drain();

  // Observers run at the end of every turn, in registration order.
  uint64_t addTurnObserver(Task observer);
  void removeTurnObserver(uint64_t id);

  // Thread-safe. A replaced clock stays alive for the rest of the process,
  // so a reference taken on a worker thread never dangles.
  const Clock& clock() const;
  void setClock(std::shared_ptr<Clock> clock);
  // ManualClock::advance: fire every timer due up to `target` (uptime), in
  // order.
  void advanceManualClock(ManualClock& clock, double target);

  size_t pendingTimerCount() const;
  // Drops every task, timer and observer and restores the system clock
  // (tests start from a clean loop).
  void reset();

 private:
  RunLoop();
  template <class T>
  static std::function<void(void*)> wrap(std::function<void(T&)> action) {
    return [action = std::move(action)](void* p) { action(*static_cast<T*>(p)); };
  }
  static TimerRef refusedTimer();
  TimerRef addTimer(double interval, bool repeats, std::weak_ptr<void> target, const void* targetId,
                    std::function<void(void*)> action, bool isPerform, std::string key);
  void insertTimer(const TimerRef& timer);
  // With stopEnds, a stop() asked for on the way ends the pass.
  bool runPostedTasks(bool stopEnds);
  bool stopPending() const;
  bool fireDueTimers(double upTo, uint64_t limit, bool stopEnds);
  void fire(const TimerRef& timer);
  void runObservers();
  double nextFireDate() const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  bool stopRequested_ = false;
  std::thread::id mainThread_;
  std::shared_ptr<Clock> clock_;
  std::vector<std::shared_ptr<Clock>> retiredClocks_;
  std::vector<TimerRef> timers_;  // sorted by (fireDate, order); main thread only
  uint64_t nextOrder_ = 0;
  uint64_t timerGeneration_ = 0;  // bumped by every new timer: wakes a waiting loop
  std::vector<std::pair<uint64_t, Task>> observers_;
  uint64_t nextObserverId_ = 1;
};

}  // namespace pf
