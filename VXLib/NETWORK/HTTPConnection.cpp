/*
 * Queues HTTP requests and runs a bounded number of them at once, passing their events to a weakly
 * held delegate. A request enters tasks_ as a waiting Task, startURLConnection picks the first
 * waiting one, and start opens its stream and ties the stream's events to the did... methods.
 * Finish and failure both go through retire, which removes the task and fills the freed place
 * before the delegate hears of it. numberOfURLConnection_ has to match the number of listed tasks
 * marked running, because the limit check and the logged waiting count are both worked out from
 * it.
 */
#include "VXLib/NETWORK/HTTPConnection.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

using Json = nlohmann::json;

struct HTTPConnection::Task {
  Json param;
  bool running = false;
  pf::HttpRequest request;
  std::shared_ptr<pf::HttpTask> connect;  // set when the task starts
  // Engaged but empty from the moment a collecting task is made, so a reply without data finishes
  // with an empty text and not with nullopt.
  std::optional<std::string> cache;
};

namespace {

// Parameters as log text; never throws on texts that are not UTF-8.
std::string describe(const Json& param) { return param.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

HTTPConnection::~HTTPConnection() { clearRequest(); }

bool HTTPConnection::requestWebDataWithURL(const std::string& url, const Json& param, bool cache, bool priority) {
  if (param.is_null()) return false;
  pf::HttpRequest request = pf::HttpRequest::get(url);
  request.timeoutSeconds = kRequestTimeout;
  return requestWebDataWithRequest(std::move(request), param, cache, priority);
}

bool HTTPConnection::requestWebDataWithRequest(pf::HttpRequest request, const Json& param, bool cache, bool priority) {
  if (param.is_null()) return false;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i]->param != param) continue;
    pf::log("任务重复:" + describe(param));
    // The waiting task keeps the request and collect flag it was queued with; those of the
    // duplicate are dropped. With a, b, c waiting, a priority request equal to c leaves c, a, b.
    if (priority && !tasks_[i]->running) {
      auto task = tasks_[i];
      tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
      tasks_.insert(tasks_.begin(), task);
    }
    return false;
  }
  pf::log("添加新任务，参数:" + describe(param));
  auto task = std::make_shared<Task>();
  task->param = param;
  task->request = std::move(request);
  if (cache) task->cache.emplace();
  if (priority) {
    tasks_.insert(tasks_.begin(), task);
  } else {
    tasks_.push_back(task);
  }
  // Starts at most one task, the first waiting one in the list, which need not be the one just
  // added.
  startURLConnection();
  return true;
}

bool HTTPConnection::cancelRequest(const Json& param) {
  auto task = find(param);
  if (!task) return false;
  // The pointer from find shares ownership, so the task outlives its removal and its stream can
  // still be cancelled below.
  std::erase(tasks_, task);
  if (task->running) {
    task->connect->cancel();
    --numberOfURLConnection_;
    // The freed place goes to the next waiting task; without this a queue
    // whose running tasks are all cancelled would never move again.
    startURLConnection();
  }
  return true;
}

void HTTPConnection::clearRequest() {
  for (auto& task : tasks_) {
    if (task->running) task->connect->cancel();
  }
  tasks_.clear();
  numberOfURLConnection_ = 0;
  pf::Application::shared().setNetworkActivityIndicatorVisible(false);
}

bool HTTPConnection::requestIsExist(const Json& param) const { return find(param) != nullptr; }

std::string HTTPConnection::statusOfRequest(const Json& param) const {
  auto task = find(param);
  if (!task) return {};
  return task->running ? kStatusRun : kStatusWait;
}

// Compares by JSON value, so the order in which keys were added to an object does not matter. The
// scan is linear over waiting and running tasks alike.
std::shared_ptr<HTTPConnection::Task> HTTPConnection::find(const Json& param) const {
  for (const auto& task : tasks_) {
    if (task->param == param) return task;
  }
  return nullptr;
}

