#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "platform/foundation/RunLoopEventSource.h"

namespace pf {

RunLoopEventSource::~RunLoopEventSource() = default;

namespace {

// The main run loop's other event loop; the run loop exists only as the
// main one, so it lives here rather than in every file that includes it.
std::mutex eventSourceMutex;
std::shared_ptr<RunLoopEventSource> eventSource;

std::shared_ptr<RunLoopEventSource> installedEventSource() {
  std::lock_guard lock(eventSourceMutex);
  return eventSource;
}

void wakeInstalledEventSource() {
  if (auto source = installedEventSource()) source->wake();
}

}  // namespace

void setMainRunLoopEventSource(std::shared_ptr<RunLoopEventSource> source) {
  std::lock_guard lock(eventSourceMutex);
  eventSource = std::move(source);
}

void Timer::invalidate() { valid_ = false; }

RunLoop& RunLoop::main() {
  static RunLoop* loop = new RunLoop();  // never destroyed: worker threads may post late
  return *loop;
}

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()), clock_(std::make_shared<SystemClock>()) {}

void RunLoop::attachToCurrentThread() {
  std::lock_guard lock(mutex_);
  mainThread_ = std::this_thread::get_id();
}

bool RunLoop::isMainThread() const {
  std::lock_guard lock(mutex_);
  return mainThread_ == std::this_thread::get_id();
}

void RunLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
  wakeInstalledEventSource();
}

void RunLoop::runOnMainAndWait(const Task& task) {
  if (isMainThread()) {
    task();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  post([&] {
    task();
    done.set_value();
  });
  finished.wait();
}

TimerRef RunLoop::scheduleTimer(double interval, bool repeats, Task action) {
  return addTimer(interval, repeats, {}, nullptr, [action = std::move(action)](void*) { action(); }, false, {});
}

TimerRef RunLoop::refusedTimer() {
  auto timer = std::make_shared<Timer>();
  timer->valid_ = false;
  return timer;
}

TimerRef RunLoop::addTimer(double interval, bool repeats, std::weak_ptr<void> target, const void* targetId,
                           std::function<void(void*)> action, bool isPerform, std::string key) {
  auto timer = std::make_shared<Timer>();
  timer->interval_ = std::max(0.0, interval);
  timer->repeats_ = repeats && interval > 0;  // a zero-interval repeating timer would spin
  timer->hasTarget_ = targetId != nullptr;
  timer->target_ = std::move(target);
  timer->targetId_ = targetId;
  timer->isPerform_ = isPerform;
  timer->performKey_ = std::move(key);
  timer->action_ = std::move(action);
  {
    std::lock_guard lock(mutex_);
    timer->fireDate_ = clock_->uptime() + timer->interval_;
    timer->order_ = nextOrder_++;
    insertTimer(timer);
    ++timerGeneration_;
  }
  wake_.notify_all();
  wakeInstalledEventSource();
  return timer;
}

void RunLoop::insertTimer(const TimerRef& timer) {
  auto pos = std::upper_bound(timers_.begin(), timers_.end(), timer, [](const TimerRef& a, const TimerRef& b) {
    return a->fireDate_ != b->fireDate_ ? a->fireDate_ < b->fireDate_ : a->order_ < b->order_;
  });
  timers_.insert(pos, timer);
}

void RunLoop::cancelPerforms(const void* target, const std::string& key) {
  std::lock_guard lock(mutex_);
  for (auto& t : timers_) {
    if (t->isPerform_ && t->targetId_ == target && (key.empty() || t->performKey_ == key)) t->valid_ = false;
  }
}

bool RunLoop::runPostedTasks(bool stopEnds) {
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
  }
  const bool ran = !batch.empty();
  // Each task goes as soon as it has run: what it holds (a reply of some
  // megabytes) must not wait for the rest of the batch.
  while (!batch.empty()) {
    Task task = std::move(batch.front());
    batch.pop_front();
    task();
    if (stopEnds && !batch.empty() && stopPending()) {
      // The rest run first in a later turn, in their order, before what
      // was posted since.
      std::lock_guard lock(mutex_);
      for (auto it = batch.rbegin(); it != batch.rend(); ++it) tasks_.push_front(std::move(*it));
      break;
    }
  }
  return ran;
}

bool RunLoop::stopPending() const {
  std::lock_guard lock(mutex_);
  return stopRequested_;
}

void RunLoop::fire(const TimerRef& timer) {
  if (!timer->valid_) return;
  if (timer->hasTarget_) {
    auto target = timer->target_.lock();
    if (!target) {
      timer->valid_ = false;
      return;
    }
    if (!timer->repeats_) timer->valid_ = false;
    timer->action_(const_cast<void*>(timer->targetId_));
  } else {
    if (!timer->repeats_) timer->valid_ = false;
    timer->action_(nullptr);
  }
}

