#include "VXLib/NETWORK/HttpServiceFactory.h"

#include <algorithm>
#include <exception>

#include "Classes/AppEgine/Core/Other/ValueText.h"
#include "VXLib/NETWORK/HttpCache.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TextEncoding.h"

using Json = nlohmann::json;

struct HttpServiceFactory::Request {
  std::string url;
  pf::FormFields form;
  std::string name;
  std::shared_ptr<HttpServiceDataBackDelegate> delegate;  // released when the request ends
  int32_t backType = 0;
  Json userInfo = Json::object();
  int32_t cacheType = 0;
  size_t maxReplyBytes = 0;
  std::shared_ptr<pf::HttpTask> task;
  bool cancelled = false;
};

namespace {

std::shared_ptr<HttpServiceFactory>& sharedFactory() {
  static std::shared_ptr<HttpServiceFactory> s;
  return s;
}

// A reply of type 2 is a dictionary or a list; anything else, nesting too
// deep to handle safely included, is no reply.
Json parseReply(const std::string& text) {
  Json value = pf::parseJson(text);
  if (value.is_object() || value.is_array()) return value;
  return nullptr;
}

bool forcesUtf8(const Json& userInfo) {
  if (!userInfo.is_object()) return false;
  auto it = userInfo.find("kResponseEncodeKey");
  return it != userInfo.end() && it->is_string() && it->get_ref<const std::string&>() == "UTF8";
}

// The reply as text. A byte that is not valid in the reply's charset is
// read as U+FFFD: one odd byte in a stock name must not cost the other rows
// of the reply (nor be taken for a network failure).
std::string replyText(const pf::HttpResponse& response, const Json& userInfo) {
  return pf::decodeReplyTextReplacing(response.body, response.contentType(), forcesUtf8(userInfo));
}

}  // namespace

std::shared_ptr<HttpServiceFactory> HttpServiceFactory::shareInstance() {
  if (!sharedFactory()) sharedFactory() = std::make_shared<HttpServiceFactory>();
  return sharedFactory();
}

void HttpServiceFactory::killInstance() { sharedFactory().reset(); }

HttpServiceFactory::HttpServiceFactory() = default;

HttpServiceFactory::~HttpServiceFactory() { cancelAllRequest(); }

void HttpServiceFactory::addCommonRequestByPOSTUrl(const std::string& url, const Json& form,
                                                   const std::shared_ptr<HttpServiceDataBackDelegate>& delegate,
                                                   const std::string& name, const Json& userInfo, int32_t backType,
                                                   int32_t cacheType, size_t maxReplyBytes) {
  try {
    // Bytes are never cached, so a bytes request always goes out.
    if (backType != kReplyBytes) {
      if (auto item = HttpCache::share()->getCacheByUrl(url)) {
        auto keep = weak_from_this().lock();  // a callback may release the single queue
        bool accepted = true;
        if (delegate && backType == kReplyJson)
          accepted = deliver(*delegate, parseReply(item->data), name, userInfo, 200);
        if (delegate && backType == kReplyText) accepted = deliver(*delegate, item->data, name, userInfo, 200);
        if (!accepted) HttpCache::share()->removeCacheByUrl(url);
        return;
      }
    }

    // A twin of a running request would be answered by that request's reply,
    // so only a request for the very same URL counts as a twin.
    for (const auto& running : running_) {
      if (!running->cancelled && running->name == name && running->delegate == delegate && running->url == url) {
        pf::log(
            pf::format("重复请求【%s】，不予处理。剩余http个数：%d", name.c_str(), static_cast<int>(operationCount())));
        return;
      }
    }

    auto request = std::make_shared<Request>();
    request->url = url;
    if (form.is_object()) {
      for (auto it = form.begin(); it != form.end(); ++it) {
        request->form.emplace_back(it.key(), ValueText::description(*it));
      }
    }
    request->name = name;
    request->delegate = delegate;
    request->backType = backType;
    if (userInfo.is_object()) request->userInfo = userInfo;
    request->cacheType = cacheType;
    request->maxReplyBytes = maxReplyBytes;
    waiting_.push_back(std::move(request));
    startWaiting();
  } catch (const std::exception&) {
    pf::log("HttpServiceFactory addRequest ERROR!");
  }
}

void HttpServiceFactory::addRequestByPOST(const Host& host, const std::string& path, const Json& dictionary,
                                          const std::shared_ptr<HttpServiceDataBackDelegate>& delegate,
                                          const std::string& name, const Json& userInfo, int32_t backType,
                                          int32_t cacheType) {
  std::string jsonContent;
  try {
    jsonContent = (dictionary.is_null() ? Json::object() : dictionary).dump();
  } catch (const std::exception&) {  // texts that are not UTF-8
    pf::log("HttpServiceFactory addRequest ERROR!");
    return;
  }
  std::string url = pf::format("%s:%d%s", host.url().c_str(), host.port(), path.c_str());
  addCommonRequestByPOSTUrl(url, Json{{"jsonContent", jsonContent}}, delegate, name, userInfo, backType, cacheType);
}

void HttpServiceFactory::startWaiting() {
  while (running_.size() < kMaxConcurrentRequests && !waiting_.empty()) {
    auto request = waiting_.front();
    waiting_.pop_front();
    running_.push_back(request);
    start(request);
  }
}

