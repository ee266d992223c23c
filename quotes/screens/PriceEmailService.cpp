/*
 * Sends the push-message request and turns the HTTP layer's callback into one delegate call. The
 * request name ties the two ends together: replies under another name are dropped. A reply that is
 * not an object is replaced by a made-up failure object, so one path reads success, rows and error
 * text alike.
 */
#include "quotes/screens/PriceEmailService.h"

#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/net/UrlEncoding.h"

namespace {

using Json = nlohmann::json;

// Accepts text or an integer, so an error_no of "0" and of 0 both mean success. Other types give
// an empty string, which makes a missing error_no a failure.
std::string emailTextOf(const Json &value) {
  if (value.is_string())
    return value.get<std::string>();
  if (value.is_number_integer())
    return std::to_string(value.get<int64_t>());
  return {};
}

const Json &member(const Json &reply, const char *key) {
  // The shared null lets an absent key return a reference too; a found value's reference lasts
  // only as long as the reply.
  static const Json kNull;
  auto it = reply.find(key);
  return it == reply.end() ? kNull : *it;
}

} // namespace

std::shared_ptr<PriceEmailService> PriceEmailService::initWithDelegate(
    std::weak_ptr<PriceEmailServiceDelegate> delegate) {
  auto service = std::make_shared<PriceEmailService>();
  service->delegate_ = std::move(delegate);
  return service;
}

void PriceEmailService::getStockPushMsgWithoken(const std::string &token) {
  // An escaped token cannot add parameters of its own to the query.
  const std::string url = std::string(kMessageServer) +
                          "funcNo=802133&token=" + pf::percentEncode(token);
  // shared_from_this needs a shared owner, which initWithDelegate provides.
  HttpServiceFactory::shareInstance()->addCommonRequestByPOSTUrl(
      url, Json::object(), shared_from_this(), kRequestName,
      Json{{"kResponseEncodeKey", "UTF8"}}, HttpServiceFactory::kReplyJson);
}

void PriceEmailService::cancelAll() {
  HttpServiceFactory::shareInstance()->cancelAllRequestForDataBackService(this);
}

void PriceEmailService::httpServiceDataDidBack(const Json &data,
                                               const std::string &name,
                                               const Json & /*userInfo*/) {
  if (name != kRequestName)
    return;
  // Anything but an object would be read by key: it counts as no reply.
  const Json reply =
      data.is_object() ? data
                       : Json{{"error_no", "-1"}, {"error_info", kNoDataError}};
  const bool suc = emailTextOf(member(reply, "error_no")) == "0";
  if (auto target = delegate()) {
    target->emailDataServiceSuc(suc, member(reply, "market"),
                                member(reply, "news"), member(reply, "notice"),
                                emailTextOf(member(reply, "error_info")));
  }
}
