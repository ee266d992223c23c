#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "trade/TradeService.h"

// The Hong Kong connect trading functions: positions, cancellable orders and
// cancelling, the day's and earlier orders and deals, a stock lookup, a
// stock's trading terms and order placing, on the Hong Kong connect servlet.
// It is a TradeService (fields, common input, cancel and the inherited
// requests) whose dispatcher knows only its own ten requests: an inherited
// request still goes out, but its answer reaches no callback.
//
// Success is "error_no" equal to the text "0"; the message is "error_info"
// whatever the outcome (nothing when it is missing or no reply came).
class TradeGGService : public TradeService {
 public:
  static constexpr const char* kGGServer = "http://ggt.juyue-sec.example:1180/servlet/json";

  static std::shared_ptr<TradeGGService> initWithDelegate(std::weak_ptr<TradeServiceDelegate> delegate);
  TradeGGService(Passkey, std::weak_ptr<TradeServiceDelegate> delegate);

  // The account and exchange type are not sent: both fields go empty.
  void queryGGPosition(const std::string& stockAccount, const std::string& stockCode, const std::string& exchangeType);
  void queryGGCancelOrder(const std::string& entrustBs);
  void cancelGGOrder(const std::string& entrustNo, const std::string& batchFlag);
  void queryGGTodayTrust(const std::string& entrustBs);
  void queryGGHistoryTrust(const std::string& entrustBs, const std::string& beginDate, const std::string& endDate);
  void queryGGTodayTrade(const std::string& entrustBs);
  void queryGGHistoryTrade(const std::string& entrustBs, const std::string& beginDate, const std::string& endDate);
  // Its answer is accepted and reaches no callback.
  void getGGStockList(const std::string& stockCode);
  void getGGStockInfo(const std::string& stockCode, const std::string& entrustBs);
  void ggPlaceOrder(const std::string& stockAccount, const std::string& stockCode, const std::string& entrustPrice,
                    const std::string& entrustAmount, const std::string& exchangeType, const std::string& entrustBs);

  void httpServiceDataDidBack(const nlohmann::json& data, const std::string& name,
                              const nlohmann::json& userInfo) override;
};