void HTTPConnection::startURLConnection() {
  // The limit is tested for being positive before the cast: -1 would turn into 4294967295 and lift
  // the limit. A count below the list size means that at least one task waits.
  if (maxNumberOfURLConnection_ > 0 && numberOfURLConnection_ < static_cast<uint32_t>(maxNumberOfURLConnection_) &&
      numberOfURLConnection_ < tasks_.size()) {
    auto next = std::find_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->running; });
    if (next != tasks_.end()) start(*next);
  }
  pf::Application::shared().setNetworkActivityIndicatorVisible(numberOfURLConnection_ > 0);
  pf::log(pf::format("正在处理的网络请求数：%u，等待处理的网络请求：%zu", numberOfURLConnection_,
                     tasks_.size() - numberOfURLConnection_));
}

void HTTPConnection::start(const std::shared_ptr<Task>& task) {
  task->running = true;
  ++numberOfURLConnection_;
  // Empty when no shared_ptr owns the connection, in which case the wrapper below drops every
  // event.
  std::weak_ptr<HTTPConnection> weakSelf = weak_from_this();
  std::weak_ptr<Task> weakTask = task;
  // Each event finds its task again: a task that was cancelled or cleared
  // meanwhile is gone, and so is a connection that is being destroyed.
  auto with = [weakSelf, weakTask](auto action) {
    // The locked pointers keep the connection and the task alive until the action returns, even if
    // the delegate cancels the task or lets go of the connection meanwhile.
    return [weakSelf, weakTask, action](const auto&... args) {
      auto self = weakSelf.lock();
      auto task = weakTask.lock();
      if (self && task) action(*self, task, args...);
    };
  };
  pf::HttpStreamHandlers handlers;
  handlers.onResponse = with(
      [](HTTPConnection& c, const std::shared_ptr<Task>& t, const pf::HttpResponse& r) { c.didReceiveResponse(t, r); });
  handlers.onData = with(
      [](HTTPConnection& c, const std::shared_ptr<Task>& t, const std::string& data) { c.didReceiveData(t, data); });
  handlers.onFinish = with([](HTTPConnection& c, const std::shared_ptr<Task>& t) { c.didFinish(t); });
  handlers.onFailure =
      with([](HTTPConnection& c, const std::shared_ptr<Task>& t, const pf::HttpError& error) { c.didFail(t, error); });
  task->connect = pf::HttpClient::shared().stream(task->request, std::move(handlers));
}

bool HTTPConnection::retire(const std::shared_ptr<Task>& task) {
  auto it = std::find(tasks_.begin(), tasks_.end(), task);
  if (it == tasks_.end()) return false;
  tasks_.erase(it);
  // The count must fall before startURLConnection runs: at 10 of 10 the limit check would refuse
  // the next task. The test against zero keeps the unsigned count from wrapping.
  if (task->running && numberOfURLConnection_ > 0) --numberOfURLConnection_;
  startURLConnection();
  return true;
}

void HTTPConnection::didReceiveResponse(const std::shared_ptr<Task>& task, const pf::HttpResponse& response) {
  pf::log("网络请求收到响应");
  Json fields = Json::object();
  for (const auto& [name, value] : response.headers.all()) {
    // A JSON object holds one value per name, so repeated headers are joined: values x and y under
    // one name become "x, y".
    if (fields.contains(name)) {
      fields[name] = fields[name].get<std::string>() + ", " + value;
    } else {
      fields[name] = value;
    }
  }
  Json param = task->param;
  if (auto d = delegate()) d->httpConnectReceiveResponseWithStatusCode(*this, response.status, fields, param);
}

void HTTPConnection::didReceiveData(const std::shared_ptr<Task>& task, const std::string& data) {
  pf::log("网络请求收到数据");
  if (task->cache) *task->cache += data;
  pf::log("该数据的参数：" + describe(task->param));
  Json param = task->param;
  if (auto d = delegate()) d->httpConnectReceivePartData(*this, data, param);
  pf::log("网络请求收到数据并处理完成");
}

void HTTPConnection::didFinish(const std::shared_ptr<Task>& task) {
  pf::log("网络请求完成");
  // Retiring first lets the delegate request the same parameters again from inside its callback
  // without being refused as a duplicate.
  if (!retire(task)) return;
  if (auto d = delegate()) d->httpConnectFinish(*this, task->cache, task->param);
}

void HTTPConnection::didFail(const std::shared_ptr<Task>& task, const pf::HttpError& error) {
  pf::log("网络请求错误:" + error.message);
  if (!retire(task)) return;
  if (auto d = delegate()) d->httpConnectError(*this, error, task->param);
}
