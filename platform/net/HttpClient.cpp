#include "platform/net/HttpClient.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/HostTable.h"

namespace pf {

using detail::CurlEasy;
using detail::CurlTransfer;

namespace {

struct CurlMultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct CurlShareDeleter {
  void operator()(CURLSH* s) const { curl_share_cleanup(s); }
};

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// The client's worker: one curl multi handle driving every transfer, fed
// through `incoming` and woken by curl_multi_wakeup.
struct HttpClientCore {
  HttpClientCore() {
    initCurlOnce();
    multi.reset(curl_multi_init());
    share.reset(curl_share_init());
    curl_share_setopt(share.get(), CURLSHOPT_LOCKFUNC, &HttpClientCore::lockShare);
    curl_share_setopt(share.get(), CURLSHOPT_UNLOCKFUNC, &HttpClientCore::unlockShare);
    curl_share_setopt(share.get(), CURLSHOPT_USERDATA, this);
    curl_share_setopt(share.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }

  ~HttpClientCore() {
    for (auto& t : transfers) curl_multi_remove_handle(multi.get(), t->handle());
    transfers.clear();
  }

  static void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<HttpClientCore*>(self)->shareLocks[data].lock();
  }
  static void unlockShare(CURL*, curl_lock_data data, void* self) {
    static_cast<HttpClientCore*>(self)->shareLocks[data].unlock();
  }

  void enqueue(const std::shared_ptr<HttpTask>& task) {
    bool accepted = false;
    {
      std::lock_guard lock(mutex);
      if (!stopping) {
        incoming.push_back(task);
        accepted = true;
        if (live.size() >= liveBeforePrune) {
          std::erase_if(live, [](const std::weak_ptr<HttpTask>& t) { return t.expired(); });
          liveBeforePrune = 2 * live.size() + 64;
        }
        if (task->mode_ != HttpTask::Mode::Blocking) live.push_back(task);
      }
    }
    if (accepted) {
      wake();
    } else {
      HttpResult result;
      result.error = HttpError{HttpError::Kind::Shutdown, "the HTTP client is shut down"};
      task->postResult(std::move(result));
    }
  }

  void wake() { curl_multi_wakeup(multi.get()); }

  void stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake();
    if (worker.joinable()) worker.join();
  }

  void run();
  void start(std::shared_ptr<HttpTask> task);
  void drop(size_t index);
  void shutDown();

  std::unique_ptr<CURLM, CurlMultiDeleter> multi;
  std::unique_ptr<CURLSH, CurlShareDeleter> share;
  std::mutex shareLocks[CURL_LOCK_DATA_LAST];
  std::mutex mutex;
  std::deque<std::shared_ptr<HttpTask>> incoming;
  // Every task not yet released, for cancelAll().
  std::vector<std::weak_ptr<HttpTask>> live;
  size_t liveBeforePrune = 64;
  bool stopping = false;
  std::vector<std::unique_ptr<CurlTransfer>> transfers;  // worker thread only
  std::thread worker;
};

void HttpClientCore::start(std::shared_ptr<HttpTask> task) {
  if (task->cancelled_) return;
  auto transfer = std::make_unique<CurlTransfer>(std::move(task));
  if (auto error = transfer->prepare(share.get())) {
    HttpResult result;
    result.error = std::move(error);
    transfer->task()->postResult(std::move(result));
    return;
  }
  if (curl_multi_add_handle(multi.get(), transfer->handle()) != CURLM_OK) {
    HttpResult result;
    result.error = HttpError{HttpError::Kind::Transport, "cannot start the transfer"};
    transfer->task()->postResult(std::move(result));
    return;
  }
  transfers.push_back(std::move(transfer));
}

void HttpClientCore::drop(size_t index) {
  curl_multi_remove_handle(multi.get(), transfers[index]->handle());
  transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(index));
}

