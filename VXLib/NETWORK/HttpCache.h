#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "VXLib/NETWORK/HttpCacheItem.h"

// The request queue's in-memory reply cache, keyed by URL. Type 1 entries
// are served for 60 s after they were stored, type 3 for 86400 s; other
// types are stored but never served. When a store finds 30 or more entries
// it first drops the expired ones; that is a clean-up point, not a limit.
// A reply heavier than kMaxItemBytes is not kept (and drops the older reply
// of its URL): the largest real quote reply is some tens of kilobytes, and a
// runaway one would otherwise be held and parsed again on every refresh.
// Used on the main thread.
class HttpCache {
 public:
  static constexpr int32_t kShortLived = 1;
  static constexpr int32_t kLongLived = 3;
  static constexpr int kCleanUpCount = 30;
  static constexpr size_t kMaxItemBytes = 1 << 20;

  static std::shared_ptr<HttpCache> share();
  // Tests start from an empty cache.
  static void resetInstance();

  // The item for the URL while it is valid.
  std::optional<HttpCacheItem> getCacheByUrl(const std::string& url) const;
  void updateCacheData(const std::string& data, const std::string& url, int32_t type);
  void removeCacheByUrl(const std::string& url);

  size_t count() const { return cacheMap_.size(); }

 private:
  static bool isValid(const HttpCacheItem& item, double now);
  std::map<std::string, HttpCacheItem> cacheMap_;
};
