/*
 * Holds an address that threads may share: url() returns a copy made under the lock, so a later
 * setUrl cannot change text a caller already has, and the atomic port needs no lock.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// A server address: host URL without port, and the port.
class Host {
 public:
  Host(std::string url, int32_t port) : url_(std::move(url)), port_(port) {}

  std::string url() const {
    std::lock_guard lock(mutex_);
    return url_;
  }
  void setUrl(std::string url) {
    std::lock_guard lock(mutex_);
    url_ = std::move(url);
  }
  int32_t port() const { return port_.load(); }
  void setPort(int32_t port) { port_.store(port); }

 private:
  mutable std::mutex mutex_;
  std::string url_;
  std::atomic<int32_t> port_;
};