void HttpClientCore::run() {
  // A write to a connection the server closed must fail, not kill the
  // process (TLS writes do not pass MSG_NOSIGNAL).
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  for (;;) {
    std::deque<std::shared_ptr<HttpTask>> fresh;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      fresh.swap(incoming);
    }
    for (auto& task : fresh) start(std::move(task));

    int running = 0;
    curl_multi_perform(multi.get(), &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (size_t i = 0; i < transfers.size(); ++i) {
        if (transfers[i]->handle() != message->easy_handle) continue;
        if (!transfers[i]->task()->cancelled_) transfers[i]->complete(message->data.result);
        drop(i);
        break;
      }
    }

    auto now = CurlTransfer::Clock::now();
    auto wakeAt = now + std::chrono::seconds(1);
    for (size_t i = 0; i < transfers.size();) {
      auto& t = *transfers[i];
      if (t.task()->cancelled_) {
        drop(i);
      } else if (t.deadline() <= now) {
        t.timeOut();
        drop(i);
      } else {
        wakeAt = std::min(wakeAt, t.deadline());
        ++i;
      }
    }
    auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wakeAt - now).count() + 1;
    curl_multi_poll(multi.get(), nullptr, 0, static_cast<int>(std::clamp<long long>(waitMs, 1, 1000)), nullptr);
  }
  shutDown();
}

void HttpClientCore::shutDown() {
  std::deque<std::shared_ptr<HttpTask>> pending;
  {
    std::lock_guard lock(mutex);
    pending.swap(incoming);
  }
  for (auto& t : transfers) pending.push_back(t->task());
  while (!transfers.empty()) drop(transfers.size() - 1);
  for (auto& task : pending) {
    if (task->mode_ == HttpTask::Mode::Blocking) {
      HttpResult result;
      result.error = HttpError{HttpError::Kind::Shutdown, "the HTTP client is shut down"};
      task->postResult(std::move(result));
    } else {
      task->cancelled_ = true;
      task->postRelease();
    }
  }
}

// HttpTask

void HttpTask::cancel() {
  if (cancelled_.exchange(true)) return;
  if (auto core = core_.lock()) core->wake();
  postRelease();
}

void HttpTask::postRelease() {
  RunLoop::main().post([self = shared_from_this()] {
    self->completion_ = nullptr;
    self->stream_ = {};
  });
}

void HttpTask::postResponse(HttpResponse head) {
  RunLoop::main().post([self = shared_from_this(), head = std::move(head)] {
    if (!self->cancelled_ && self->stream_.onResponse) self->stream_.onResponse(head);
  });
}

void HttpTask::postData(std::string chunk) {
  RunLoop::main().post([self = shared_from_this(), chunk = std::move(chunk)] {
    if (!self->cancelled_ && self->stream_.onData) self->stream_.onData(chunk);
  });
}

void HttpTask::postResult(HttpResult result) {
  if (mode_ == Mode::Blocking) {
    if (deliver_) deliver_(std::move(result));
    deliver_ = nullptr;
    return;
  }
  RunLoop::main().post([self = shared_from_this(), result = std::move(result)] {
    if (self->cancelled_) return;
    // Handlers leave the task before they run: one may drop the last
    // reference to whatever owns the task.
    if (self->mode_ == Mode::Buffered) {
      auto completion = std::move(self->completion_);
      self->completion_ = nullptr;
      if (completion) completion(result);
      return;
    }
    HttpStreamHandlers handlers = std::move(self->stream_);
    self->stream_ = {};
    if (result.error) {
      if (handlers.onFailure) handlers.onFailure(*result.error);
    } else if (handlers.onFinish) {
      handlers.onFinish();
    }
  });
}

// HttpClient

HttpClient& HttpClient::shared() {
  static HttpClient* client = new HttpClient();  // never destroyed: completions may still be posted at exit
  return *client;
}

HttpClient::HttpClient() : core_(std::make_shared<HttpClientCore>()) {
  core_->worker = std::thread([core = core_.get()] { core->run(); });
}

HttpClient::~HttpClient() { core_->stop(); }

void HttpClient::shutDown() { core_->stop(); }

std::shared_ptr<HttpTask> HttpClient::makeTask(HttpRequest request) {
  std::shared_ptr<HttpTask> task(new HttpTask());
  task->url_ = escapeUrl(HostTable::shared().rewrite(request.url));
  task->request_ = std::move(request);
  task->core_ = core_;
  return task;
}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, std::function<void(const HttpResult&)> completion) {
  auto task = makeTask(std::move(request));
  task->mode_ = HttpTask::Mode::Buffered;
  task->completion_ = std::move(completion);
  core_->enqueue(task);
  return task;
}

