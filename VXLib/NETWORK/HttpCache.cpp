#include "VXLib/NETWORK/HttpCache.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace {
std::shared_ptr<HttpCache>& single() {
  static std::shared_ptr<HttpCache> s;
  return s;
}

// Whole seconds since the item was stored, the fraction dropped.
int64_t ageOf(const HttpCacheItem& item, double now) { return static_cast<int64_t>(std::trunc(now - item.cacheDate)); }
}  // namespace

std::shared_ptr<HttpCache> HttpCache::share() {
  if (!single()) single() = std::make_shared<HttpCache>();
  return single();
}

void HttpCache::resetInstance() { single().reset(); }

bool HttpCache::isValid(const HttpCacheItem& item, double now) {
  int64_t age = ageOf(item, now);
  if (item.type == kLongLived) return age < 86400;
  if (item.type == kShortLived) return age < 60;
  return false;
}

std::optional<HttpCacheItem> HttpCache::getCacheByUrl(const std::string& url) const {
  auto it = cacheMap_.find(url);
  if (it == cacheMap_.end() || !isValid(it->second, pf::boottime())) return std::nullopt;
  return it->second;
}

void HttpCache::updateCacheData(const std::string& data, const std::string& url, int32_t type) {
  if (data.size() > kMaxItemBytes) {
    pf::log(pf::format("缓存数据过大[%zu]字节,不予缓存: %s", data.size(), url.c_str()));
    removeCacheByUrl(url);
    return;
  }
  // Ages count the time that passed in the world, asleep or awake: a device
  // clock set back must not keep a reply fresh for as long as it was set
  // back, nor a night's sleep keep yesterday's bars fresh.
  double now = pf::boottime();
  if (cacheMap_.size() >= kCleanUpCount) {
    pf::log(pf::format("缓存到达上限[%d]键-值,清理HTTPCache....", kCleanUpCount));
    std::erase_if(cacheMap_, [now](const auto& entry) {
      const HttpCacheItem& item = entry.second;
      return (item.type == kShortLived || item.type == kLongLived) && !isValid(item, now);
    });
  }
  cacheMap_[url] = HttpCacheItem{url, data, type, now};
}

void HttpCache::removeCacheByUrl(const std::string& url) { cacheMap_.erase(url); }
