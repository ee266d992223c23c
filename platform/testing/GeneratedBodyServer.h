#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace pf::testing {

// An HTTP server on 127.0.0.1 that answers every GET with a body of `size`
// bytes made as it is sent, so that a body of any size costs the server no
// memory: byte i is byteAt(i), which differs along the body (a piece out of
// place shows). With a hold, the server sends the first `holdAt` bytes,
// then waits until release() (or its end) before the rest. Thread-safe.
class GeneratedBodyServer {
 public:
  static constexpr size_t kNoHold = static_cast<size_t>(-1);

  explicit GeneratedBodyServer(size_t size, size_t holdAt = kNoHold);
  ~GeneratedBodyServer();
  GeneratedBodyServer(const GeneratedBodyServer&) = delete;
  GeneratedBodyServer& operator=(const GeneratedBodyServer&) = delete;

  static char byteAt(size_t offset);
  // "http://127.0.0.1:PORT" followed by the path.
  std::string url(const std::string& path) const;
  // Lets a held body go on.
  void release();

 private:
  bool waitForRelease();

  size_t size_;
  size_t holdAt_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  bool stopping_ = false;
};

}  // namespace pf::testing