bool RunLoop::fireDueTimers(double upTo, uint64_t limit, bool stopEnds) {
  // Only timers scheduled before `limit` (the start of the turn) fire: one
  // scheduled during this turn with zero delay waits for the next turn.
  bool fired = false;
  for (;;) {
    TimerRef due;
    {
      std::lock_guard lock(mutex_);
      timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const TimerRef& t) { return !t->valid_.load(); }),
                    timers_.end());
      for (auto it = timers_.begin(); it != timers_.end() && (*it)->fireDate_ <= upTo; ++it) {
        if ((*it)->order_ < limit) {
          due = *it;
          timers_.erase(it);
          break;
        }
      }
    }
    if (!due) break;
    fire(due);
    fired = true;
    if (due->valid_ && due->repeats_) {
      std::lock_guard lock(mutex_);
      // Next fire date on the timer's own grid; missed beats are skipped.
      double next = due->fireDate_ + due->interval_;
      double now = clock_->uptime();
      if (next <= now && !clock_->isManual()) next = now + due->interval_;
      due->fireDate_ = next;
      due->order_ = nextOrder_++;
      insertTimer(due);  // its new order is past `limit`: not again in this pass
    }
    if (stopEnds && stopPending()) break;
  }
  return fired;
}

void RunLoop::runObservers() {
  std::vector<std::pair<uint64_t, Task>> observers;
  {
    std::lock_guard lock(mutex_);
    observers = observers_;
  }
  for (auto& [id, fn] : observers) fn();
}

double RunLoop::nextFireDate() const {
  std::lock_guard lock(mutex_);
  for (auto& t : timers_) {
    if (t->valid_) return t->fireDate_;
  }
  return -1;
}

bool RunLoop::runOnce(double maxWaitSeconds) {
  uint64_t limit;
  // A stop asked for in this turn (the application ends, say on an event
  // of the event source) ends the turn: what is left of it waits for a
  // later one rather than holding up the end.
  const bool stoppedBefore = stopPending();
  const auto stopEnds = [&] { return !stoppedBefore && stopPending(); };
  std::shared_ptr<RunLoopEventSource> source = installedEventSource();
  if (source) source->dispatchReady();
  if (stopEnds()) return true;
  {
    std::unique_lock lock(mutex_);
    if (tasks_.empty() && maxWaitSeconds > 0 && !stopRequested_) {
      double wait = maxWaitSeconds;
      if (!clock_->isManual()) {
        for (auto& t : timers_) {
          if (t->valid_) {
            wait = std::min(wait, std::max(0.0, t->fireDate_ - clock_->uptime()));
            break;
          }
        }
      }
      if (wait > 0) {
        // A timer scheduled from another thread meanwhile may be due
        // sooner than the wait: wake for it too.
        if (source) {
          // post(), stop() and new timers wake the source, so its wait
          // ends for them as the condition variable's would.
          lock.unlock();
          source->wait(wait);
          if (!stopEnds()) source->dispatchReady();
          lock.lock();
        } else {
          uint64_t generation = timerGeneration_;
          wake_.wait_for(lock, std::chrono::duration<double>(wait),
                         [&] { return !tasks_.empty() || stopRequested_ || timerGeneration_ != generation; });
        }
      }
    }
    limit = nextOrder_;
  }
  if (stopEnds()) return true;
  bool ran = runPostedTasks(!stoppedBefore);
  if (stopEnds()) return ran;
  ran = fireDueTimers(clock().uptime(), limit, !stoppedBefore) || ran;
  if (stopEnds()) return ran;
  runObservers();
  return ran;
}

void RunLoop::run() {
  // A stop() that came before run() (a signal during start-up) still ends
  // this run at once; the request is used up when run() returns.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopRequested_) {
        stopRequested_ = false;
        return;
      }
    }
    runOnce(3600);
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  wake_.notify_all();
  if (auto source = installedEventSource()) {
    source->stopAsked();
    source->wake();
  }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (!done()) {
    auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return done();
    runOnce(std::min(left, 0.05));
  }
  return true;
}

void RunLoop::drain() {
  for (int i = 0; i < 100000; ++i) {
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) break;
    }
    runOnce(0);
  }
  runOnce(0);
}

uint64_t RunLoop::addTurnObserver(Task observer) {
  std::lock_guard lock(mutex_);
  uint64_t id = nextObserverId_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void RunLoop::removeTurnObserver(uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(observers_, [id](auto& o) { return o.first == id; });
}

const Clock& RunLoop::clock() const {
  std::lock_guard lock(mutex_);
  return *clock_;
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(mutex_);
  retiredClocks_.push_back(clock_);
  clock_ = std::move(clock);
}

void RunLoop::advanceManualClock(ManualClock& clock, double target) {
  drain();
  for (;;) {
    TimerRef next;
    {
      std::lock_guard lock(mutex_);
      for (auto& t : timers_) {
        if (t->valid_) {
          if (t->fireDate_ <= target) next = t;
          break;
        }
      }
    }
    if (!next) break;
    uint64_t limit;
    {
      std::lock_guard lock(mutex_);
      limit = nextOrder_;
    }
    if (next->fireDate_ > clock.uptime()) clock.setUptime(next->fireDate_);
    fireDueTimers(clock.uptime(), limit, false);
    runObservers();
    drain();
  }
  if (target > clock.uptime()) clock.setUptime(target);
  drain();
}

size_t RunLoop::pendingTimerCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return t->valid_.load(); }));
}

void RunLoop::reset() {
  std::lock_guard lock(mutex_);
  tasks_.clear();
  for (auto& t : timers_) t->valid_ = false;
  timers_.clear();
  observers_.clear();
  stopRequested_ = false;
  retiredClocks_.push_back(clock_);
  clock_ = std::make_shared<SystemClock>();
  mainThread_ = std::this_thread::get_id();
}

}  // namespace pf
