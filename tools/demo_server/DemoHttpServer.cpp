#include "tools/demo_server/DemoHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace demo {

std::string DemoRequest::param(std::string_view name) const {
  for (const auto& [n, v] : params) {
    if (n == name) return v;
  }
  return {};
}

bool DemoRequest::has(std::string_view name) const {
  for (const auto& [n, v] : params) {
    if (n == name) return true;
  }
  return false;
}

std::string DemoRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return v;
  }
  return "";
}

std::vector<std::pair<std::string, std::string>> DemoRequest::cookies() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [n, v] : headers) {
    if (n.size() != 6 || !std::equal(n.begin(), n.end(), "cookie", [](char a, char b) { return std::tolower(a) == b; }))
      continue;
    size_t start = 0;
    while (start < v.size()) {
      size_t end = v.find(';', start);
      if (end == std::string::npos) end = v.size();
      std::string piece = v.substr(start, end - start);
      const size_t first = piece.find_first_not_of(' ');
      piece = first == std::string::npos ? "" : piece.substr(first);
      const size_t eq = piece.find('=');
      if (!piece.empty()) out.emplace_back(piece.substr(0, eq), eq == std::string::npos ? "" : piece.substr(eq + 1));
      start = end + 1;
    }
  }
  return out;
}

long long DemoRequest::intParam(std::string_view name, long long fallback) const {
  if (!has(name)) return fallback;
  std::string text = param(name);
  if (text.empty()) return fallback;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0' ? value : fallback;
}

DemoReply DemoReply::json(const nlohmann::json& value) {
  DemoReply reply;
  // Texts that are no UTF-8 are replaced rather than thrown on a worker.
  reply.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return reply;
}

DemoReply DemoReply::dropped() {
  DemoReply reply;
  reply.drop = true;
  return reply;
}

DemoReply DemoReply::text(std::string body, std::string contentType) {
  DemoReply reply;
  reply.body = std::move(body);
  reply.contentType = std::move(contentType);
  return reply;
}

DemoFault DemoFault::delay(double seconds) {
  DemoFault f;
  f.kind = Kind::Delay;
  f.seconds = seconds;
  return f;
}

DemoFault DemoFault::serverError() {
  DemoFault f;
  f.kind = Kind::ServerError;
  return f;
}

DemoFault DemoFault::notJson() {
  DemoFault f;
  f.kind = Kind::NotJson;
  return f;
}

DemoFault DemoFault::drop() {
  DemoFault f;
  f.kind = Kind::Drop;
  return f;
}

DemoFault DemoFault::hold() {
  DemoFault f;
  f.kind = Kind::Hold;
  return f;
}

DemoFault DemoFault::errorCode() {
  DemoFault f;
  f.kind = Kind::ErrorCode;
  return f;
}

DemoFault DemoFault::garbage() {
  DemoFault f;
  f.kind = Kind::Garbage;
  return f;
}

DemoFault DemoFault::dashes() {
  DemoFault f;
  f.kind = Kind::Dashes;
  return f;
}

DemoFault DemoFault::blank() {
  DemoFault f;
  f.kind = Kind::Blank;
  return f;
}

DemoFault DemoFault::badByte() {
  DemoFault f;
  f.kind = Kind::BadByte;
  return f;
}

DemoFault DemoFault::oversized() {
  DemoFault f;
  f.kind = Kind::Oversized;
  return f;
}

DemoFault DemoFault::oddNumbers() {
  DemoFault f;
  f.kind = Kind::OddNumbers;
  return f;
}

DemoFault DemoFault::newestFirst() {
  DemoFault f;
  f.kind = Kind::NewestFirst;
  return f;
}

DemoFault DemoFault::badDate() {
  DemoFault f;
  f.kind = Kind::BadDate;
  return f;
}

DemoFault DemoFault::sized(size_t bytes, bool chunked) {
  DemoFault f;
  f.kind = Kind::Sized;
  f.bytes = bytes;
  f.chunked = chunked;
  return f;
}

DemoFault DemoFault::once() const {
  DemoFault f = *this;
  f.times = 1;
  return f;
}

