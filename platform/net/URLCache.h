#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace pf {

// The process's cache of URL replies: the most recently used bodies in
// memory up to one capacity, and on disk (one file per URL in a folder of
// the caches folder) up to another. Over a capacity, the least recently
// used entries go first; a body larger than a capacity is not kept there.
// Thread-safe.
class URLCache {
 public:
  // `diskPath` is a folder name inside the caches folder, made when needed.
  URLCache(uint64_t memoryCapacity, uint64_t diskCapacity, std::string diskPath);

  // The cache every web request may consult; null until one is set.
  static std::shared_ptr<URLCache> sharedURLCache();
  static void setSharedURLCache(std::shared_ptr<URLCache> cache);

  uint64_t memoryCapacity() const { return memoryCapacity_; }
  uint64_t diskCapacity() const { return diskCapacity_; }
  const std::string& diskPath() const { return diskPath_; }
  // The folder that holds the disk entries.
  std::string diskFolder() const;

  void storeCachedResponse(const std::string& url, const std::string& body);
  // From memory, else from disk (which brings it back into memory).
  std::optional<std::string> cachedResponseForURL(const std::string& url);
  void removeCachedResponseForURL(const std::string& url);
  void removeAllCachedResponses();

  uint64_t currentMemoryUsage() const;
  uint64_t currentDiskUsage() const;

 private:
  struct Tier {
    uint64_t capacity = 0;
    uint64_t used = 0;
    std::list<std::string> order;  // most recent first
    std::map<std::string, std::pair<uint64_t, std::list<std::string>::iterator>> sizes;
  };
  std::string fileFor(const std::string& url) const;
  void putMemory(const std::string& url, const std::string& body);
  void putDisk(const std::string& url, const std::string& body);
  void drop(Tier& tier, std::string url);  // by value: callers pass an entry of the list it erases
  static void touch(Tier& tier, const std::string& url);

  const uint64_t memoryCapacity_;
  const uint64_t diskCapacity_;
  const std::string diskPath_;
  mutable std::mutex mutex_;
  Tier memory_;
  Tier disk_;
  std::map<std::string, std::string> bodies_;  // the memory tier's bodies
};

}  // namespace pf
