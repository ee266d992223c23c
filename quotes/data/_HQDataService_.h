#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "VXLib/NETWORK/HttpServiceDataBackDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "quotes/data/HQReplyDocument.h"
#include "quotes/data/_HQDataConvert_.h"
#include "quotes/data/_HQDataService_delegate.h"

// The quote screens' way to the quote server. Each screen owns one service
// and is its delegate (held weakly: a screen that is gone is not called).
// An operation builds the request URL (the server's base URL followed by a
// query naming the function number and its parameters) and hands it to the
// shared request queue with a fixed request name; the reply comes back to
// httpServiceDataDidBack(), is converted by the converter of its request
// name and handed to one delegate operation.
//
// Make it with std::make_shared: a request in flight holds the service. Call
// the request operations and cancelAll() on the main thread. A reply served
// from the queue's reply cache arrives inside the request call. The two
// pool replies and the sector-base reply are converted in barrier tasks on
// the service's own concurrent queue "hq_price_poll_cache" and their
// callbacks arrive on that queue's thread; every other reply is converted
// and delivered on the main thread.
class _HQDataService_ : public _HQDataConvert_,
                        public HttpServiceDataBackDelegate,
                        public std::enable_shared_from_this<_HQDataService_> {
 public:
  // The quote server; the query follows the question mark directly.
  static constexpr const char* kQuoteServer = "http://hq.juyue-sec.example/market/json?";
  // The money-flow and new-share servlet; "funcNo=" follows directly.
  static constexpr const char* kQuoteServletServer = "http://hqdata.juyue-sec.example/servlet/json?";
  static constexpr const char* kPoolQueueLabel = "hq_price_poll_cache";

  explicit _HQDataService_(std::weak_ptr<_HQDataService_delegate> delegate);
  ~_HQDataService_() override;
  _HQDataService_(const _HQDataService_&) = delete;
  _HQDataService_& operator=(const _HQDataService_&) = delete;

  // Drops every request of this service still queued or running, and the
  // pool conversions not yet started: none of them calls back.
  void cancelAll();

  std::weak_ptr<_HQDataService_delegate> delegate() const;
  void setDelegate(std::weak_ptr<_HQDataService_delegate> delegate);
  const std::string& hqServer() const { return hqServer_; }
  void setHqServer(std::string server) { hqServer_ = std::move(server); }

  // The request queue's reply entry point: `data` is the reply text (the
  // service asks for replies as text and reads them itself, without a JSON
  // tree), or null when none came. A name the service never sends is
  // ignored.
  void httpServiceDataDidBack(const Json& data, const std::string& name, const Json& userInfo) override;

  // Charts. The day, week and month K-lines and the ex-rights events replace
  // a request of the same name still pending.
  void getTimeDataByStk(const std::string& code, const std::string& market, int32_t start);
  void getTimeFDateByStk(const std::string& code, const std::string& market);
  void getKDateByStk(const std::string& code, const std::string& market, int32_t count);
  void getKWeekByStk(const std::string& code, const std::string& market, int32_t count);
  void getKMonthByStk(const std::string& code, const std::string& market, int32_t count);
  void getStock_Ex_rightsByStockCode(const std::string& code, const std::string& market);

  // Rankings; the order value is "0" for descending, "1" for ascending. The
  // change, fall, turnover and amplitude rankings send their own sort field
  // whatever `sort` says.
  void getStocksSortBy(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forPage, const std::string& type);
  void getStocksSortByDieFu(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                            const std::string& type);
  void getStocksSortByHuanShou(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                               const std::string& type);
  void getStocksSortByZhenFu(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                             const std::string& type);
  void getStocksSortByZhangFu(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                              const std::string& type);
  // The members of a sector, ranked (getStocksSortBy:isDESCOrder:rowOfPage:forPage:forBK:).
  void getStocksSortByIsDESCOrderRowOfPageForPageForBK(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                       int32_t forPage, const std::string& bkCode);
  void getOrderStockListWithOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forPage,
                                  const std::string& indexCode);
  void getPriceUpStockPlateByOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forCurPage);
  void getPriceUpStockPlateByOrder_NO(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forCurPage);
  void getUpLeadingPlate(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t curPage);
  void getNewShareHQDataByOrder_NO(int32_t sort, bool isDESCOrder, int32_t rowOfPage, int32_t forCurPage);
  void getHKListDataWithRowOfPage(int32_t rowOfPage, int32_t curPage, bool isDESCOrder);

  // Bonds: the convertible-bond operation asks for type 21, national debt
  // 22, enterprise bonds 23, buy-backs 24, under the request names the
  // server has always been sent.
  void getPricebondViewWithListOfTypeConvertibleBondsByOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                             int32_t forCurPage);
  void getPricebondViewWithListOfTypeNationalDebtByOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                         int32_t forCurPage);
  void getPricebondViewWithListOfTypeEnterpriseBondsByOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                            int32_t forCurPage);
  void getPricebondViewWithListOfTypeBuyBackByOrder(int32_t sort, bool isDESCOrder, int32_t rowOfPage,
                                                    int32_t forCurPage);

  // Quotes of listed stocks: keys of market, ":" and code joined by "|".
  void getStocksInfoByStkList(const std::string& list);
  void getAll_PersonStockDetailByStkList(const std::string& list);
  // Hong Kong codes joined by "|".
  void getHKDetailInfo(const std::string& list);
  void getFinanceInfoByStk(const std::string& code, const std::string& market);
  void get30AverageBystockCode(const std::string& code, const std::string& market);
  void getStockTradeHisByCode(const std::string& code, const std::string& market, int32_t start);
  void getstockTradeInfoByCode(const std::string& code, const std::string& market);
  void getTime();

  // Pools and sectors.
  void getStockPool();
  void getHKStockPool();
  void getBKBase();
  void getBKInfoByBK(const std::string& list);

  // The money-flow and new-share servlet. `order` YES sorts descending,
  // `flowsType` YES asks for inflows.
  void getStockInflowsByorder(bool order, const std::string& tradeDate, bool flowsType, int32_t rowOfPages,
                              int32_t forCurPage);
  void getStockOutflowsByorder(bool order, const std::string& tradeDate, bool flowsType, int32_t rowOfPages,
                               int32_t forCurPage);
  void getNewShareDateData();
  void getNewShareDateDetail(const std::string& applyCode);

  // Called once the reply being read has been converted, before the
  // delegate takes its rows: the buffers of a large reply go now rather
  // than while the screens copy what was made of it. The reply's views go
  // with them.
  void releaseReplyBuffers();

 private:
  void send(const std::string& base, const std::string& query, const std::string& name, int32_t cacheType,
            bool cancelFirst = false);
  void sendFlows(const std::string& name, bool order, const std::string& tradeDate, bool flowsType, int32_t rowOfPages,
                 int32_t forCurPage);
  // Converts on the service's queue and calls back there.
  template <class Bean, class Convert, class Call>
  void deliverOnQueue(const Json& reply, int httpStatus, bool tooLarge, Convert convert, Call call);
  // Reads a reply text with the main thread's reader, or with a reader of
  // its own when a reply is read inside another's callback.
  template <class Use>
  void readReply(const Json& reply, int httpStatus, bool tooLarge, Use&& use);

  mutable std::mutex delegateMutex_;  // pool callbacks read it off the main thread
  std::weak_ptr<_HQDataService_delegate> delegate_;
  std::string hqServer_;
  std::string flowsServer_;
  std::string newShareServer_;
  std::shared_ptr<pf::DispatchQueue> queue_;
  // Kept from reply to reply: their buffers grow once to the largest reply.
  std::unique_ptr<HQReplyDocument> mainReader_;
  HQReplyDocument* reading_ = nullptr;            // the reader of the reply being read on the main thread, if any
  std::shared_ptr<HQReplyDocument> queueReader_;  // used by the queue's barrier tasks only
};
