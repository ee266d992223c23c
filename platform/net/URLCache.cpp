/*
 * Runs two least-recently-used tiers under one mutex: a store goes to both, while a lookup tries
 * the bodies in memory, then the file, and copies a file's body back into memory. Each tier pairs
 * a list in order of use with a map from URL to size and list position, and `used` is the sum of
 * those sizes. The put methods and drop() keep the three in step. They take no lock themselves, so
 * their public callers must hold mutex_.
 */
#include "platform/net/URLCache.h"

#include <functional>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace pf {
namespace {

// A function-local static is made on first use, so the lock is ready even for a call during static
// initialisation.
std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<URLCache>& sharedRef() {
  static std::shared_ptr<URLCache> cache;
  return cache;
}

}  // namespace

URLCache::URLCache(uint64_t memoryCapacity, uint64_t diskCapacity, std::string diskPath)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity), diskPath_(std::move(diskPath)) {
  memory_.capacity = memoryCapacity_;
  disk_.capacity = diskCapacity_;
}

// The caller gets its own reference, so the cache it holds outlives a later setSharedURLCache().
std::shared_ptr<URLCache> URLCache::sharedURLCache() {
  std::lock_guard lock(sharedMutex());
  return sharedRef();
}

void URLCache::setSharedURLCache(std::shared_ptr<URLCache> cache) {
  std::lock_guard lock(sharedMutex());
  sharedRef() = std::move(cache);
}

std::string URLCache::diskFolder() const { return files::join(Folders::caches(), diskPath_); }

std::string URLCache::fileFor(const std::string& url) const {
  // A stable name per URL: its hash in hex, with the length to keep
  // collisions of different URLs apart in practice.
  return files::join(diskFolder(), format("%016zx-%zu", std::hash<std::string>{}(url), url.size()));
}

// splice() moves the node without invalidating iterators, so the position kept in `sizes` stays
// good. A URL that this tier doesn't hold, such as one too large for it, is passed over.
void URLCache::touch(Tier& tier, const std::string& url) {
  auto it = tier.sizes.find(url);
  if (it == tier.sizes.end()) return;
  tier.order.splice(tier.order.begin(), tier.order, it->second.second);
}

void URLCache::drop(Tier& tier, std::string url) {
  auto it = tier.sizes.find(url);
  if (it == tier.sizes.end()) return;
  tier.used -= it->second.first;
  tier.order.erase(it->second.second);
  tier.sizes.erase(it);
  if (&tier == &memory_) {
    bodies_.erase(url);
  } else {
    files::remove(fileFor(url));
  }
}

// Dropping the old entry first keeps its size from counting twice, and leaves no outdated body
// when the new one is too large. With capacity 10 and two bodies of 4, a third of 4 would make 12,
// so the least recent goes and `used` ends at 8.
void URLCache::putMemory(const std::string& url, const std::string& body) {
  drop(memory_, url);
  if (body.size() > memory_.capacity) return;
  while (memory_.used + body.size() > memory_.capacity && !memory_.order.empty()) drop(memory_, memory_.order.back());
  memory_.order.push_front(url);
  memory_.sizes[url] = {body.size(), memory_.order.begin()};
  memory_.used += body.size();
  bodies_[url] = body;
}

void URLCache::putDisk(const std::string& url, const std::string& body) {
  drop(disk_, url);
  if (body.size() > disk_.capacity) return;
  while (disk_.used + body.size() > disk_.capacity && !disk_.order.empty()) drop(disk_, disk_.order.back());
  files::makeDirs(diskFolder());
  // The entry is indexed only after the file is written, so a failed write adds nothing to `used`.
  // Entries evicted to make room stay gone.
  if (!files::atomicWrite(fileFor(url), body)) {
    log("URL cache: cannot write " + fileFor(url));
    return;
  }
  disk_.order.push_front(url);
  disk_.sizes[url] = {body.size(), disk_.order.begin()};
  disk_.used += body.size();
}

void URLCache::storeCachedResponse(const std::string& url, const std::string& body) {
  std::lock_guard lock(mutex_);
  putMemory(url, body);
  putDisk(url, body);
}

std::optional<std::string> URLCache::cachedResponseForURL(const std::string& url) {
  std::lock_guard lock(mutex_);
  if (auto it = bodies_.find(url); it != bodies_.end()) {
    touch(memory_, url);
    // A hit in memory counts as use of the disk copy too; otherwise the busiest URLs would age out
    // on disk.
    touch(disk_, url);
    return it->second;
  }
  if (!disk_.sizes.count(url)) return std::nullopt;
  auto body = files::read(fileFor(url));
  if (!body) {
    // A file that can't be read loses its entry, so its size stops counting against the capacity.
    drop(disk_, url);
    return std::nullopt;
  }
  touch(disk_, url);
  putMemory(url, *body);
  return body;
}

void URLCache::removeCachedResponseForURL(const std::string& url) {
  std::lock_guard lock(mutex_);
  drop(memory_, url);
  drop(disk_, url);
}

void URLCache::removeAllCachedResponses() {
  std::lock_guard lock(mutex_);
  while (!memory_.order.empty()) drop(memory_, memory_.order.back());
  while (!disk_.order.empty()) drop(disk_, disk_.order.back());
}

uint64_t URLCache::currentMemoryUsage() const {
  std::lock_guard lock(mutex_);
  return memory_.used;
}

uint64_t URLCache::currentDiskUsage() const {
  std::lock_guard lock(mutex_);
  return disk_.used;
}

}  // namespace pf
