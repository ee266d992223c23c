#include "platform/foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {
namespace {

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

}  // namespace
}  // namespace pf
