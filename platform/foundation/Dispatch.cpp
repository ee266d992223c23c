#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>

namespace pf {

namespace {
thread_local const DispatchQueue* tCurrentQueue = nullptr;
thread_local const std::string* tCurrentLabel = nullptr;
}  // namespace

struct DispatchQueue::State {
  struct Item {
    Task task;
    bool barrier;
  };
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<Item> items;
  int maxThreads = 1;
  int running = 0;
  bool barrierRunning = false;
  bool stopped = false;
  std::vector<std::thread> threads;
  int idleThreads = 0;
  const DispatchQueue* owner = nullptr;
  std::string label;

  // Under the lock: may the front item start now?
  bool frontRunnable() const {
    if (items.empty() || barrierRunning) return false;
    if (items.front().barrier) return running == 0;
    return running < maxThreads;
  }
};

static void workerLoop(std::shared_ptr<DispatchQueue::State> s);

namespace {
// Every queue's state, so the process can finish them all before it ends.
// Never destroyed: queues may outlive the other statics.
struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<DispatchQueue::State>> states;
  bool finished = false;
};
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}
}  // namespace

DispatchQueue::DispatchQueue(std::string label, int maxThreads)
    : label_(std::move(label)), state_(std::make_shared<State>()) {
  state_->maxThreads = maxThreads < 1 ? 1 : maxThreads;
  state_->owner = this;
  state_->label = label_;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (r.finished) {
    state_->stopped = true;
    return;
  }
  std::erase_if(r.states, [](const auto& weak) { return weak.expired(); });
  r.states.push_back(state_);
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label) {
  return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), 1));
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeConcurrent(std::string label, int maxThreads) {
  return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), maxThreads));
}

DispatchQueue& DispatchQueue::global() {
  static auto* q = new DispatchQueue("global", 8);  // lives for the whole process
  return *q;
}

void DispatchQueue::finishAll() {
  std::vector<std::shared_ptr<State>> states;
  {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.finished = true;
    for (auto& weak : r.states) {
      if (auto s = weak.lock()) states.push_back(std::move(s));
    }
  }
  for (auto& s : states) {
    std::deque<State::Item> dropped;
    {
      std::lock_guard lock(s->mutex);
      s->stopped = true;
      dropped.swap(s->items);
    }
    s->cv.notify_all();
    // Dropped outside the lock: a dropped sync task releases its caller.
  }
  for (auto& s : states) {
    // A task that finishes the process cannot wait for itself.
    if (tCurrentLabel == &s->label) continue;
    std::unique_lock lock(s->mutex);
    s->cv.wait(lock, [&] { return s->running == 0; });
  }
}

DispatchQueue::~DispatchQueue() {
  std::vector<std::thread> threads;
  std::deque<State::Item> dropped;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    dropped.swap(state_->items);
    state_->owner = nullptr;
    threads.swap(state_->threads);
  }
  state_->cv.notify_all();
  // Dropped outside the lock: their captures may enqueue or wake sync callers.
  dropped.clear();
  for (auto& t : threads) {
    // The last owner may drop the queue from inside one of its own tasks.
    if (t.get_id() == std::this_thread::get_id()) {
      t.detach();
    } else {
      t.join();
    }
  }
}

void workerLoop(std::shared_ptr<DispatchQueue::State> s) {
  std::unique_lock lock(s->mutex);
  for (;;) {
    s->idleThreads++;
    s->cv.wait(lock, [&] { return s->stopped || s->frontRunnable(); });
    s->idleThreads--;
    if (s->stopped) return;
    auto item = std::move(s->items.front());
    s->items.pop_front();
    s->running++;
    if (item.barrier) s->barrierRunning = true;
    const DispatchQueue* owner = s->owner;
    lock.unlock();
    tCurrentQueue = owner;
    tCurrentLabel = &s->label;
    item.task();
    tCurrentQueue = nullptr;
    tCurrentLabel = nullptr;
    item.task = nullptr;  // release captures outside the lock
    lock.lock();
    s->running--;
    if (item.barrier) s->barrierRunning = false;
    s->cv.notify_all();
  }
}

