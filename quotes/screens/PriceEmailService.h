#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "VXLib/NETWORK/HttpServiceDataBackDelegate.h"

// Told the reply of the stock push messages.
class PriceEmailServiceDelegate {
public:
  virtual ~PriceEmailServiceDelegate() = default;
  // The success flag, the reply's "market", "news" and "notice" values as
  // they came (null when absent) and its "error_info".
  virtual void emailDataServiceSuc(bool suc, const nlohmann::json &market,
                                   const nlohmann::json &news,
                                   const nlohmann::json &notice,
                                   const std::string &errorMsg) = 0;
};

// Asks the message servlet for a user's stock push messages. A missing
// reply, and one that is not a JSON object, reads as the servlet's
// "no data" failure.
class PriceEmailService
    : public HttpServiceDataBackDelegate,
      public std::enable_shared_from_this<PriceEmailService> {
public:
  // The message servlet; the host table points it elsewhere.
  static constexpr const char *kMessageServer =
      "http://msg.juyue-sec.example/servlet/json?";
  static constexpr const char *kRequestName =
      "PriceEmailService_getStockPushMsg";
  static constexpr const char *kNoDataError = "服务器端无数据返回";

  // Holds the delegate weakly.
  static std::shared_ptr<PriceEmailService>
  initWithDelegate(std::weak_ptr<PriceEmailServiceDelegate> delegate);

  // Sends "funcNo=802133&token=..." (the token percent-encoded) with an
  // empty form, read as UTF-8 and parsed as JSON.
  void getStockPushMsgWithoken(const std::string &token);
  // Cancels the requests this service sent.
  void cancelAll();

  void httpServiceDataDidBack(const nlohmann::json &data,
                              const std::string &name,
                              const nlohmann::json &userInfo) override;

  std::shared_ptr<PriceEmailServiceDelegate> delegate() const {
    return delegate_.lock();
  }
  void setDelegate(std::weak_ptr<PriceEmailServiceDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

private:
  std::weak_ptr<PriceEmailServiceDelegate> delegate_;
};
