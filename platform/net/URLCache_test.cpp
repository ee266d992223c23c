#include "platform/net/URLCache.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"

namespace pf {
namespace url_cache_test {

TEST(URLCacheTest, KeepsBodiesWithinEachCapacityDroppingTheLeastRecentlyUsed) {
  URLCache cache(10, 16, "nsurlcache");
  cache.storeCachedResponse("a", "aaaa");
  cache.storeCachedResponse("b", "bbbb");
  ASSERT_EQ(cache.cachedResponseForURL("a"), "aaaa");  // a is now the most recent
  cache.storeCachedResponse("c", "cccc");              // memory over 10: b goes from memory
  EXPECT_EQ(cache.currentMemoryUsage(), 8u);
  EXPECT_EQ(cache.currentDiskUsage(), 12u);
  // b comes back from disk (and into memory, pushing out a)
  EXPECT_EQ(cache.cachedResponseForURL("b"), "bbbb");
  EXPECT_EQ(cache.currentMemoryUsage(), 8u);
  cache.storeCachedResponse("d", "dddddddd");  // disk over 16: a, the least recent there, goes
  EXPECT_LE(cache.currentDiskUsage(), 16u);
  EXPECT_EQ(cache.cachedResponseForURL("d"), "dddddddd");
  EXPECT_FALSE(cache.cachedResponseForURL("missing"));
}

TEST(URLCacheTest, ReplacesRemovesAndRefusesBodiesLargerThanACapacity) {
  URLCache cache(4, 100, "nsurlcache");
  cache.storeCachedResponse("u", "12345678");  // too large for memory, kept on disk
  EXPECT_EQ(cache.currentMemoryUsage(), 0u);
  EXPECT_EQ(cache.cachedResponseForURL("u"), "12345678");
  cache.storeCachedResponse("u", "xy");  // replaced, not added
  EXPECT_EQ(cache.currentDiskUsage(), 2u);
  EXPECT_EQ(cache.cachedResponseForURL("u"), "xy");
  EXPECT_EQ(files::list(cache.diskFolder()).size(), 1u);
  cache.removeAllCachedResponses();
  EXPECT_FALSE(cache.cachedResponseForURL("u"));
  EXPECT_EQ(cache.currentMemoryUsage() + cache.currentDiskUsage(), 0u);
  EXPECT_TRUE(files::list(cache.diskFolder()).empty());
}

TEST(URLCacheTest, SharedCacheLivesUnderTheCachesFolder) {
  auto cache = std::make_shared<URLCache>(8388608, 33554432, "nsurlcache");
  URLCache::setSharedURLCache(cache);
  EXPECT_EQ(URLCache::sharedURLCache(), cache);
  EXPECT_EQ(cache->diskFolder(), files::join(Folders::caches(), "nsurlcache"));
  URLCache::setSharedURLCache(nullptr);
}

}  // namespace url_cache_test
}  // namespace pf
