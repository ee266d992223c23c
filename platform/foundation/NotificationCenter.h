#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pf {

struct Notification {
  std::string name;
  const void* object = nullptr;  // the sender, compared by identity only
  nlohmann::json userInfo;       // null when the poster gave none
};

// Named notifications delivered synchronously on the poster's thread, in the
// order observers were added. Adding the same observer twice delivers twice.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  static NotificationCenter& defaultCenter();

  // Observe `name` (empty: every name) from `object` (null: any sender).
  // `observer` is an identity used for removal.
  void addObserver(const void* observer, const std::string& name, const void* object, Handler handler);
  // The same, but the handler runs only while `owner` is alive; an entry
  // whose owner is gone is dropped instead of called.
  void addObserver(const std::weak_ptr<void>& owner, const std::string& name, const void* object, Handler handler);

  void post(const std::string& name, const void* object = nullptr, nlohmann::json userInfo = nullptr);

  void removeObserver(const void* observer);
  void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);
  void removeAllObservers();
  size_t observerCount() const;

 private:
  struct Entry {
    uint64_t id;
    const void* observer;
    bool tracksOwner;
    std::weak_ptr<void> owner;
    std::string name;
    const void* object;
    std::shared_ptr<Handler> handler;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
};

}  // namespace pf
