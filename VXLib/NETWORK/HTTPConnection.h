#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

class HTTPConnection;

// Events of an HTTPConnection's tasks, on the main run loop. Every
// operation is optional; the last argument is the task's parameter
// dictionary.
class HTTPConnectionDelegate {
 public:
  virtual ~HTTPConnectionDelegate() = default;
  virtual void httpConnectError(HTTPConnection& /*connection*/, const pf::HttpError& /*error*/,
                                const nlohmann::json& /*param*/) {}
  // The status and all header fields of the reply (a dictionary of texts).
  virtual void httpConnectReceiveResponseWithStatusCode(HTTPConnection& /*connection*/, int32_t /*statusCode*/,
                                                        const nlohmann::json& /*allHeaderFields*/,
                                                        const nlohmann::json& /*param*/) {}
  virtual void httpConnectReceivePartData(HTTPConnection& /*connection*/, const std::string& /*data*/,
                                          const nlohmann::json& /*param*/) {}
  // The collected body, or nothing when the task collects none.
  virtual void httpConnectFinish(HTTPConnection& /*connection*/, const std::optional<std::string>& /*body*/,
                                 const nlohmann::json& /*param*/) {}
};

// A queue of plain URL connections. A task is identified by its parameter
// dictionary (equal dictionaries are the same task); at most
// maxNumberOfURLConnection tasks run at once, the others wait in list order.
// The application's network-activity indicator shows while tasks run.
// Use on the main thread; make it with std::make_shared.
class HTTPConnection : public std::enable_shared_from_this<HTTPConnection> {
 public:
  static constexpr int32_t kDefaultMaxConnections = 10;
  static constexpr double kRequestTimeout = 10;
  static constexpr const char* kStatusWait = "Wait";
  static constexpr const char* kStatusRun = "Run";

  HTTPConnection() = default;
  // Clears every task without callbacks.
  ~HTTPConnection();
  HTTPConnection(const HTTPConnection&) = delete;
  HTTPConnection& operator=(const HTTPConnection&) = delete;

  // A GET of the URL that ignores every cache, with a time-out of 10 s.
  // False at once when `param` is null.
  bool requestWebDataWithURL(const std::string& url, const nlohmann::json& param, bool cache, bool priority);
  // True when a new task was added; false for a null `param` or a task with
  // equal parameters (which, with `priority`, moves to the front when it
  // still waits). `cache` collects the whole body for the finish event;
  // `priority` puts the task at the front of the list.
  bool requestWebDataWithRequest(pf::HttpRequest request, const nlohmann::json& param, bool cache, bool priority);
  // Removes the task with equal parameters without a callback; a running
  // one is cancelled and the first waiting task starts in its place.
  bool cancelRequest(const nlohmann::json& param);
  void clearRequest();
  bool requestIsExist(const nlohmann::json& param) const;
  // "Wait", "Run", or "" when there is no such task.
  std::string statusOfRequest(const nlohmann::json& param) const;
  size_t taskCount() const { return tasks_.size(); }

  std::shared_ptr<HTTPConnectionDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<HTTPConnectionDelegate> delegate) { delegate_ = std::move(delegate); }
  int32_t maxNumberOfURLConnection() const { return maxNumberOfURLConnection_; }
  void setMaxNumberOfURLConnection(int32_t limit) { maxNumberOfURLConnection_ = limit; }
  uint32_t numberOfURLConnection() const { return numberOfURLConnection_; }

 private:
  struct Task;
  std::shared_ptr<Task> find(const nlohmann::json& param) const;
  void startURLConnection();
  void start(const std::shared_ptr<Task>& task);
  // Takes a finished or failed task off the list and starts the next one;
  // false when the task is no longer there.
  bool retire(const std::shared_ptr<Task>& task);
  void didReceiveResponse(const std::shared_ptr<Task>& task, const pf::HttpResponse& response);
  void didReceiveData(const std::shared_ptr<Task>& task, const std::string& data);
  void didFinish(const std::shared_ptr<Task>& task);
  void didFail(const std::shared_ptr<Task>& task, const pf::HttpError& error);

  std::weak_ptr<HTTPConnectionDelegate> delegate_;
  std::vector<std::shared_ptr<Task>> tasks_;  // waiting and running, in list order
  int32_t maxNumberOfURLConnection_ = kDefaultMaxConnections;
  uint32_t numberOfURLConnection_ = 0;
};
