/*
 * Checks how long HttpCache serves a reply, which clock it ages by, and when stores drop entries.
 * A manual clock replaces the real one, so lifetimes of a minute or a day are crossed by moving
 * it. The cache is a process-wide instance, so it is reset around each test, and inside the loops
 * that go through several cases. Captured log lines show whether a store ran the clean-up or
 * refused a reply.
 */
#include "VXLib/NETWORK/HttpCache.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace http_cache_test {

class HttpCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpCache::resetInstance();
    clock_ = pf::installManualClock(1'400'000'000);
    previous_ = pf::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
  }
  // The sink captures the fixture, so the previous one is put back before lines_ is destroyed.
  void TearDown() override {
    pf::setLogSink(previous_);
    HttpCache::resetInstance();
  }
  std::shared_ptr<pf::ManualClock> clock_;
  pf::LogSink previous_;
  std::vector<std::string> lines_;
};

TEST_F(HttpCacheTest, ServedWhileYoungerThanItsLifetime) {
  struct Case {
    int32_t type;
    double age;
    bool served;
  };
  // Ages are cut to whole seconds before the comparison: 59.9 counts as 59 and is served, 60 is
  // not. Types other than 1 and 3 are refused even at age 0.
  const std::vector<Case> cases = {
      {1, 0, true},       {1, 59, true},     {1, 59.9, true}, {1, 60, false}, {3, 86399, true},
      {3, 86399.9, true}, {3, 86400, false}, {0, 0, false},   {2, 0, false},  {7, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.age));
    HttpCache::resetInstance();
    auto cache = HttpCache::share();
    double stored = clock_->now();
    cache->updateCacheData("reply", "http://h/a", c.type);
    clock_->set(stored + c.age);
    auto item = cache->getCacheByUrl("http://h/a");
    EXPECT_EQ(item.has_value(), c.served);
    if (item) {
      EXPECT_EQ(item->data, "reply");
      EXPECT_EQ(item->type, c.type);
      EXPECT_EQ(item->cacheDate, stored);
    }
    // An expired entry stays in the map until a clean-up, a removal or a new store for its URL.
    EXPECT_EQ(cache->count(), 1u) << "a lookup never removes";
  }
}

TEST_F(HttpCacheTest, AgesFollowTheTimeThatPassedNotTheDeviceClock) {
  // Set back, the device's clock must not keep a reply fresh for as long
  // as it went back; set forward, it must not age one at once.
  for (double by : {-86400.0, -120.0, 86400.0}) {
    SCOPED_TRACE(by);
    HttpCache::resetInstance();
    auto cache = HttpCache::share();
    cache->updateCacheData("reply", "u", 1);
    // Moves only the device's clock. With -120, an age taken from it would be -60 after the 60 s
    // below and the reply would still be served; with 86400 it would be stale at once.
    clock_->setDeviceTime(clock_->now() + by);
    EXPECT_TRUE(cache->getCacheByUrl("u").has_value());
    clock_->advance(60);
    EXPECT_EQ(cache->getCacheByUrl("u"), std::nullopt);
  }
}

TEST_F(HttpCacheTest, AgesCountTheTimeTheMachineSlept) {
  // Asleep, the machine's steady clock stands but the world's time goes on:
  // a time line cached before a nap or day bars cached before a weekend are
  // stale when it wakes.
  struct Case {
    int32_t type;
    double awake;
    double asleep;
    bool served;
  };
  // Time awake and asleep adds up: 30 + 29 = 59 is served and 30 + 30 = 60 is not; for type 3,
  // 3600 + 82799 = 86399 is served and one second more is not.
  const std::vector<Case> cases = {
      {1, 30, 29, true},      {1, 30, 30, false},      {1, 0, 60, false},
      {3, 3600, 82799, true}, {3, 3600, 82800, false}, {3, 0, 2.5 * 86400, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " awake " + std::to_string(c.awake) + " asleep " + std::to_string(c.asleep));
    HttpCache::resetInstance();
    auto cache = HttpCache::share();
    cache->updateCacheData("reply", "u", c.type);
    const double uptime = clock_->uptime();
    clock_->advance(c.awake);
    clock_->suspend(c.asleep);
    // Makes sure the case really separates the clocks; if the steady clock also ran during sleep,
    // the test could not tell which one the cache uses.
    ASSERT_EQ(clock_->uptime(), uptime + c.awake) << "the steady clock stood while asleep";
    EXPECT_EQ(cache->getCacheByUrl("u").has_value(), c.served);
  }
}

