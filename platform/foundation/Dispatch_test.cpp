#include "platform/foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace pf {
namespace dispatch_test {

TEST(DispatchQueue, SerialRunsInOrderOneAtATime) {
  auto q = DispatchQueue::makeSerial("serial");
  std::vector<int> order;
  std::atomic<int> inside{0};
  std::atomic<int> maxInside{0};
  for (int i = 0; i < 100; ++i) {
    q->async([&, i] {
      int now = ++inside;
      maxInside = std::max(maxInside.load(), now);
      order.push_back(i);
      --inside;
    });
  }
  q->waitIdle();
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(maxInside.load(), 1);
}

TEST(DispatchQueue, BarrierRunsAloneBetweenReadersAndKnowsItsQueue) {
  auto q = DispatchQueue::makeConcurrent("hq_price_cache", 4);
  std::mutex m;
  std::vector<std::string> log;
  std::atomic<int> readers{0};
  std::atomic<bool> barrierSawReaders{false};
  for (int i = 0; i < 8; ++i) {
    q->async([&] {
      ++readers;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --readers;
    });
  }
  q->barrierAsync([&] {
    if (readers.load() != 0) barrierSawReaders = true;
    std::lock_guard l(m);
    log.push_back(DispatchQueue::currentLabel());
    EXPECT_TRUE(q->isCurrent());
  });
  q->async([&] {
    std::lock_guard l(m);
    log.push_back("after");
  });
  q->waitIdle();
  EXPECT_FALSE(barrierSawReaders.load());
  EXPECT_EQ(log, (std::vector<std::string>{"hq_price_cache", "after"}));
  EXPECT_FALSE(q->isCurrent());
}

TEST(DispatchQueue, ConcurrentQueueOverlapsUpToItsLimit) {
  auto q = DispatchQueue::makeConcurrent("c", 3);
  std::atomic<int> inside{0}, maxInside{0};
  for (int i = 0; i < 12; ++i) {
    q->async([&] {
      int now = ++inside;
      int seen = maxInside.load();
      while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      --inside;
    });
  }
  q->waitIdle();
  EXPECT_LE(maxInside.load(), 3);
  EXPECT_GE(maxInside.load(), 2);
}

TEST(DispatchQueue, CancelPendingDropsWaitingWork) {
  auto q = DispatchQueue::makeSerial("s");
  std::atomic<bool> release{false}, started{false};
  std::atomic<int> ran{0};
  q->async([&] {
    started = true;
    while (!release) std::this_thread::yield();
    ++ran;
  });
  while (!started) std::this_thread::yield();
  for (int i = 0; i < 5; ++i) q->async([&] { ++ran; });
  q->cancelPending();
  release = true;
  q->waitIdle();
  EXPECT_EQ(ran.load(), 1);
}

// A sync caller whose task is dropped before it starts returns (false) at
// once, without the task: dropped by cancelPending() or by the queue's end,
// while the task ahead of it still runs.
TEST(DispatchQueue, DroppedSyncWorkReleasesItsCaller) {
  struct Case {
    const char* what;
    bool barrier;
    bool destroy;
  };
  for (const Case& c : {Case{"sync, cancelled", false, false}, Case{"barrierSync, cancelled", true, false},
                        Case{"sync, queue destroyed", false, true}, Case{"barrierSync, queue destroyed", true, true}}) {
    SCOPED_TRACE(c.what);
    auto q = DispatchQueue::makeConcurrent("drop", 2);
    auto* raw = q.get();
    std::atomic<bool> started{false}, release{false}, ran{false};
    q->barrierAsync([&] {
      started = true;
      while (!release) std::this_thread::yield();
    });
    while (!started) std::this_thread::yield();
    std::optional<bool> answer;
    std::thread caller([&] {
      auto task = [&] { ran = true; };
      answer = c.barrier ? raw->barrierSync(task) : raw->sync(task);
    });
    while (raw->pendingCount() == 0) std::this_thread::yield();
    std::thread destroyer;
    if (c.destroy) {
      destroyer = std::thread([&] { q.reset(); });  // waits for the running task
    } else {
      q->cancelPending();
    }
    caller.join();  // returns while the task ahead still runs
    release = true;
    if (destroyer.joinable()) destroyer.join();
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(ran.load());
    if (q) {
      EXPECT_TRUE(q->sync([&] { ran = true; })) << "the queue still works after a cancel";
      EXPECT_TRUE(ran.load());
    }
  }
}

TEST(DispatchQueue, DestroyingFromItsOwnTaskDoesNotDeadlock) {
  auto q = DispatchQueue::makeSerial("self");
  std::atomic<bool> done{false};
  auto* raw = q.get();
  raw->async([q = std::move(q), &done]() mutable {
    q.reset();
    done = true;
  });
  while (!done) std::this_thread::yield();
  SUCCEED();
}

// Exits 0 when finishAll() waited for the running task and refused the rest.
[[noreturn]] void finishAllWhileAStoreRuns() {
  auto store = DispatchQueue::makeConcurrent("store", 2);
  std::atomic<bool> started{false};
  std::atomic<bool> stored{false};
  std::atomic<bool> laterRan{false};
  store->barrierAsync([&] {
    started = true;
    // Goes on only once the finish has dropped the task queued behind, and
    // then long enough that a finish that does not wait returns first.
    while (store->pendingCount() > 0) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stored = true;
  });
  store->async([&] { laterRan = true; });
  while (!started) std::this_thread::yield();
  DispatchQueue::finishAll();
  bool waited = stored.load();
  store->async([&] { laterRan = true; });
  auto made = DispatchQueue::makeSerial("made after");
  bool syncRan = made->sync([&] { laterRan = true; });
  std::_Exit(waited && !syncRan && !laterRan ? 0 : 1);
}

// The process's end cannot be undone, so it is tried in a child.
TEST(DispatchQueueDeathTest, FinishAllWaitsForRunningTasksAndRefusesTheRest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(finishAllWhileAStoreRuns(), ::testing::ExitedWithCode(0), "");
}

TEST(OperationQueue, LimitAndCancellation) {
  OperationQueue queue("ops", 2);
  std::atomic<int> inside{0}, maxInside{0}, ran{0};
  std::atomic<bool> release{false};
  std::vector<std::shared_ptr<Operation>> ops;
  for (int i = 0; i < 6; ++i) {
    ops.push_back(queue.addOperation([&, i](const Operation&) {
      // The first two hold both places until the last operation is
      // cancelled, so the cancel surely comes while it waits.
      if (i < 2) {
        while (!release) std::this_thread::yield();
      }
      int now = ++inside;
      int seen = maxInside.load();
      while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      ++ran;
      --inside;
    }));
  }
  ops[5]->cancel();
  release = true;
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_LE(maxInside.load(), 2);
  EXPECT_EQ(ran.load(), 5);
  EXPECT_EQ(queue.operationCount(), 0u);
}

// A new limit also holds for operations already waiting, and waiting for
// the queue covers the operations added before the change.
TEST(OperationQueue, NewLimitAppliesToWaitingOperations) {
  OperationQueue queue("ops", 1);
  std::atomic<bool> secondStarted{false}, sawSecond{false};
  std::atomic<int> finished{0}, inside{0}, maxInside{0};
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  queue.addOperation([&](const Operation&) {
    // Holds the only place until the waiting second operation runs beside
    // it, and is still busy when the later ones are done.
    while (!secondStarted && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    sawSecond = secondStarted.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++finished;
  });
  queue.addOperation([&](const Operation&) {
    secondStarted = true;
    ++finished;
  });
  queue.setMaxConcurrentOperationCount(2);
  EXPECT_EQ(queue.maxConcurrentOperationCount(), 2);
  for (int i = 0; i < 4; ++i) queue.addOperation([&](const Operation&) { ++finished; });
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_TRUE(sawSecond.load());
  EXPECT_EQ(finished.load(), 6);
  EXPECT_EQ(queue.operationCount(), 0u);

  queue.setMaxConcurrentOperationCount(1);
  for (int i = 0; i < 6; ++i) {
    queue.addOperation([&](const Operation&) {
      int now = ++inside;
      int seen = maxInside.load();
      while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --inside;
    });
  }
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(maxInside.load(), 1);
}

}  // namespace dispatch_test
}  // namespace pf
