#include "platform/testing/LoopbackServer.h"

#include <httplib.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace pf::testing {
namespace {

// The sizes are compared first because a string_view need not end in a zero byte; strncasecmp then
// stays within both.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Copies what the tests may ask for, since the library's request doesn't outlive the handler call.
// The target is split as it was sent, with escapes left in: "/a%20b?x=1" gives path "/a%20b" and
// query "x=1". Without a '?', substr(0, npos) takes the whole target as the path.
RecordedRequest record(const httplib::Request& req) {
  RecordedRequest r;
  r.method = req.method;
  size_t q = req.target.find('?');
  r.path = req.target.substr(0, q);
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  for (const auto& [name, value] : req.headers) r.headers.emplace_back(name, value);
  r.body = req.body;
  r.remotePort = req.remote_port;
  for (const auto& [name, value] : req.params) r.params.emplace_back(name, value);
  for (const auto& [key, file] : req.files)
    r.parts.push_back({file.name, file.filename, file.content_type, file.content});
  return r;
}

}  // namespace

// The first header of that name wins, in any letter case. A missing header and an empty one both
// give "".
std::string RecordedRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (sameName(n, name)) return v;
  }
  return {};
}

// Unlike header names, parameter names must match in case.
std::string RecordedRequest::param(std::string_view name) const {
  for (const auto& [n, v] : params) {
    if (n == name) return v;
  }
  return {};
}

// The pointer leads into this request's own parts, so it lasts only as long as the request.
// lastRequest() returns a copy: keep that in a variable before asking it for a part.
const RecordedPart* RecordedRequest::part(std::string_view name) const {
  for (const auto& p : parts) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

LoopbackReply LoopbackReply::text(std::string body, std::string contentType) {
  LoopbackReply reply;
  reply.body = std::move(body);
  reply.contentType = std::move(contentType);
  return reply;
}

LoopbackReply LoopbackReply::withStatus(int status, std::string body, std::string contentType) {
  LoopbackReply reply = text(std::move(body), std::move(contentType));
  reply.status = status;
  return reply;
}

// This and the modifiers below change a copy, so calls can be chained and a reply kept as a base
// for several variants.
LoopbackReply LoopbackReply::header(std::string name, std::string value) const {
  LoopbackReply reply = *this;
  reply.headers.emplace_back(std::move(name), std::move(value));
  return reply;
}

LoopbackReply LoopbackReply::delayed(double seconds) const {
  LoopbackReply reply = *this;
  reply.delaySeconds = seconds;
  return reply;
}

LoopbackReply LoopbackReply::droppedAfter(size_t bytes) const {
  LoopbackReply reply = *this;
  reply.dropAfter = bytes;
  return reply;
}

LoopbackReply LoopbackReply::trickled(double secondsPerByte) const {
  LoopbackReply reply = *this;
  reply.trickleSeconds = secondsPerByte;
  return reply;
}

LoopbackReply LoopbackReply::repeatedEndlessly() const {
  LoopbackReply reply = *this;
  reply.endless = true;
  return reply;
}

// Holds the server and all state shared with its threads. The handlers capture `this`, so the
// object must stay in one place, which the unique_ptr in LoopbackServer ensures.
struct LoopbackServer::Impl {
  Impl(const Tls* tls, bool keepConnections) {
    if (tls) {
      server = std::make_unique<httplib::SSLServer>(tls->certFile.c_str(), tls->keyFile.c_str());
      scheme = "https";
    } else {
      server = std::make_unique<httplib::Server>();
    }
    // An SSLServer reports itself invalid when it can't load the certificate or key.
    if (!server->is_valid()) fail("the loopback server cannot start (TLS files?)");
    // Enough workers that tests holding many delayed requests (the request
    // queue runs ten at once) never starve the server.
    server->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // One request per connection unless asked otherwise: an idle kept
    // connection holds up stop() for its time-out of a second.
    server->set_keep_alive_max_count(keepConnections ? 100 : 1);
    server->set_keep_alive_timeout(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);
    // The socket listens once bound: connections made before the accept
    // loop runs wait in the backlog.
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) fail("the loopback server cannot bind 127.0.0.1");
    // The thread starts in the constructor's body, when all members exist, including those
    // declared after `thread` that it and the workers use.
    thread = std::thread([this] {
      server->listen_after_bind();
      listenEnded = true;
    });
    // stop() does nothing to a server whose accept loop has not begun yet.
    while (!server->is_running()) {
      // Without this check a loop that ended at once would leave the constructor waiting for ever.
      if (listenEnded) fail("the loopback server's accept loop ended at once");
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  ~Impl() {
    {
      std::lock_guard lock(mutex);
      // Set under the mutex so that a waiter between testing the flag and falling asleep can't
      // miss the wake-up. It has to precede stop() and join(): the accept thread ends only when
      // the workers do, so a reply delayed by 30 seconds would hold up the destructor that long.
      stopping = true;
    }
    wake.notify_all();
    server->stop();
    thread.join();
  }

  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "LoopbackServer: %s\n", what);
    std::abort();
  }

  // Each request is recorded before its reply is made, so a test sees it while the reply is still
  // delayed, and also when no route matches and the answer is 404.
  void handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest request = record(req);
    LoopbackReply reply;
    Handler handler;
    bool routed = false;
    {
      std::lock_guard lock(mutex);
      received.push_back(request);
      if (auto it = routes.find(request.path); it != routes.end()) {
        routed = true;
        // Copied out under the lock, because on() may replace the route while this request is
        // still being answered.
        handler = it->second.handler;
        reply = it->second.reply;
      }
    }
    if (handler) {
      // Runs without the lock, so a handler may itself call on() or requests(); with the mutex
      // held that would deadlock. Several workers may be in the same handler at once.
      reply = handler(request);
    } else if (!routed) {
      reply.status = 404;
      reply.body = "no route for " + request.path;
    }
    if (reply.delaySeconds > 0) {
      std::unique_lock lock(mutex);
      // The wait gives up the mutex, so other requests go on meanwhile. When the server stops, it
      // ends early.
      wake.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds), [this] { return stopping; });
    }
    // The server answers a Range header with the requested bytes of a
    // plain body; say so as real servers do.
    res.status = reply.status == 200 && !req.ranges.empty() && !reply.dropAfter ? 206 : reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    // The first matching branch decides: a reply set both to drop and to trickle only drops.
    if (reply.dropAfter) {
      // The provider fails after `dropAfter` bytes, and the server then
      // closes the connection in the middle of the announced body.
      auto body = std::make_shared<std::string>(reply.body.empty() ? std::string(64, 'x') : reply.body);
      // At least one byte of the announced length must stay unsent, or the client would see a
      // complete body. For 64 bytes, a drop after 10 sends 10 and a drop after 1000 sends 63. An
      // empty body was replaced above, as size() - 1 would wrap round at zero.
      size_t keep = std::min(*reply.dropAfter, body->size() - 1);
      res.set_content_provider(body->size(), reply.contentType,
                               [body, keep](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset < keep) sink.write(body->data() + offset, keep - offset);
                                 return false;
                               });
    } else if (reply.trickleSeconds > 0) {
      // The provider runs after handle() has returned and `reply` is gone, so it shares ownership
      // of the body.
      auto body = std::make_shared<std::string>(reply.body);
      res.set_content_provider(
          body->size(), reply.contentType,
          [this, body, pause = reply.trickleSeconds](size_t offset, size_t, httplib::DataSink& sink) {
            // The pause comes before every byte, the first included: 10 bytes at 0.1 seconds take
            // about a second.
            if (!pauseUnlessStopping(pause)) return false;
            return sink.write(body->data() + offset, 1);
          });
    } else if (reply.endless) {
      auto body = std::make_shared<std::string>(reply.body.empty() ? std::string(64 * 1024, 'x') : reply.body);
      // Chunked, because no length can be announced. The provider doesn't call sink.done(), so the
      // body repeats until the client goes away or the server stops.
      res.set_chunked_content_provider(reply.contentType, [this, body](size_t, httplib::DataSink& sink) {
        if (!pauseUnlessStopping(0)) return false;
        return sink.write(body->data(), body->size());
      });
    } else {
      res.set_content(reply.body, reply.contentType);
    }
  }

  // False when the server stops meanwhile.
  bool pauseUnlessStopping(double seconds) {
    std::unique_lock lock(mutex);
    if (seconds > 0) wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    return !stopping;
  }

  // A set handler makes the reply; with a null one the fixed reply is sent.
  struct Route {
    LoopbackReply reply;
    Handler handler;
  };

  std::unique_ptr<httplib::Server> server;
  std::string scheme = "http";
  int port = 0;
  std::thread thread;
  // Written by the accept thread and read by the constructor without the mutex, hence atomic.
  std::atomic<bool> listenEnded{false};
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::map<std::string, Route> routes;
  std::vector<RecordedRequest> received;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>(nullptr, false)) {}