namespace {

DemoRequest record(const httplib::Request& req) {
  DemoRequest r;
  r.method = req.method;
  size_t q = req.target.find('?');
  r.path = req.target.substr(0, q);
  if (q != std::string::npos) r.query = req.target.substr(q + 1);
  r.body = req.body;
  // httplib keeps parameters in a multimap sorted by name; the query text
  // gives the order in which they came.
  std::multimap<std::string, std::string> left(req.params.begin(), req.params.end());
  size_t start = 0;
  while (start <= r.query.size() && !r.query.empty()) {
    size_t end = r.query.find('&', start);
    if (end == std::string::npos) end = r.query.size();
    std::string piece = r.query.substr(start, end - start);
    std::string key = httplib::detail::decode_url(piece.substr(0, piece.find('=')), true);
    if (auto it = left.find(key); it != left.end()) {
      r.params.emplace_back(it->first, it->second);
      left.erase(it);
    }
    start = end + 1;
  }
  for (const auto& [name, value] : left) r.params.emplace_back(name, value);  // form fields
  for (const auto& [name, file] : req.files) {
    r.parts.push_back({file.name, file.filename, file.content_type, file.content});
    if (file.filename.empty()) r.params.emplace_back(file.name, file.content);
  }
  for (const auto& [name, value] : req.headers) r.headers.emplace_back(name, value);
  return r;
}

std::string faultKey(const std::string& path, const std::string& number) { return path + '\n' + number; }

// Every value under "results" becomes the text "--", as a broken feed sends
// it; the lists and objects holding them and the envelope stay. A body that
// is no JSON envelope stays as it is.
void garble(nlohmann::json& value) {
  if (value.is_array() || value.is_object()) {
    for (auto& element : value) garble(element);
  } else {
    value = "--";
  }
}

// Only the numbers under "results" become "--".
void dash(nlohmann::json& value) {
  if (value.is_array() || value.is_object()) {
    for (auto& element : value) dash(element);
  } else if (value.is_number()) {
    value = "--";
  }
}

// Only the texts under "results" become the empty text.
void blank(nlohmann::json& value) {
  if (value.is_array() || value.is_object()) {
    for (auto& element : value) blank(element);
  } else if (value.is_string()) {
    value = "";
  }
}

// Marks the first text under "results"; true once marked.
constexpr const char* kBadByteMark = "@@demo-bad-byte@@";
bool markFirstText(nlohmann::json& value) {
  if (value.is_string()) {
    value = kBadByteMark + value.get<std::string>();
    return true;
  }
  if (value.is_array() || value.is_object()) {
    for (auto& element : value) {
      if (markFirstText(element)) return true;
    }
  }
  return false;
}

// Where an oversized reply's repeated rows go into its text.
constexpr const char* kOversizedMark = "@@demo-oversized@@";

// The numbers become in turn "NaN", "Infinity" and marks that the reply's
// text turns into numbers no JSON library holds as they are.
constexpr const char* kHugeMark = "@@demo-1e300@@";
constexpr const char* kBeyond64Mark = "@@demo-beyond-64-bits@@";
void oddNumbers(nlohmann::json& value, size_t& turn) {
  if (value.is_array() || value.is_object()) {
    for (auto& element : value) oddNumbers(element, turn);
  } else if (value.is_number()) {
    static const char* const odd[] = {"NaN", "Infinity", kHugeMark, kBeyond64Mark};
    value = odd[turn++ % 4];
  }
}

void replaceAll(std::string& text, std::string_view mark, std::string_view by) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
    text.replace(at, mark.size(), by);
  }
}

// Rows grouped by their first entry, the groups in descending order of it.
void newestFirst(nlohmann::json& rows) {
  std::vector<nlohmann::json> groups;  // lists of rows
  std::vector<nlohmann::json> keys;
  for (const auto& row : rows) {
    nlohmann::json key = row.is_array() && !row.empty() ? row[0] : nlohmann::json();
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) {
      keys.push_back(key);
      groups.push_back(nlohmann::json::array());
      it = keys.end() - 1;
    }
    groups[static_cast<size_t>(it - keys.begin())].push_back(row);
  }
  std::vector<size_t> order(keys.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[b] < keys[a]; });
  rows = nlohmann::json::array();
  for (size_t i : order) {
    for (auto& row : groups[i]) rows.push_back(std::move(row));
  }
}