void DispatchQueue::enqueue(Task task, bool barrier) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopped) return;  // `task` is dropped after the lock is let go
    state_->items.push_back({std::move(task), barrier});
    // Start a thread when every existing one is busy and the limit allows.
    if (state_->idleThreads == 0 && static_cast<int>(state_->threads.size()) < state_->maxThreads) {
      state_->threads.emplace_back(workerLoop, state_);
    }
  }
  state_->cv.notify_all();
}

void DispatchQueue::setMaxThreads(int n) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopped) return;
    state_->maxThreads = n < 1 ? 1 : n;
    // Threads for what may run now under a raised limit: enqueue() only
    // starts them as new work arrives.
    size_t wanted =
        std::min(static_cast<size_t>(state_->maxThreads), static_cast<size_t>(state_->running) + state_->items.size());
    while (state_->threads.size() < wanted) state_->threads.emplace_back(workerLoop, state_);
  }
  state_->cv.notify_all();
}

void DispatchQueue::async(Task task) { enqueue(std::move(task), false); }
void DispatchQueue::barrierAsync(Task task) { enqueue(std::move(task), true); }

namespace {
// Travels inside a sync task. Whichever way the task ends (run, or dropped
// by cancelPending(), the queue's end or an enqueue after it), the last
// copy releases the waiting caller with whether it ran.
struct SyncTicket {
  std::promise<bool> done;
  bool ran = false;
  ~SyncTicket() { done.set_value(ran); }
};
}  // namespace

bool DispatchQueue::runSync(const Task& task, bool barrier) {
  auto ticket = std::make_shared<SyncTicket>();
  auto ran = ticket->done.get_future();
  enqueue(
      [&task, ticket = std::move(ticket)] {
        task();
        ticket->ran = true;
      },
      barrier);
  return ran.get();
}

bool DispatchQueue::sync(const Task& task) { return runSync(task, false); }
bool DispatchQueue::barrierSync(const Task& task) { return runSync(task, true); }

void DispatchQueue::cancelPending() {
  std::deque<State::Item> dropped;
  {
    std::lock_guard lock(state_->mutex);
    dropped.swap(state_->items);
  }
  state_->cv.notify_all();
}

void DispatchQueue::waitIdle() {
  std::unique_lock lock(state_->mutex);
  state_->cv.wait(lock, [&] { return state_->items.empty() && state_->running == 0; });
}

size_t DispatchQueue::pendingCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->items.size();
}

bool DispatchQueue::isCurrent() const { return tCurrentQueue == this; }

std::string DispatchQueue::currentLabel() { return tCurrentLabel ? *tCurrentLabel : std::string(); }

OperationQueue::OperationQueue(std::string label, int maxConcurrentOperations)
    : label_(std::move(label)),
      max_(maxConcurrentOperations < 1 ? 1 : maxConcurrentOperations),
      queue_(DispatchQueue::makeConcurrent(label_, max_)) {}

void OperationQueue::setMaxConcurrentOperationCount(int n) {
  n = n < 1 ? 1 : n;
  max_ = n;
  queue_->setMaxThreads(n);
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void(const Operation&)> body) {
  auto op = std::make_shared<Operation>();
  {
    std::lock_guard lock(mutex_);
    std::erase_if(operations_, [](auto& w) { return w.expired(); });
    operations_.push_back(op);
  }
  pending_->fetch_add(1);
  queue_->async([op, body = std::move(body), pending = pending_] {
    if (!op->isCancelled()) body(*op);
    pending->fetch_sub(1);
  });
  return op;
}

void OperationQueue::cancelAllOperations() {
  std::lock_guard lock(mutex_);
  for (auto& w : operations_) {
    if (auto op = w.lock()) op->cancel();
  }
}

void OperationQueue::waitUntilAllOperationsAreFinished() { queue_->waitIdle(); }

}  // namespace pf