void HttpServiceFactory::start(const std::shared_ptr<Request>& request) {
  std::weak_ptr<HttpServiceFactory> self = weak_from_this();
  std::weak_ptr<Request> weakRequest = request;
  pf::HttpRequest http = pf::HttpRequest::formRequest(request->url, request->form);
  http.persistentConnection = false;  // every request on a connection of its own
  if (request->maxReplyBytes > 0) http.maxReplyBytes = request->maxReplyBytes;
  request->task = pf::HttpClient::shared().send(std::move(http), [self, weakRequest](const pf::HttpResult& result) {
    auto factory = self.lock();
    auto request = weakRequest.lock();
    if (!factory || !request) return;
    if (result.finished()) {
      factory->requestFinished(request, result.response);
    } else {
      factory->requestFailed(request, *result.error);
    }
  });
}

bool HttpServiceFactory::finish(const std::shared_ptr<Request>& request) {
  if (request->cancelled) return false;
  std::erase(running_, request);
  // The next waiting request starts before the delegate hears of this one,
  // so a request the delegate adds in its callback queues behind it.
  startWaiting();
  return true;
}

void HttpServiceFactory::requestFinished(const std::shared_ptr<Request>& request, const pf::HttpResponse& response) {
  if (!finish(request)) return;
  auto delegate = std::move(request->delegate);
  // Only a good reply is worth serving again: an error page or a text that
  // does not parse would otherwise answer every request for a day. What
  // parses is stored after the delegate has seen it, unless it said the
  // reply is no good.
  bool good = response.status >= 200 && response.status < 300;
  bool cacheable = false;
  std::string parsedText;  // the text of a reply of type 2, kept to be cached
  Json result;
  switch (request->backType) {
    case kReplyText:
      // The text is cached from the result itself: a reply of many
      // megabytes is not copied for a cache that would refuse it anyway.
      result = replyText(response, request->userInfo);
      cacheable = request->cacheType != 0 && good;
      break;
    case kReplyBytes:
      result = Json::binary(std::vector<uint8_t>(response.body.begin(), response.body.end()));
      break;
    case kReplyJson: {
      std::string text = replyText(response, request->userInfo);
      result = parseReply(text);
      cacheable = request->cacheType != 0 && good && !result.is_null();
      if (cacheable) parsedText = std::move(text);
      break;
    }
    default:
      return;  // a reply type nobody asked for: no callback
  }
  bool accepted = delegate ? deliver(*delegate, result, request->name, request->userInfo, response.status) : true;
  if (cacheable && accepted) {
    const std::string& text = request->backType == kReplyText ? result.get_ref<const std::string&>() : parsedText;
    HttpCache::share()->updateCacheData(text, request->url, request->cacheType);
  }
}

bool HttpServiceFactory::deliver(HttpServiceDataBackDelegate& delegate, const Json& data, const std::string& name,
                                 const Json& userInfo, int status, bool tooLarge) {
  deliveries_.push_back(Delivery{false, status, tooLarge});
  const size_t depth = deliveries_.size();
  struct Pop {
    std::vector<Delivery>& deliveries;
    size_t depth;
    ~Pop() { deliveries.resize(depth - 1); }
  } pop{deliveries_, depth};
  delegate.httpServiceDataDidBack(data, name, userInfo);
  return !deliveries_[depth - 1].rejected;
}

void HttpServiceFactory::rejectDeliveredReply() {
  if (!deliveries_.empty()) deliveries_.back().rejected = true;
}

int HttpServiceFactory::deliveredStatus() const { return deliveries_.empty() ? 0 : deliveries_.back().status; }

bool HttpServiceFactory::deliveredTooLarge() const { return !deliveries_.empty() && deliveries_.back().tooLarge; }

void HttpServiceFactory::requestFailed(const std::shared_ptr<Request>& request, const pf::HttpError& error) {
  if (!finish(request)) return;
  auto delegate = std::move(request->delegate);
  pf::log("async request fail : " + error.message);
  if (delegate)
    deliver(*delegate, nullptr, request->name, request->userInfo, 0, error.kind == pf::HttpError::Kind::TooLarge);
}

template <class Pred>
void HttpServiceFactory::cancelWhere(Pred pred) {
  // Detached first, then cancelled: neither the client nor the delegate
  // hears of the request again.
  auto cancel = [](const std::shared_ptr<Request>& request) {
    request->cancelled = true;
    request->delegate.reset();
    if (request->task) request->task->cancel();
  };
  std::vector<std::shared_ptr<Request>> dropped;
  auto take = [&](auto& list) {
    std::erase_if(list, [&](const std::shared_ptr<Request>& request) {
      if (!pred(*request)) return false;
      dropped.push_back(request);
      return true;
    });
  };
  take(running_);
  take(waiting_);
  for (const auto& request : dropped) cancel(request);
  startWaiting();
}

void HttpServiceFactory::cancelRequestByName(const std::string& name) {
  cancelWhere([&](const Request& r) { return r.name == name; });
}

void HttpServiceFactory::cancelRequestByNameForDataBackService(const std::string& name,
                                                               const HttpServiceDataBackDelegate* delegate) {
  cancelWhere([&](const Request& r) { return r.name == name && r.delegate.get() == delegate; });
}

void HttpServiceFactory::cancelAllRequestForDataBackService(const HttpServiceDataBackDelegate* delegate) {
  cancelWhere([&](const Request& r) { return r.delegate.get() == delegate; });
}

void HttpServiceFactory::cancelAllRequest() {
  cancelWhere([](const Request&) { return true; });
}