// The envelope with its "results" rows repeated until the text is `bytes`
// long, spaces after the rows filling what one more row would pass; built
// as text, as a 60 MB tree would take the server long.
std::string grown(nlohmann::json& reply, size_t bytes) {
  const nlohmann::json& rows = reply["results"];
  if (!rows.is_array() || rows.empty()) return reply.dump();
  std::string rowsText = rows.dump();
  rowsText = rowsText.substr(1, rowsText.size() - 2);
  constexpr const char* kMark = "\"@@rows@@\"";
  reply["results"] = "@@rows@@";
  const std::string shell = reply.dump();
  const size_t at = shell.find(kMark);
  std::string text = shell.substr(0, at) + "[" + rowsText;
  const size_t tail = shell.size() - at - std::strlen(kMark) + 1;
  while (text.size() + 1 + rowsText.size() + tail <= bytes) text.append(",").append(rowsText);
  text.append("]").append(shell, at + std::strlen(kMark));
  if (text.size() < bytes) text.append(bytes - text.size(), ' ');
  return text;
}

// The body with the rows under "results" changed by `fault`; a body that is
// no JSON envelope stays as it is.
std::string faulted(const std::string& body, const DemoFault& fault) {
  using Kind = DemoFault::Kind;
  const Kind kind = fault.kind;
  if (kind != Kind::Garbage && kind != Kind::Dashes && kind != Kind::Blank && kind != Kind::BadByte &&
      kind != Kind::Oversized && kind != Kind::OddNumbers && kind != Kind::NewestFirst && kind != Kind::BadDate &&
      kind != Kind::Sized) {
    return body;
  }
  nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
  if (!reply.is_object() || !reply.contains("results")) return body;
  nlohmann::json& results = reply["results"];
  if ((kind == Kind::Garbage || kind == Kind::Dashes || kind == Kind::Blank) && fault.rows > 0 && results.is_array() &&
      results.size() > fault.rows) {
    results.erase(results.begin() + static_cast<std::ptrdiff_t>(fault.rows), results.end());
  }
  switch (kind) {
    case DemoFault::Kind::Garbage:
      garble(results);
      return reply.dump();
    case DemoFault::Kind::Dashes:
      dash(results);
      return reply.dump();
    case DemoFault::Kind::Blank:
      blank(results);
      return reply.dump();
    case DemoFault::Kind::BadByte: {
      if (!markFirstText(results)) return body;
      std::string text = reply.dump();
      text.replace(text.find(kBadByteMark), std::string_view(kBadByteMark).size(), "\xFF");
      return text;
    }
    case DemoFault::Kind::Oversized: {
      if (!results.is_array()) return body;
      // The rows' text repeated, not the rows: copying and printing half a
      // million values took an instrumented server on a busy machine longer
      // than the client waits for a reply, so the fault came as a timeout.
      const std::string rows = results.dump();
      const std::string_view inner = std::string_view(rows).substr(1, rows.size() - 2);
      std::string repeated = "[";
      if (!inner.empty()) {
        repeated.reserve(DemoFault::kOversizedCopies * (inner.size() + 1) + 1);
        for (int copy = 0; copy < DemoFault::kOversizedCopies; ++copy) {
          if (copy > 0) repeated += ',';
          repeated += inner;
        }
      }
      repeated += ']';
      results = kOversizedMark;
      std::string text = reply.dump();
      text.replace(text.find(std::string("\"") + kOversizedMark + "\""), std::string_view(kOversizedMark).size() + 2,
                   repeated);
      return text;
    }
    case DemoFault::Kind::OddNumbers: {
      size_t turn = 0;
      oddNumbers(results, turn);
      std::string text = reply.dump();
      replaceAll(text, std::string("\"") + kHugeMark + "\"", "1e300");
      replaceAll(text, std::string("\"") + kBeyond64Mark + "\"", "123456789012345678901234567890");
      return text;
    }
    case DemoFault::Kind::NewestFirst:
      if (!results.is_array()) return body;
      newestFirst(results);
      return reply.dump();
    case DemoFault::Kind::BadDate: {
      if (!results.is_array() || results.empty() || !results.back().is_array() || results.back().empty()) return body;
      nlohmann::json row = results.back();
      row[0] = DemoFault::kBadDate;
      results.push_back(std::move(row));
      return reply.dump();
    }
    case DemoFault::Kind::Sized:
      return grown(reply, fault.bytes);
    default:
      return body;
  }
}

}  // namespace

struct DemoHttpServer::Impl {
  struct Dispatch {
    std::string param;
    Handler fallback;
    std::map<std::string, Handler> functions;
  };

