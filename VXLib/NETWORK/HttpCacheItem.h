#pragma once

#include <cstdint>
#include <string>

// One cached reply text.
struct HttpCacheItem {
  std::string url;       // the key: the URL as the caller gave it
  std::string data;      // the reply text
  int32_t type = 0;      // the cache type: 1 short-lived, 3 long-lived
  double cacheDate = 0;  // when it was stored, on the clock's boottime (pf::boottime)
};
