#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Classes looked up by name (plug-in maps of bundle files): each name has a
// factory, registered at start-up, that makes a new instance. Thread-safe.
template <class Base>
class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Base>()>;

  static ClassRegistry& shared() {
    static ClassRegistry* registry = new ClassRegistry();  // lives for the whole process
    return *registry;
  }

  void registerClass(const std::string& name, Factory factory) {
    std::lock_guard lock(mutex_);
    factories_[name] = std::move(factory);
  }
  template <class T>
  void registerClass(const std::string& name) {
    registerClass(name, [] { return std::make_shared<T>(); });
  }
  bool knows(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return factories_.count(name) != 0;
  }
  // A new instance of the named class; null for a name nobody registered.
  std::shared_ptr<Base> make(const std::string& name) const {
    Factory factory;
    {
      std::lock_guard lock(mutex_);
      auto it = factories_.find(name);
      if (it == factories_.end()) return nullptr;
      factory = it->second;
    }
    return factory ? factory() : nullptr;
  }
  void removeAll() {
    std::lock_guard lock(mutex_);
    factories_.clear();
  }

 private:
  ClassRegistry() = default;
  mutable std::mutex mutex_;
  std::map<std::string, Factory> factories_;
};