TEST_F(HttpCacheTest, StoreReplacesTheItemOfTheSameUrl) {
  auto cache = HttpCache::share();
  cache->updateCacheData("old", "u", 1);
  clock_->set(clock_->now() + 30);
  // The second store replaces text, type and date together, so the entry now has the long
  // lifetime, counted from this moment.
  cache->updateCacheData("new", "u", 3);
  EXPECT_EQ(cache->count(), 1u);
  EXPECT_EQ(cache->getCacheByUrl("u")->data, "new");
  EXPECT_EQ(cache->getCacheByUrl("U"), std::nullopt) << "keys are the exact URL text";
}

TEST_F(HttpCacheTest, TheThirtyFirstStoreGrowsTheMapWhenNothingExpired) {
  auto cache = HttpCache::share();
  // The size is checked before the insert: the thirtieth store finds 29 entries and logs nothing,
  // the next finds 30 and runs a clean-up that removes nothing.
  for (int i = 0; i < 30; ++i) cache->updateCacheData("r", pf::format("u%d", i), 1);
  EXPECT_TRUE(lines_.empty());
  cache->updateCacheData("r", "u30", 3);
  EXPECT_EQ(cache->count(), 31u);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0], "缓存到达上限[30]键-值,清理HTTPCache....");
}

TEST_F(HttpCacheTest, CleanUpDropsOnlyExpiredItemsOfKnownTypes) {
  auto cache = HttpCache::share();
  double start = clock_->now();
  for (int i = 0; i < 10; ++i) cache->updateCacheData("r", pf::format("short%d", i), 1);
  for (int i = 0; i < 10; ++i) cache->updateCacheData("r", pf::format("long%d", i), 3);
  for (int i = 0; i < 10; ++i) cache->updateCacheData("r", pf::format("odd%d", i), 2);
  clock_->set(start + 60);  // short-lived ones expired, long-lived ones not
  cache->updateCacheData("r", "fresh", 1);
  // Of the 30 entries the ten short-lived ones, aged exactly 60, are dropped; ten long-lived, ten
  // of type 2 and the new one remain. Type 2 is not served, yet the clean-up passes it over.
  EXPECT_EQ(cache->count(), 21u);
  EXPECT_EQ(cache->getCacheByUrl("short0"), std::nullopt);
  EXPECT_TRUE(cache->getCacheByUrl("long0").has_value());
  EXPECT_EQ(lines_.size(), 1u);

  // The long-lived entries have now expired too, but they stay because the size is below 30.
  clock_->set(start + 86400);
  cache->updateCacheData("r", "later", 1);  // 21 entries: no clean-up yet
  EXPECT_EQ(cache->count(), 22u);
}

TEST_F(HttpCacheTest, AReplyHeavierThanTheCapIsNotKeptAndDropsTheOlderOne) {
  auto cache = HttpCache::share();
  const std::string atCap(HttpCache::kMaxItemBytes, 'x');
  cache->updateCacheData(atCap, "u", 1);
  ASSERT_TRUE(cache->getCacheByUrl("u").has_value()) << "a reply of exactly the cap is kept";
  // One byte over the cap of 1048576, hence the 1048577 in the log line. The refusal also removes
  // the entry stored just before.
  cache->updateCacheData(atCap + "x", "u", 1);
  EXPECT_EQ(cache->getCacheByUrl("u"), std::nullopt) << "the older reply is not served in place of the newer";
  EXPECT_EQ(cache->count(), 0u);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_TRUE(lines_[0].starts_with("缓存数据过大[1048577]字节")) << lines_[0];

  cache->updateCacheData("r", "v", 3);
  cache->removeCacheByUrl("v");
  // Removing an unknown URL has no effect.
  cache->removeCacheByUrl("never stored");
  EXPECT_EQ(cache->count(), 0u);
}

}  // namespace http_cache_test