// The parameter only picks this overload; its value is not used.
LoopbackServer::LoopbackServer(KeepConnections) : impl_(std::make_unique<Impl>(nullptr, true)) {}
LoopbackServer::LoopbackServer(const Tls& tls) : impl_(std::make_unique<Impl>(&tls, false)) {}
// Defined here, where Impl is complete, as the unique_ptr needs to delete it.
LoopbackServer::~LoopbackServer() = default;

int LoopbackServer::port() const { return impl_->port; }

std::string LoopbackServer::baseUrl() const { return impl_->scheme + "://127.0.0.1:" + std::to_string(impl_->port); }

std::string LoopbackServer::url(std::string_view pathAndQuery) const { return baseUrl() + std::string(pathAndQuery); }

// May be called while the server runs. A later call for the same path replaces the route,
// whichever overload set it. The path is compared without the query, so "/a" also answers
// "/a?x=1".
void LoopbackServer::on(std::string path, LoopbackReply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[std::move(path)] = {std::move(reply), nullptr};
}

void LoopbackServer::on(std::string path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[std::move(path)] = {{}, std::move(handler)};
}

// Returns a copy, since workers may append to the list as soon as the lock is released.
std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

size_t LoopbackServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received.size();
}

// The request recorded last, which need not be the one answered last. With none recorded, an empty
// request comes back.
RecordedRequest LoopbackServer::lastRequest() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received.empty() ? RecordedRequest{} : impl_->received.back();
}

// Forgets the requests but keeps the routes, so a test can count afresh from here.
void LoopbackServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->received.clear();
}

}  // namespace pf::testing
