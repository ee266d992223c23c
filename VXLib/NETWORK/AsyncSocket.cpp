/*
 * Runs a TCP connection on a worker thread of its own and reports to a delegate on the main run
 * loop. connectToHost() starts the worker, which resolves, connects and then polls the socket;
 * writes reach it through a locked queue and an eventfd, and its results come back as events
 * posted to handle(). Reads are matched on the main side: bytes gather in received_ until a tag
 * from readData() claims them. session_ changes at each connect and close, so events from an
 * earlier connection are dropped. The socket's own members have no lock and belong to the main
 * thread.
 */
#include "VXLib/NETWORK/AsyncSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "VXLib/NETWORK/UniqueFd.h"
#include "platform/foundation/Log.h"

struct AsyncSocket::Event {
  enum class Kind { Connected, Data, Wrote, Closed };
  Kind kind = Kind::Closed;
  uint64_t session = 0;
  std::string data;
  long tag = 0;
  AsyncSocketError error;
};

namespace {

std::string systemError(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

struct AddrInfoDeleter {
  void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

}  // namespace

// The thread that owns the descriptor. It talks to the main thread only by
// posting events (never waiting on it), so joining it from the main thread
// cannot deadlock.
struct AsyncSocket::Worker {
  struct Shared {
    std::mutex mutex;
    std::deque<std::pair<std::string, long>> outgoing;
    bool stop = false;
    UniqueFd wake;  // an eventfd that interrupts poll()
  };

  std::shared_ptr<Shared> shared = std::make_shared<Shared>();
  std::thread thread;

  static void signal(Shared& s) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(s.wake.get(), &one, sizeof one);
  }

  ~Worker() {
    {
      std::lock_guard lock(shared->mutex);
      shared->stop = true;
    }
    signal(*shared);
    if (thread.joinable()) thread.join();
  }

  void enqueue(std::string bytes, long tag) {
    {
      std::lock_guard lock(shared->mutex);
      shared->outgoing.emplace_back(std::move(bytes), tag);
    }
    signal(*shared);
  }

  // Runs on the worker thread.
  static void run(std::shared_ptr<Shared> s, std::string host, uint16_t port, uint64_t session,
                  std::weak_ptr<AsyncSocket> owner) {
    // Stamps the session here, which is why the events built below pass 0. The weak owner lets an
    // event outlive the socket without effect.
    auto post = [&](Event event) {
      event.session = session;
      pf::RunLoop::main().post([owner, event = std::move(event)] {
        if (auto socket = owner.lock()) socket->handle(event);
      });
    };
    auto fail = [&](std::string message) {
      Event e;
      e.kind = Event::Kind::Closed;
      e.error = {AsyncSocketError::kSocketError, std::move(message)};
      post(std::move(e));
    };
    auto stopped = [&] {
      std::lock_guard lock(s->mutex);
      return s->stop;
    };
    auto drainWake = [&] {
      // One read resets the eventfd counter, so several signals merge into a single wake-up; stop
      // and the queue therefore have to be looked at themselves.
      uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(s->wake.get(), &count, sizeof count);
    };

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    std::unique_ptr<addrinfo, AddrInfoDeleter> addresses(found);
    if (rc != 0) return fail("cannot resolve " + host + ": " + gai_strerror(rc));

    UniqueFd fd;
    std::string lastError = "no address for " + host;
    // Tries the resolved addresses in order until one connects; when none does, the error of the
    // last attempt is reported.
    for (addrinfo* a = addresses.get(); a && !fd.valid(); a = a->ai_next) {
      UniqueFd candidate(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
      if (!candidate.valid()) {
        lastError = systemError("socket", errno);
        continue;
      }
      if (::connect(candidate.get(), a->ai_addr, a->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
          lastError = systemError("connect", errno);
          continue;
        }
        // Waits for the connection and the wake-up together, so a stop need not wait for the
        // connect to finish. Signals from early writes are drained here too, and their bytes stay
        // queued.
        for (;;) {
          pollfd fds[2] = {{candidate.get(), POLLOUT, 0}, {s->wake.get(), POLLIN, 0}};
          if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return fail(systemError("poll", errno));
          }
          if (fds[1].revents) {
            drainWake();
            if (stopped()) return;
          }
          if (fds[0].revents) break;
        }
        int err = 0;
        socklen_t len = sizeof err;
        // Writability alone does not mean success, as a refused connection wakes poll() too;
        // SO_ERROR holds the outcome.
        if (::getsockopt(candidate.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err != 0) {
          lastError = systemError("connect", err);
          continue;
        }
      }
      fd = std::move(candidate);
    }
    if (!fd.valid()) return fail(lastError);
    int one = 1;
    // Packets are small and each one matters at once (keep-alives).
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    post(Event{Event::Kind::Connected, 0, {}, 0, {}});

    std::string sending;
    size_t sent = 0;
    long sendingTag = 0;
    bool hasSending = false;
    std::string buffer(64 * 1024, '\0');
    for (;;) {
      // The queue is checked before each poll while nothing is being sent, so writes queued during
      // the connect are found although their signal was drained.
      if (!hasSending) {
        std::lock_guard lock(s->mutex);
        if (!s->outgoing.empty()) {
          std::tie(sending, sendingTag) = std::move(s->outgoing.front());
          s->outgoing.pop_front();
          sent = 0;
          hasSending = true;
        }
      }
      short events = POLLIN;
      // An idle socket usually has room to send, so asking for POLLOUT with nothing to send would
      // make poll() return at once and spin.
      if (hasSending) events |= POLLOUT;
      pollfd fds[2] = {{fd.get(), events, 0}, {s->wake.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return fail(systemError("poll", errno));
      }
      if (fds[1].revents) {
        drainWake();
        if (stopped()) return;
      }
      // A hang-up or error is read as well: recv() then yields the remaining bytes, 0 for the end,
      // or the error to report.
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        ssize_t n = ::recv(fd.get(), buffer.data(), buffer.size(), 0);
        if (n > 0) {
          post(Event{Event::Kind::Data, 0, buffer.substr(0, static_cast<size_t>(n)), 0, {}});
        } else if (n == 0) {
          return post(Event{Event::Kind::Closed, 0, {}, 0, {}});
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
          return fail(systemError("recv", errno));
        }
      }
      if (hasSending && (fds[0].revents & POLLOUT)) {
        // A send may take part of the bytes: of 10, the first call may take 6, and the next starts
        // at offset 6 with 4 left. MSG_NOSIGNAL turns a broken pipe into an error code instead of
        // a signal.
        ssize_t n = ::send(fd.get(), sending.data() + sent, sending.size() - sent, MSG_NOSIGNAL);
        if (n >= 0) {
          sent += static_cast<size_t>(n);
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
          return fail(systemError("send", errno));
        }
        if (sent == sending.size()) {
          post(Event{Event::Kind::Wrote, 0, {}, sendingTag, {}});
          hasSending = false;
          sending.clear();
        }
      }
    }
  }
};

AsyncSocket::AsyncSocket(std::weak_ptr<AsyncSocketDelegate> delegate) : delegate_(std::move(delegate)) {}

AsyncSocket::~AsyncSocket() {
  // Joins the worker first; events it has posted find no socket any more. No disconnect callback
  // is made on this path.
  worker_.reset();
  if (connectTimer_) connectTimer_->invalidate();
}

bool AsyncSocket::connectToHost(const std::string& host, uint16_t port, double timeoutSeconds, std::string* error) {
  auto refuse = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (state_ != State::Closed) return refuse("the socket is already connecting or connected");
  if (host.empty()) return refuse("no host to connect to");
  if (port == 0) return refuse("no port to connect to");
  auto worker = std::make_unique<Worker>();
  worker->shared->wake.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!worker->shared->wake.valid()) return refuse(systemError("eventfd", errno));

  ++session_;
  state_ = State::Connecting;
  host_ = host;
  port_ = port;
  received_.clear();
  readTags_.clear();
  worker->thread = std::thread(&Worker::run, worker->shared, host, port, session_, weak_from_this());
  worker_ = std::move(worker);
  // A negative timeout means no timer. The timer acts only when the same session is still
  // connecting.
  if (timeoutSeconds >= 0) {
    auto self = shared_from_this();
    uint64_t session = session_;
    connectTimer_ =
        pf::RunLoop::main().scheduleTimer<AsyncSocket>(timeoutSeconds, false, self, [session](AsyncSocket& socket) {
          if (socket.session_ == session && socket.state_ == State::Connecting) {
            socket.closeWithError({AsyncSocketError::kConnectTimeout, "connect timed out"});
          }
        });
  }
  return true;
}

void AsyncSocket::readData(long tag) {
  if (state_ == State::Closed) return;
  readTags_.push_back(tag);
  if (state_ == State::Connected && !received_.empty() && !deliveryPosted_) {
    // Bytes are waiting: hand them over in the next turn, never inside the
    // caller's own read request.
    deliveryPosted_ = true;
    std::weak_ptr<AsyncSocket> weak = weak_from_this();
    uint64_t session = session_;
    pf::RunLoop::main().post([weak, session] {
      auto socket = weak.lock();
      if (!socket) return;
      // Cleared even when the session has changed, or later reads could not post a delivery.
      socket->deliveryPosted_ = false;
      if (socket->session_ == session) socket->deliverReads();
    });
  }
}

void AsyncSocket::writeData(std::string bytes, long tag) {
  // Writes are taken while connecting too and wait in the queue until the connection stands.
  if (state_ == State::Closed || !worker_) return;
  worker_->enqueue(std::move(bytes), tag);
}

void AsyncSocket::disconnect() { close(); }

void AsyncSocket::handle(const Event& event) {
  // close() raises the session, so an event from session 1 that is still in the run loop meets 2
  // and is dropped.
  if (event.session != session_ || state_ == State::Closed) return;
  auto keepAlive = shared_from_this();  // a delegate may drop the socket inside a callback
  switch (event.kind) {
    case Event::Kind::Connected:
      if (state_ != State::Connecting) return;
      state_ = State::Connected;
      if (connectTimer_) connectTimer_->invalidate();
      connectTimer_.reset();
      if (auto d = delegate()) d->onSocketDidConnect(*this, host_, port_);
      break;
    case Event::Kind::Data:
      received_ += event.data;
      deliverReads();
      break;
    case Event::Kind::Wrote:
      if (auto d = delegate()) d->onSocketDidWriteData(*this, event.tag);
      break;
    case Event::Kind::Closed:
      // An orderly end from the peer carries no error and skips the will-disconnect callback.
      if (event.error.code == AsyncSocketError::kNoError) {
        close();
      } else {
        closeWithError(event.error);
      }
      break;
  }
}

void AsyncSocket::deliverReads() {
  uint64_t session = session_;
  // The conditions are checked anew after each callback, because the delegate may read, disconnect
  // or reconnect in it. One tag takes all waiting bytes: with 300 bytes and tags 1 and 2, tag 1
  // gets 300 and tag 2 waits.
  while (session_ == session && state_ == State::Connected && !received_.empty() && !readTags_.empty()) {
    long tag = readTags_.front();
    readTags_.erase(readTags_.begin());
    std::string chunk = std::move(received_);
    received_.clear();
    if (auto d = delegate()) d->onSocketDidReadData(*this, chunk, tag);
  }
}

void AsyncSocket::closeWithError(const AsyncSocketError& error) {
  if (state_ == State::Closed) return;
  auto keepAlive = shared_from_this();
  if (auto d = delegate()) d->onSocketWillDisconnectWithError(*this, error);
  close();
}

void AsyncSocket::close() {
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  ++session_;
  worker_.reset();
  if (connectTimer_) connectTimer_->invalidate();
  connectTimer_.reset();
  received_.clear();
  readTags_.clear();
  std::weak_ptr<AsyncSocket> weak = weak_from_this();
  // Posted, so that disconnect() returns before the delegate hears of it, and held weakly, so a
  // socket released meanwhile makes no callback.
  pf::RunLoop::main().post([weak] {
    auto socket = weak.lock();
    if (!socket) return;
    if (auto d = socket->delegate()) d->onSocketDidDisconnect(*socket);
  });
}
