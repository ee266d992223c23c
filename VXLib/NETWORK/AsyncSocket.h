#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"

class AsyncSocket;

// Why a connection ends. The numbered codes are the socket's own; an error
// of the operating system (refused, reset, unreachable, no such host) is
// kSocketError with the system's text.
struct AsyncSocketError {
  static constexpr int32_t kSocketError = -1;
  static constexpr int32_t kNoError = 0;
  static constexpr int32_t kCanceled = 1;
  static constexpr int32_t kConnectTimeout = 2;
  static constexpr int32_t kReadMaxedOut = 3;
  static constexpr int32_t kReadTimeout = 4;
  static constexpr int32_t kWriteTimeout = 5;

  int32_t code = kNoError;
  std::string message;
};

// Events of an AsyncSocket, all on the main run loop. Every operation is
// optional.
class AsyncSocketDelegate {
 public:
  virtual ~AsyncSocketDelegate() = default;
  virtual void onSocketDidConnect(AsyncSocket& /*sock*/, const std::string& /*host*/, uint16_t /*port*/) {}
  // The connection is about to close because of `error`; onSocketDidDisconnect
  // follows in a later turn of the run loop. A close by the peer or by
  // disconnect() has no error and skips this call.
  virtual void onSocketWillDisconnectWithError(AsyncSocket& /*sock*/, const AsyncSocketError& /*error*/) {}
  virtual void onSocketDidDisconnect(AsyncSocket& /*sock*/) {}
  virtual void onSocketDidReadData(AsyncSocket& /*sock*/, const std::string& /*data*/, long /*tag*/) {}
  virtual void onSocketDidWriteData(AsyncSocket& /*sock*/, long /*tag*/) {}
  // Part of the interface for TLS sockets; a plain TCP socket never secures.
  virtual void onSocketDidSecure(AsyncSocket& /*sock*/) {}
};

// An asynchronous TCP client socket. A worker thread of the socket does the
// blocking work (name lookup, connect, send, receive) on a non-blocking
// descriptor and posts every event to the main run loop, where the delegate
// hears of it. The connect time-out is a run-loop timer, so it follows the
// run loop's clock (a test's ManualClock).
//
// Reads and writes never time out. A read takes whatever bytes have arrived
// (one chunk per read, as the peer's bytes come); bytes that arrive while no
// read is pending wait for the next read. Writes go out in order.
//
// Use on the main thread; make it with std::make_shared (events reach the
// socket through a weak reference, so dropping it silences them).
class AsyncSocket : public std::enable_shared_from_this<AsyncSocket> {
 public:
  explicit AsyncSocket(std::weak_ptr<AsyncSocketDelegate> delegate);
  // Stops the worker and closes the descriptor without callbacks.
  ~AsyncSocket();
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // Starts connecting; a negative time-out waits for the system. False, with
  // the reason in `error`, when the socket is already connecting or
  // connected, or the host or port cannot be used; the delegate then hears
  // nothing of this call.
  bool connectToHost(const std::string& host, uint16_t port, double timeoutSeconds, std::string* error);
  void readData(long tag);
  // Queues the bytes; onSocketDidWriteData follows once all are sent.
  void writeData(std::string bytes, long tag);
  // Closes at once; onSocketDidDisconnect follows in a later turn.
  // Nothing happens when the socket is not open.
  void disconnect();

  bool isConnected() const { return state_ == State::Connected; }
  // Connecting or connected.
  bool isOpen() const { return state_ != State::Closed; }

 private:
  enum class State { Closed, Connecting, Connected };
  struct Worker;
  struct Event;

  void handle(const Event& event);
  void closeWithError(const AsyncSocketError& error);
  void close();
  void deliverReads();
  std::shared_ptr<AsyncSocketDelegate> delegate() const { return delegate_.lock(); }

  std::weak_ptr<AsyncSocketDelegate> delegate_;
  State state_ = State::Closed;
  uint64_t session_ = 0;  // events of an earlier connection are ignored
  std::unique_ptr<Worker> worker_;
  pf::TimerRef connectTimer_;
  std::string host_;
  uint16_t port_ = 0;
  std::string received_;        // bytes waiting for a read
  std::vector<long> readTags_;  // reads waiting for bytes, oldest first
  bool deliveryPosted_ = false;
};