  Impl(std::string serverName, int wantedPort, int threads) : name(std::move(serverName)) {
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // One request per connection: an idle keep-alive connection would hold
    // up stop() for its whole time-out.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(1);
    // Without the library's SO_REUSEPORT: a port another server listens on
    // is taken, not silently shared with it.
    server.set_socket_options([](socket_t sock) {
      int yes = 1;
      ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    if (wantedPort > 0) {
      port = server.bind_to_port("127.0.0.1", wantedPort) ? wantedPort : -1;
    } else {
      port = server.bind_to_any_port("127.0.0.1");
    }
    if (port <= 0) {
      throw std::runtime_error("demo server " + name + ": cannot listen on 127.0.0.1:" + std::to_string(wantedPort) +
                               (wantedPort > 0 ? " (is the port taken?)" : ""));
    }
    thread = std::thread([this] {
      server.listen_after_bind();
      listenEnded = true;
    });
    // stop() is lost on a server whose accept loop has not begun.
    while (!server.is_running() && !listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~Impl() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    server.stop();
    thread.join();
  }

  // Called with the mutex held.
  std::optional<DemoFault> takeFault(const std::string& path, const std::string& number) {
    // A fault of the function number comes before one of the whole path.
    auto it = number.empty() ? faults.end() : faults.find(faultKey(path, number));
    if (it == faults.end()) it = faults.find(faultKey(path, ""));
    if (it == faults.end()) return std::nullopt;
    DemoFault f = it->second;
    if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
    return f;
  }

  void handle(const httplib::Request& req, httplib::Response& res) {
    DemoRequest request = record(req);
    Handler handler;
    std::string number;
    // A release after the request was recorded lets it go, even one that
    // comes before the hold below begins.
    uint64_t generation = 0;
    std::optional<DemoFault> fault;
    {
      std::lock_guard lock(mutex);
      received.push_back(request);
      if (received.size() > kKeptRequests) received.pop_front();
      ++receivedCount;
      generation = releases;
      // A servlet container ignores path parameters such as
      // ";jsessionid=...": fall back to the path without them.
      for (const std::string& path : {request.path, request.path.substr(0, request.path.find(';'))}) {
        if (auto it = routes.find(path); it != routes.end()) {
          handler = it->second;
        } else if (auto d = dispatches.find(path); d != dispatches.end()) {
          number = request.param(d->second.param);
          auto f = d->second.functions.find(number);
          handler = f != d->second.functions.end() ? f->second : d->second.fallback;
        }
        if (handler) break;
      }
      for (auto f = folders.begin(); !handler && f != folders.end(); ++f) {
        if (request.path.starts_with(f->first)) handler = f->second;
      }
      // Taken with the record: a counted fault goes to the requests in the
      // order they were recorded, not in the order their threads get here.
      fault = takeFault(request.path, number);
    }
    arrived.notify_all();

    if (fault && (fault->kind == DemoFault::Kind::Delay || fault->kind == DemoFault::Kind::Hold)) {
      std::unique_lock lock(mutex);
      if (fault->kind == DemoFault::Kind::Delay) {
        wake.wait_for(lock, std::chrono::duration<double>(fault->seconds), [this] { return stopping; });
      } else {
        ++held;
        arrived.notify_all();
        wake.wait(lock, [&] { return stopping || releases != generation; });
        --held;
      }
      fault.reset();
    }
    if (fault && fault->kind == DemoFault::Kind::ServerError) {
      res.status = 500;
      res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
      return;
    }
    if (fault && fault->kind == DemoFault::Kind::NotJson) {
      res.set_content("<html><body>系统维护中</body></html>", "text/html; charset=utf-8");
      return;
    }
    if (fault && fault->kind == DemoFault::Kind::ErrorCode) {
      res.set_content(R"({"errorNo":-1,"errorInfo":"系统繁忙，请稍后再试","results":[]})",
                      "application/json; charset=utf-8");
      return;
    }
    // The headers announce a body, a few bytes of it go out, then the
    // connection closes.
    auto dropReply = [&res] {
      res.set_content_provider(64, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset == 0) sink.write("{\"errorNo\"", 10);
        return false;
      });
    };
    if (fault && fault->kind == DemoFault::Kind::Drop) return dropReply();

    DemoReply reply;
    if (!handler) {
      reply = DemoReply::text("no route for " + request.path);
      reply.status = 404;
    } else {
      try {
        reply = handler(request);
      } catch (const std::exception& e) {
        reply = DemoReply::text(std::string("handler failed: ") + e.what());
        reply.status = 500;
      }
    }
    if (reply.drop) return dropReply();
    if (fault) reply.body = faulted(reply.body, *fault);
    res.status = reply.status;
    if (fault && fault->kind == DemoFault::Kind::Sized && fault->chunked) {
      // No length up front: pieces of 64 KiB until the body is out.
      auto body = std::make_shared<std::string>(std::move(reply.body));
      res.set_chunked_content_provider(reply.contentType, [body](size_t offset, httplib::DataSink& sink) {
        if (offset >= body->size()) {
          sink.done();
          return true;
        }
        return sink.write(body->data() + offset, std::min<size_t>(64 * 1024, body->size() - offset));
      });
      return;
    }
    res.set_content(reply.body, reply.contentType);
  }

  std::string name;
  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::atomic<bool> listenEnded{false};

  mutable std::mutex mutex;
  std::condition_variable wake;             // delays and holds
  mutable std::condition_variable arrived;  // waitForRequests, waitForHeld
  bool stopping = false;
  uint64_t releases = 0;
  size_t held = 0;  // replies waiting for a release
  std::map<std::string, Handler> routes;
  std::map<std::string, Handler> folders;
  std::map<std::string, Dispatch> dispatches;
  std::map<std::string, DemoFault> faults;
  // The latest requests only: a demo that runs for days must not keep
  // every body it was sent.
  std::deque<DemoRequest> received;
  size_t receivedCount = 0;  // since the last clearRequests()
};

DemoHttpServer::DemoHttpServer(std::string name, int port, int threads)
    : impl_(std::make_unique<Impl>(std::move(name), port, threads < 1 ? 1 : threads)) {}

DemoHttpServer::~DemoHttpServer() = default;

const std::string& DemoHttpServer::name() const { return impl_->name; }
int DemoHttpServer::port() const { return impl_->port; }
std::string DemoHttpServer::address() const { return "127.0.0.1:" + std::to_string(impl_->port); }
std::string DemoHttpServer::baseUrl() const { return "http://" + address(); }

void DemoHttpServer::route(const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[path] = std::move(handler);
}

void DemoHttpServer::routeFolder(const std::string& folder, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->folders[folder] = std::move(handler);
}

void DemoHttpServer::dispatch(const std::string& path, const std::string& param, Handler fallback) {
  std::lock_guard lock(impl_->mutex);
  auto& d = impl_->dispatches[path];
  d.param = param;
  d.fallback = std::move(fallback);
}

void DemoHttpServer::function(const std::string& path, const std::string& number, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  auto [it, added] = impl_->dispatches.try_emplace(path);
  if (added) {
    it->second.param = "funcNo";
    it->second.fallback = [](const DemoRequest& r) {
      DemoReply reply = DemoReply::text("no function " + r.param("funcNo"));
      reply.status = 404;
      return reply;
    };
  }
  it->second.functions[number] = std::move(handler);
}

void DemoHttpServer::fault(const std::string& path, DemoFault fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults[faultKey(path, "")] = fault;
}

void DemoHttpServer::fault(const std::string& path, const std::string& number, DemoFault fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults[faultKey(path, number)] = fault;
}

void DemoHttpServer::clearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
}

void DemoHttpServer::releaseHeld() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->releases++;
  }
  impl_->wake.notify_all();
}

std::vector<DemoRequest> DemoHttpServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return {impl_->received.begin(), impl_->received.end()};
}

size_t DemoHttpServer::requestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->receivedCount;
}

DemoRequest DemoHttpServer::lastRequest() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received.empty() ? DemoRequest{} : impl_->received.back();
}

void DemoHttpServer::clearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->received.clear();
  impl_->receivedCount = 0;
}

bool DemoHttpServer::waitForRequests(size_t count, double timeoutSeconds) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->arrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                 [&] { return impl_->receivedCount >= count; });
}

size_t DemoHttpServer::heldCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->held;
}

bool DemoHttpServer::waitForHeld(size_t count, double timeoutSeconds) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->arrived.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                 [&] { return impl_->held >= count; });
}

}  // namespace demo
