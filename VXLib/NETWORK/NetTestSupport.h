#pragma once

// Loopback TCP peers for the network tests: a listener that never answers,
// a bare HTTP server whose replies the test writes byte for byte (servers
// that ignore ranges or leave out header fields), and a peer that accepts
// one connection and sends and receives on it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "VXLib/NETWORK/UniqueFd.h"

namespace nettest {

inline UniqueFd listenOnLoopback(int backlog, int& port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (!fd.valid() || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd.get(), backlog) != 0 || ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

inline UniqueFd connectTo(int port) {
  UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (!fd.valid() || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    throw std::runtime_error("cannot connect to 127.0.0.1");
  }
  return fd;
}

// A port on which nothing listens (bound, then released).
inline int closedPort() {
  int port = 0;
  listenOnLoopback(1, port);
  return port;
}

// A listener that never accepts. With `holdConnects`, its backlog is full
// from the start, so the kernel drops further handshakes and a connect to
// it neither succeeds nor fails; otherwise connects succeed and requests
// are simply never answered.
class SilentListener {
 public:
  explicit SilentListener(bool holdConnects) {
    fd_ = listenOnLoopback(holdConnects ? 0 : 64, port_);
    if (holdConnects) filler_ = connectTo(port_);
  }
  int port() const { return port_; }

 private:
  UniqueFd fd_;
  UniqueFd filler_;
  int port_ = 0;
};

// Answers every connection with the text `answer` gives for the request
// head (request line and header fields), then closes it.
class RawHttpServer {
 public:
  using Answer = std::function<std::string(const std::string& head)>;

  explicit RawHttpServer(Answer answer) : answer_(std::move(answer)) {
    fd_ = listenOnLoopback(16, port_);
    thread_ = std::thread([this] { serve(); });
  }
  ~RawHttpServer() {
    stop_ = true;
    ::shutdown(fd_.get(), SHUT_RDWR);
    thread_.join();
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> heads() const {
    std::lock_guard lock(mutex_);
    return heads_;
  }

 private:
  void serve() {
    while (!stop_) {
      UniqueFd client(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!client.valid()) return;
      std::string head;
      char buf[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(client.get(), buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        heads_.push_back(head);
      }
      std::string reply = answer_(head);
      for (size_t sent = 0; sent < reply.size();) {
        ssize_t n = ::send(client.get(), reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(client.get(), SHUT_WR);
      while (::recv(client.get(), buf, sizeof buf, 0) > 0) {
      }
    }
  }

  Answer answer_;
  UniqueFd fd_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> heads_;
};

// Accepts one connection and keeps everything it receives.
class TcpPeer {
 public:
  TcpPeer() {
    fd_ = listenOnLoopback(4, port_);
    thread_ = std::thread([this] { run(); });
  }
  ~TcpPeer() {
    stop_ = true;
    ::shutdown(fd_.get(), SHUT_RDWR);
    {
      std::lock_guard lock(mutex_);
      if (client_.valid()) ::shutdown(client_.get(), SHUT_RDWR);
    }
    thread_.join();
  }
  int port() const { return port_; }
  bool connected() const {
    std::lock_guard lock(mutex_);
    return client_.valid();
  }
  std::string received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // The peer closed the connection from its side (an end of stream read).
  bool sawEnd() const { return sawEnd_; }
  void send(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    for (size_t sent = 0; sent < bytes.size();) {
      ssize_t n = ::send(client_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
  // Closes the accepted connection, as a server that drops its client.
  void drop() {
    std::lock_guard lock(mutex_);
    if (client_.valid()) ::shutdown(client_.get(), SHUT_RDWR);
  }

 private:
  void run() {
    UniqueFd client(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.valid()) return;
    int fd = client.get();
    {
      std::lock_guard lock(mutex_);
      client_ = std::move(client);
    }
    char buf[4096];
    while (!stop_) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        sawEnd_ = n == 0;
        return;
      }
      std::lock_guard lock(mutex_);
      received_.append(buf, static_cast<size_t>(n));
    }
  }

  UniqueFd fd_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> sawEnd_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  UniqueFd client_;
  std::string received_;
};

}  // namespace nettest
