/*
 * Serves computed bytes through cpp-httplib, which calls the content provider again and again with
 * a rising offset, each call sending one piece. The constructor returns only once the accept loop
 * runs on its own thread. At the hold the provider blocks on a condition variable until release()
 * or the destructor sets its flag and wakes it.
 */
#include "platform/testing/GeneratedBodyServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pf::testing {

GeneratedBodyServer::GeneratedBodyServer(size_t size, size_t holdAt)
    : size_(size), holdAt_(holdAt), server_(std::make_unique<httplib::Server>()) {
  server_->set_keep_alive_max_count(1);
  server_->Get(".*", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(size_, "application/octet-stream", [this](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset == holdAt_ && !waitForRelease()) return false;
      // Up to 1 MiB a piece, never past the hold.
      size_t end = std::min(size_, offset + (size_t{1} << 20));
      // Ending a piece exactly at the hold makes the next offset equal holdAt_. For 3 MiB held at
      // 1.5, pieces end at 1 and 1.5, then after the wait at 2.5 and 3. kNoHold is the largest
      // size_t and cuts nothing.
      if (offset < holdAt_) end = std::min(end, holdAt_);
      std::vector<char> piece(end - offset);
      for (size_t i = 0; i < piece.size(); ++i) piece[i] = byteAt(offset + i);
      return sink.write(piece.data(), piece.size());
    });
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    std::fprintf(stderr, "GeneratedBodyServer: cannot bind 127.0.0.1\n");
    std::abort();
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

GeneratedBodyServer::~GeneratedBodyServer() {
  {
    std::lock_guard lock(mutex_);
    // Must come before stop() and join(), or a provider still waiting at the hold would keep the
    // thread from ending.
    stopping_ = true;
  }
  wake_.notify_all();
  server_->stop();
  thread_.join();
}

// The product alone repeats every 256 bytes; the quotient shifts the pattern by one every 4099.
char GeneratedBodyServer::byteAt(size_t offset) { return static_cast<char>((offset * 131 + offset / 4099) & 0xFF); }

std::string GeneratedBodyServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void GeneratedBodyServer::release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  wake_.notify_all();
}

bool GeneratedBodyServer::waitForRelease() {
  std::unique_lock lock(mutex_);
  // The predicate is tested before sleeping, so a release() that came earlier lets the body
  // through at once.
  wake_.wait(lock, [this] { return released_ || stopping_; });
  return !stopping_;
}

}  // namespace pf::testing
