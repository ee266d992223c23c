#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "VXLib/NETWORK/HttpServiceDataBackDelegate.h"
#include "trade/TradeServiceDelegate.h"
#include "trade/_trade_public_input.h"

// The fund business of the trade servlet: fund holdings and details,
// subscription and purchase, orders and their cancellation, order and deal
// history, fund companies and opening a fund account. Requests are sent like
// those of TradeService, with the fund variant of the common input; the
// delegate is held weakly.
//
// Its dispatcher reports "error_no" equal to the text "0" as success and
// passes "error_info" as the message whatever the outcome, so a failure
// without it (or without any reply) carries no message.
class TradeFundService : public HttpServiceDataBackDelegate, public std::enable_shared_from_this<TradeFundService> {
  // Only initWithDelegate makes a service (see TradeService).
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static std::shared_ptr<TradeFundService> initWithDelegate(std::weak_ptr<TradeServiceDelegate> delegate);
  TradeFundService(Passkey, std::weak_ptr<TradeServiceDelegate> delegate);

  // The common input, values plain. It always follows the stored session
  // (empty values without one) and always names the station "2| | ".
  std::string retPublicIpnutString();

  void queryFundPositionData(const std::string& fundCode, const std::string& fundCompany);
  void getFundInfo(const std::string& fundCode, const std::string& fundCompany);
  void submitFundOrder(const std::string& fundCode, const std::string& fundCompany, const std::string& amount,
                       const std::string& exceedflag);
  void getSubScriptionBuy(const std::string& fundCode, const std::string& fundCompany, const std::string& amount,
                          const std::string& balance, const std::string& flag);
  void getpurchaseBuy(const std::string& fundCode, const std::string& fundCompany, const std::string& autoBuy,
                      const std::string& balance, const std::string& flag);
  void queryFundCancelOrder(const std::string& fundCode, const std::string& fundCompany,
                            const std::string& businessFlag);
  void cancelFundOrder(const std::string& fundCode, const std::string& allotDate, const std::string& entrustNo);
  void queryFundTodayTrust(const std::string& fundCode, const std::string& fundCompany,
                           const std::string& businessFlag);
  void queryFundHistoryTrust(const std::string& fundCode, const std::string& fundCompany,
                             const std::string& businessFlag, const std::string& beginDate, const std::string& endDate);
  void queryFundTodayTrade(const std::string& fundCode, const std::string& fundCompany);
  void queryFundHistoryTrade(const std::string& fundCode, const std::string& fundCompany,
                             const std::string& businessFlag, const std::string& beginDate, const std::string& endDate);
  void getFundHasCompany(const std::string& fundCompany);
  void getFundCompany(const std::string& fundCompany);
  void openFundAccount(const std::string& fundCompany);

  // Drops every pending request of this service; none of them calls back.
  void cancel();

  void httpServiceDataDidBack(const nlohmann::json& data, const std::string& name,
                              const nlohmann::json& userInfo) override;

  std::shared_ptr<TradeServiceDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TradeServiceDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& tradeServer() const { return tradeServer_; }
  const _trade_public_input& publicParams() const { return publicParams_; }

 private:
  void refreshPublicParams();
  // The trade servlet address followed by the escaped common input.
  std::string base();
  void send(const std::string& url, const char* name);

  std::weak_ptr<TradeServiceDelegate> delegate_;
  std::string tradeServer_;
  _trade_public_input publicParams_;
};
