#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "VXLib/NETWORK/Host.h"
#include "VXLib/NETWORK/HttpServiceDataBackDelegate.h"

namespace pf {
struct HttpError;
struct HttpResponse;
}  // namespace pf

// The one HTTP request queue of the request services. At most ten requests
// run at once; later ones wait in the order they were added. A request
// carries a name, its back delegate, the caller's info dictionary, a reply
// type (0 text, 1 bytes, 2 parsed JSON) and a cache type (0 none, 1 for
// 60 s, 3 for a day). The reply, or null on failure, comes back to the
// delegate on the main thread; a cancelled request never calls back.
//
// The pending request holds its delegate until it has finished, failed or
// been cancelled. Add and cancel on the main thread.
class HttpServiceFactory : public std::enable_shared_from_this<HttpServiceFactory> {
 public:
  static constexpr size_t kMaxConcurrentRequests = 10;
  static constexpr int32_t kReplyText = 0;
  static constexpr int32_t kReplyBytes = 1;
  static constexpr int32_t kReplyJson = 2;

  static std::shared_ptr<HttpServiceFactory> shareInstance();
  // Releases the single queue (cancelling its requests).
  static void killInstance();

  HttpServiceFactory();
  // Cancels every request without callbacks.
  ~HttpServiceFactory();
  HttpServiceFactory(const HttpServiceFactory&) = delete;
  HttpServiceFactory& operator=(const HttpServiceFactory&) = delete;

  // Answers at once, inside the call, from the reply cache when it holds
  // the URL (a bytes request always goes out, the cache holds texts); drops the
  // request when the same name, delegate and URL is running; otherwise
  // queues it. Form fields make a POST, an empty or null form a GET. A
  // reply with a cache type is stored once its delegate has taken it
  // without rejecting it (rejectDeliveredReply). `maxReplyBytes` (0: the
  // client's default) refuses a longer reply as soon as it shows its
  // length: the delegate gets null, and deliveredTooLarge() says why.
  void addCommonRequestByPOSTUrl(const std::string& url, const nlohmann::json& form,
                                 const std::shared_ptr<HttpServiceDataBackDelegate>& delegate, const std::string& name,
                                 const nlohmann::json& userInfo, int32_t backType, int32_t cacheType = 0,
                                 size_t maxReplyBytes = 0);
  // POSTs `dictionary` as JSON text in the one form field "jsonContent" to
  // the host's URL, port and path.
  void addRequestByPOST(const Host& host, const std::string& path, const nlohmann::json& dictionary,
                        const std::shared_ptr<HttpServiceDataBackDelegate>& delegate, const std::string& name,
                        const nlohmann::json& userInfo, int32_t backType, int32_t cacheType = 0);

  // Called by a back delegate from inside its httpServiceDataDidBack when
  // the reply it is given is no good although the request worked (an error
  // envelope, rows it cannot read): the reply is not kept in the reply
  // cache, and a cached copy being served is dropped, so the next request
  // asks the server again. Outside a callback it does nothing.
  void rejectDeliveredReply();
  // Called by a back delegate from inside its httpServiceDataDidBack: the
  // HTTP status the reply came with (200 for one served from the reply
  // cache), 0 when the request failed without an answer (no connection,
  // time-out) or outside a callback. Tells "the server answered with an
  // error" from "the network failed".
  int deliveredStatus() const;
  // Called by a back delegate from inside its httpServiceDataDidBack: true
  // when the request failed because its reply passed its size bound.
  bool deliveredTooLarge() const;

  void cancelRequestByName(const std::string& name);
  void cancelRequestByNameForDataBackService(const std::string& name, const HttpServiceDataBackDelegate* delegate);
  void cancelAllRequestForDataBackService(const HttpServiceDataBackDelegate* delegate);
  void cancelAllRequest();

  // Requests waiting and running.
  size_t operationCount() const { return waiting_.size() + running_.size(); }
  size_t runningCount() const { return running_.size(); }

 private:
  struct Request;
  template <class Pred>
  void cancelWhere(Pred pred);
  void startWaiting();
  void start(const std::shared_ptr<Request>& request);
  // Takes the request off the running list; false when it was cancelled.
  bool finish(const std::shared_ptr<Request>& request);
  void requestFinished(const std::shared_ptr<Request>& request, const pf::HttpResponse& response);
  void requestFailed(const std::shared_ptr<Request>& request, const pf::HttpError& error);
  // Calls the delegate; false when it rejected the reply.
  bool deliver(HttpServiceDataBackDelegate& delegate, const nlohmann::json& data, const std::string& name,
               const nlohmann::json& userInfo, int status, bool tooLarge = false);

  std::deque<std::shared_ptr<Request>> waiting_;
  std::vector<std::shared_ptr<Request>> running_;
  // One entry per callback under way, innermost last (a cached reply can be
  // served from inside another reply's callback).
  struct Delivery {
    bool rejected = false;
    int status = 0;
    bool tooLarge = false;
  };
  std::vector<Delivery> deliveries_;
};
