#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "VXLib/NETWORK/HttpServiceDataBackDelegate.h"
#include "trade/TradeServiceDelegate.h"
#include "trade/_trade_public_input.h"

struct TradeAnswer;

// The native client of the firm's account and trade servlets, and of the
// production and micro-news servlets. Each owner makes its own service with
// itself as the delegate (held weakly: a reply that finds the owner gone is
// dropped). Every request is one GET through the shared request queue with
// all parameters in the query, each value percent-encoded; the reply comes
// back to the dispatcher, which reads the servlet envelope, converts the
// rows and calls the delegate's callback for the request name.
//
// Success is "error_no" equal to the text "0". A failure without
// "error_info", and every request that got no usable reply, carries
// kNetworkMessage. Call everything on the main thread.
class TradeService : public HttpServiceDataBackDelegate, public std::enable_shared_from_this<TradeService> {
 protected:
  // Only initWithDelegate makes a service: its requests hand a shared
  // reference of it to the queue, which one made outside a shared_ptr has
  // none of.
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  // Server addresses; the host table sends them to local servers in tests
  // and the demo.
  static constexpr const char* kTradeServer = "http://trade.juyue-sec.example:85/servlet/trade/json";
  static constexpr const char* kTradeLoginServer = "http://trade.juyue-sec.example:85/servlet/json";
  static constexpr const char* kTicketImgUrl = "http://trade.juyue-sec.example:85/servlet/MobieImage";
  static constexpr const char* kQuoteServer = "http://hq.juyue-sec.example:8082/market/json";
  static constexpr const char* kProductionServer = "https://mobile.juyue-sec.example/servlet/json";
  static constexpr const char* kWeizxServer = "https://weixin.juyue-sec.example/servlet/json";
  static constexpr const char* kTabBarServer = "https://mall.juyue-sec.example:8282/servlet/json?";
  // The firm's public account that the micro-news list belongs to.
  static constexpr const char* kWeixinPk = "gh_5a1f0c9e37b2";
  // The stock types the stock searches ask for (15 and 21 to 63 are not).
  static constexpr const char* kStockSearchTypes = "0:1:2:3:4:5:6:7:8:9:10:11:12:13:14:16:17:18:19:20:64:65:66";
  static constexpr const char* kNetworkMessage = "当前网络较差，请检查您的网络稍后再试！";

  static std::shared_ptr<TradeService> initWithDelegate(std::weak_ptr<TradeServiceDelegate> delegate);
  TradeService(Passkey, std::weak_ptr<TradeServiceDelegate> delegate);
  ~TradeService() override = default;

  // The common input of most trade requests, as written (values plain):
  // ";jsessionid=J?entrust_way=6&branch_no=B&fund_account=F&cust_code=C&op_station=2| |U&password=&sessionid=S".
  // It refreshes the record from the stored session ("userInfo"); without a
  // stored session the record is emptied, so nothing of a logged-out
  // session is sent again.
  std::string retPublicIpnutString();
  // A random number of up to `count` decimal digits (0 for a count below
  // 1); at most 18 digits, which a 64-bit number holds without wrapping.
  static int64_t getRndNumWithCount(int32_t count);

  // Phone verification.
  void queryTicketCode(const std::string& phone);
  void checkUserCode(const std::string& phone, const std::string& vcode);
  void bindMobile(const std::string& phone, const std::string& hardsn);
  // The captcha image address "…/servlet/MobieImage?r=N&mobileKey=N" for a
  // new 10-digit key, which the next trade login sends; nothing is sent.
  std::string getTicketImg();
  void getKey();
  void getMoreTabBarInfo();
  void userPlatLogin(const std::string& loginAccount);
  void tradeQuerySignContractList(const std::string& authId);
  void doLoginWithEntrustWay(const std::string& entrustWay, const std::string& inputType,
                             const std::string& inputContent, const std::string& password, const std::string& ticket);
  // The account and exchange type are not sent: both fields go empty.
  void GetSecuritiesPositionsWithStockAccount(const std::string& stockAccount, const std::string& stockCode,
                                              const std::string& exchangeType);
  void GetCapitalAccountWithMoneyType(const std::string& moneyType);
  void GetMaxBuyQuantityWithEntrustBS(const std::string& entrustBs, const std::string& stockCode,
                                      const std::string& entrustPrice);
  void DoCommonDelegateWithEntrustBS(const std::string& entrustBs, const std::string& exchangeType,
                                     const std::string& stockAccount, const std::string& stockCode,
                                     const std::string& entrustPrice, const std::string& entrustAmount);
  void DoCheckDelegateWithEntrustBS();
  void DoCancelDelegateWithEntrustNo(const std::string& entrustNo, const std::string& batchFlag,
                                     const std::string& exchangeType);
  void getFundsFlowWithMoneyType(const std::string& moneyType, const std::string& beginDate,
                                 const std::string& endDate);
  void getStockList(const std::string& searchText);
  void getStockInfo(const std::string& codeList);
  void queryStockTodayTrust(const std::string& entrustBs);
  void queryStockHistoryTrust(const std::string& entrustBs, const std::string& beginTime, const std::string& endTime);
  void queryStockTodayTrade(const std::string& entrustBs);
  void queryStockHistoryTrade(const std::string& entrustBs, const std::string& beginTime, const std::string& endTime);
  void tradeUpdatePassword(int32_t passwordType, const std::string& passwordOld, const std::string& passwordNew);
  void transferQueryAccounts(const std::string& bankCode, const std::string& moneyType);
  void transferQuery(const std::string& moneyType, const std::string& beginTime, const std::string& endTime,
                     const std::string& transferDirection);
  void transferSubmit(const std::string& bankCode, const std::string& moneyType, const std::string& transferDirection,
                      const std::string& tranamt, const std::string& fundPassword, const std::string& bankPassword,
                      const std::string& clientAccount);

  // Micro-news list and article, and the start-up checks.
  void getWeizxList(int32_t curPage, int32_t numPerPage);
  void getWeizxContent(const std::string& articleId, const std::string& title);
  void getIsActivedState(const std::string& phone, const std::string& hardID);
  void doAutoUpdate(int32_t versionsn);

  // Drops every pending request of this service; none of them calls back.
  void cancel();

  void httpServiceDataDidBack(const nlohmann::json& data, const std::string& name,
                              const nlohmann::json& userInfo) override;

  std::shared_ptr<TradeServiceDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TradeServiceDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::string& tradeServer() const { return tradeServer_; }
  const std::string& tradeLoginServer() const { return tradeLoginServer_; }
  const std::string& ticketImgUrl() const { return ticketImgUrl_; }
  const std::string& mobileKey() const { return mobileKey_; }
  const _trade_public_input& publicInfo() const { return publicInfo_; }

 protected:
  // The common input with its values percent-encoded, after the refresh.
  std::string commonInput();
  void send(const std::string& url, const char* name);

 private:
  void refreshPublicInfo();
  void deliverKey(const TradeAnswer& answer, const std::shared_ptr<TradeServiceDelegate>& delegate);
  void deliverQuote(const nlohmann::json& reply, const std::string& name, TradeServiceDelegate& delegate);

  std::weak_ptr<TradeServiceDelegate> delegate_;
  std::string tradeServer_;
  std::string tradeLoginServer_;
  std::string ticketImgUrl_;
  std::string mobileKey_;
  _trade_public_input publicInfo_;
};
