/*
 * Keeps a list of observer entries and calls the matching ones when a notification is posted.
 * Posting copies the matches under the mutex and runs the handlers without it, so a handler may
 * add, remove or post itself. Before each call the live list is consulted again, which lets
 * removals take effect in the middle of a post, while entries added meanwhile wait for the next
 * one.
 */
#include "platform/foundation/NotificationCenter.h"

namespace pf {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never deleted, so it can still be used while other static objects are destroyed at exit.
  static auto* center = new NotificationCenter();
  return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, const void* object,
                                     Handler handler) {
  std::lock_guard lock(mutex_);
  entries_.push_back({nextId_++, observer, false, {}, name, object, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::addObserver(const std::weak_ptr<void>& owner, const std::string& name, const void* object,
                                     Handler handler) {
  auto locked = owner.lock();
  // An owner already gone registers nothing.
  if (!locked) return;
  std::lock_guard lock(mutex_);
  entries_.push_back(
      {nextId_++, locked.get(), true, owner, name, object, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::post(const std::string& name, const void* object, nlohmann::json userInfo) {
  Notification note{name, object, std::move(userInfo)};
  std::vector<Entry> matching;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& e) { return e.tracksOwner && e.owner.expired(); });
    for (auto& e : entries_) {
      if ((e.name.empty() || e.name == name) && (e.object == nullptr || e.object == object)) matching.push_back(e);
    }
  }
  for (auto& e : matching) {
    {
      // An observer removed by an earlier handler of this post is not called.
      std::lock_guard lock(mutex_);
      bool still = false;
      for (auto& live : entries_) {
        // Compared by id, since one observer may have several entries and only one of them may
        // have been removed.
        if (live.id == e.id) {
          still = true;
          break;
        }
      }
      if (!still) continue;
    }
    if (e.tracksOwner) {
      // Holds the owner until its handler returns, even if the last other reference goes
      // meanwhile.
      auto keep = e.owner.lock();
      if (!keep) continue;
      (*e.handler)(note);
    } else {
      (*e.handler)(note);
    }
  }
}

void NotificationCenter::removeObserver(const void* observer) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object) {
  std::lock_guard lock(mutex_);
  // Empty name and null object match any entry. A given object does not remove an entry registered
  // for any sender.
  std::erase_if(entries_, [&](const Entry& e) {
    return e.observer == observer && (name.empty() || e.name == name) && (object == nullptr || e.object == object);
  });
}

void NotificationCenter::removeAllObservers() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// Counts entries, not distinct observers; those with a dead owner count until a post prunes them.
size_t NotificationCenter::observerCount() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace pf