std::shared_ptr<HttpTask> HttpClient::stream(HttpRequest request, HttpStreamHandlers handlers) {
  auto task = makeTask(std::move(request));
  task->mode_ = HttpTask::Mode::Streaming;
  task->stream_ = std::move(handlers);
  core_->enqueue(task);
  return task;
}

HttpResult HttpClient::sendBlocking(HttpRequest request) {
  auto task = makeTask(std::move(request));
  task->mode_ = HttpTask::Mode::Blocking;
  // Shared with the worker, which may still be inside set_value() when
  // this caller wakes up and returns.
  auto promise = std::make_shared<std::promise<HttpResult>>();
  auto future = promise->get_future();
  task->deliver_ = [promise](HttpResult result) { promise->set_value(std::move(result)); };
  core_->enqueue(task);
  return future.get();
}

void HttpClient::cancelAll() {
  std::vector<std::weak_ptr<HttpTask>> live;
  {
    std::lock_guard lock(core_->mutex);
    live.swap(core_->live);
  }
  for (auto& weak : live) {
    if (auto task = weak.lock()) task->cancel();
  }
}

std::vector<std::pair<std::string, std::string>> HttpClient::cookiesFor(const std::string& url) const {
  std::vector<std::pair<std::string, std::string>> out;
  auto parts = detail::splitHttpUrl(escapeUrl(HostTable::shared().rewrite(url)));
  if (!parts) return out;
  CurlEasy easy(curl_easy_init());
  if (!easy) return out;
  curl_easy_setopt(easy.get(), CURLOPT_SHARE, core_->share.get());
  curl_slist* list = nullptr;
  if (curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) return out;
  detail::CurlSlist owned(list);
  std::string host = parts->host;
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
  time_t now = std::time(nullptr);
  // Netscape cookie lines: domain, tail match, path, secure, expiry, name, value.
  for (curl_slist* item = list; item; item = item->next) {
    std::vector<std::string> f;
    std::stringstream line(item->data);
    for (std::string field; std::getline(line, field, '\t');) f.push_back(field);
    if (f.size() == 6) f.emplace_back();  // an empty value
    if (f.size() != 7) continue;
    std::string domain = f[0];
    if (domain.starts_with("#HttpOnly_")) domain = domain.substr(10);
    if (domain.starts_with(".")) domain = domain.substr(1);
    std::transform(domain.begin(), domain.end(), domain.begin(), [](unsigned char c) { return std::tolower(c); });
    bool tailMatch = f[1] == "TRUE";
    bool domainOk = host == domain || (tailMatch && host.size() > domain.size() && host.ends_with("." + domain));
    const std::string& path = f[2];
    bool pathOk = parts->path.starts_with(path) &&
                  (parts->path.size() == path.size() || path.ends_with("/") || parts->path[path.size()] == '/');
    bool secureOk = f[3] != "TRUE" || parts->scheme == "https";
    long long expires = std::atoll(f[4].c_str());
    bool alive = expires == 0 || expires > now;
    if (domainOk && pathOk && secureOk && alive) out.emplace_back(f[5], f[6]);
  }
  return out;
}

bool HttpClient::setCookie(const std::string& url, const std::string& name, const std::string& value) {
  auto parts = detail::splitHttpUrl(escapeUrl(HostTable::shared().rewrite(url)));
  auto plain = [](const std::string& s) {
    return s.find_first_of(std::string_view("\t\r\n;\0", 5)) == std::string::npos;
  };
  if (!parts || name.empty() || !plain(name) || !plain(value) || name.find('=') != std::string::npos) return false;
  CurlEasy easy(curl_easy_init());
  if (!easy) return false;
  curl_easy_setopt(easy.get(), CURLOPT_SHARE, core_->share.get());
  std::string line = parts->host + "\tFALSE\t/\tFALSE\t0\t" + name + "\t" + value;
  return curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK;
}

void HttpClient::clearCookies() {
  CurlEasy easy(curl_easy_init());
  if (!easy) return;
  curl_easy_setopt(easy.get(), CURLOPT_SHARE, core_->share.get());
  curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, "ALL");
}

}  // namespace pf
