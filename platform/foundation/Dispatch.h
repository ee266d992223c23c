#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pf {

// A dispatch queue: serial (one task at a time, in order) or concurrent
// (up to maxThreads tasks at once). A barrier task waits for everything
// queued before it, runs alone, and holds back everything queued after it.
// Work still pending when the queue is destroyed is dropped.
class DispatchQueue {
 public:
  using Task = std::function<void()>;

  static std::shared_ptr<DispatchQueue> makeSerial(std::string label);
  static std::shared_ptr<DispatchQueue> makeConcurrent(std::string label, int maxThreads = 4);
  // The process-wide concurrent queue for work that belongs to no one.
  static DispatchQueue& global();
  // For the end of the process: every queue, now and later, drops its
  // pending work and refuses new work, and the call returns once the tasks
  // already running have finished, so none of them runs on while the
  // process's static objects are destroyed. Not undone.
  static void finishAll();

  ~DispatchQueue();
  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

  void async(Task task);
  void barrierAsync(Task task);
  // Wait for the task to finish. Never call them from a task of the same
  // queue (a serial or barrier wait on yourself cannot finish). A task that
  // cancelPending() or the queue's end drops before it starts never runs;
  // the caller then returns at once with false (true when it ran).
  bool sync(const Task& task);
  bool barrierSync(const Task& task);

  // Drops every task not yet started (waiting sync callers return false);
  // running tasks finish.
  void cancelPending();
  // Blocks until nothing is queued or running (tests).
  void waitIdle();
  // Tasks queued and not yet started (tests).
  size_t pendingCount() const;

  bool isCurrent() const;
  const std::string& label() const { return label_; }
  // The label of the queue whose task runs on this thread, or "" on others.
  static std::string currentLabel();

  struct State;  // shared with the worker threads

 private:
  friend class OperationQueue;
  DispatchQueue(std::string label, int maxThreads);
  void enqueue(Task task, bool barrier);
  bool runSync(const Task& task, bool barrier);
  // A new limit on concurrent tasks; tasks already queued follow it too.
  void setMaxThreads(int n);

  std::string label_;
  std::shared_ptr<State> state_;
};

// An operation queue with a limit on concurrent operations; operations can
// be cancelled while they wait (a running one sees isCancelled()).
class Operation {
 public:
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }

 private:
  std::atomic<bool> cancelled_{false};
};

class OperationQueue {
 public:
  explicit OperationQueue(std::string label, int maxConcurrentOperations = 1);
  // Thread-safe. Operations already waiting start under the new limit;
  // running ones finish.
  void setMaxConcurrentOperationCount(int n);
  int maxConcurrentOperationCount() const { return max_; }
  std::shared_ptr<Operation> addOperation(std::function<void(const Operation&)> body);
  void cancelAllOperations();
  void waitUntilAllOperationsAreFinished();
  size_t operationCount() const { return pending_->load(); }

 private:
  std::string label_;
  std::atomic<int> max_;
  // One queue for the queue's whole life, so waiting covers every operation.
  const std::shared_ptr<DispatchQueue> queue_;
  std::shared_ptr<std::atomic<size_t>> pending_ = std::make_shared<std::atomic<size_t>>(0);
  std::mutex mutex_;
  std::vector<std::weak_ptr<Operation>> operations_;
};

}  // namespace pf
