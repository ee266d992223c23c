#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "quotes/charts/FiveTimeLineSimpleChartItem.h"
#include "quotes/charts/KLineSimpleItem.h"
#include "quotes/charts/TimeLineSimpleChartItem.h"
#include "quotes/data/HQPushBeans.h"
#include "quotes/data/_HQDataService_.h"
#include "quotes/screens/PriceDetailItems.h"

// Where the refresh chain of a stock-detail screen delivers what it has
// made of the replies: the screen passes each call on to its views.
// Every operation is optional.
class PriceDetailChainDelegate {
 public:
  virtual ~PriceDetailChainDelegate() = default;
  // The latest quote (the first bean of a successful detail reply).
  virtual void priceDetailChainQuote(const std::shared_ptr<_HQ_stock_info>& /*quote*/) {}
  // The 30-day average volume as the grid reads it (a number's text).
  virtual void priceDetailChainAverageOf30(const std::string& /*average*/) {}
  virtual void timeAndKLineViewUpdateLastEndP(float /*lastEndPrice*/) {}
  // Intraday points, kind "1".
  virtual void timeAndKLineViewOfTimeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& /*items*/) {}
  // Five-day points as delivered, kind "5".
  virtual void timeAndKLineViewOfFiveDayChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& /*items*/) {}
  // Day ("1"), week ("7") or month ("30") bars.
  virtual void timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& /*items*/,
                                                   const std::string& /*kind*/) {}
  virtual void timeAndKLineViewOfKChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& /*events*/) {}
  // The five-level quote with `lastPri` set to the previous close.
  virtual void timeAndKLineViewOfFiveCountLoadTradeInfo(const _HQ_trade_info& /*tradeInfo*/) {}
  virtual void receiveDetailList(const std::vector<_HQ_trade_his>& /*rows*/,
                                 const std::shared_ptr<_HQ_stock_info>& /*priceInfo*/) {}
  // A detail reply has been handled, whatever its outcome: the loading
  // indicators can stop.
  virtual void priceDetailChainQuoteReplyEnded() {}
  // The quote, or a time line's data, could not be had: the server's text
  // of why (or the chain's own; a time line's named first, "分时：..."),
  // said again when a later reply tells more. The chain goes on asking.
  virtual void priceDetailChainFailed(const std::string& /*message*/) {}
  // What failed came: nothing is failing any more.
  virtual void priceDetailChainRecovered() {}
};

// The requests of one stock's detail screen and the timers that repeat
// them while the screen is shown. It owns the quote service (and is its
// delegate), keeps the chart records made of the replies, and re-arms one
// pending refresh after every time-line reply, so one chain runs however
// often the user refreshes. stop() ends it: no request, timer or reply
// of it reaches the screen afterwards, until the next load.
//
// Make it with create(); everything runs on the main thread.
class PriceDetailChain : public _HQDataService_delegate, public std::enable_shared_from_this<PriceDetailChain> {
 public:
  struct Options {
    // The one-shot refresh re-armed by every time-line reply (and, without
    // timeLineAfterEveryQuote, by a failed quote).
    double refreshSeconds = 5.0;
    int32_t barCount = 50;
    // The screen shows the order book: every load asks for the five levels
    // and trade details with the quote, and the refresh for them and the
    // time lines itself (portrait); otherwise the refresh asks only for the
    // quote.
    bool refreshLoadsAll = true;
    // Every detail reply, failed or not, asks for the time line; otherwise
    // only a successful one with a quote.
    bool timeLineAfterEveryQuote = false;
    // During the call auction (09:25 to 09:30) a time-line reply also
    // schedules a full reload, one pending at a time.
    bool auctionReload = true;
    // The month reply hands its bars over even before the first quote
    // (without the running month); otherwise the first quote does, as for
    // the day and week. Bars that come after a quote show at once.
    bool monthBarsOnReply = false;
  };
  static constexpr double kAuctionReloadSeconds = 10.0;
  // Said when a failed reply brings no text of its own.
  static constexpr const char* kLoadFailed = "行情加载失败";
  // What names a time line's failure, before the reply's text.
  static constexpr const char* kTimeLineName = "分时";
  static constexpr const char* kFiveDaysName = "五日";
  static Options portrait();
  static Options landscape();

  static std::shared_ptr<PriceDetailChain> create(std::shared_ptr<_HQ_stock_info> priceInfo, Options options,
                                                  std::weak_ptr<PriceDetailChainDelegate> delegate);
  explicit PriceDetailChain(std::shared_ptr<_HQ_stock_info> priceInfo, Options options);
  ~PriceDetailChain() override;
  PriceDetailChain(const PriceDetailChain&) = delete;
  PriceDetailChain& operator=(const PriceDetailChain&) = delete;

  // Requests, by the screens' names for them.
  void loadPersonStockData();  // quote (+ 30-day average), or the Hong Kong quote
  void loadStallData();        // five levels and trade details
  void loadNextData();         // ex-rights events, day, week and month bars
  void loadTimeLineData();     // time line and five days
  void loadAllData();          // quote, then the K-line data
  void do3SecondRefresh();
  // Drops every pending request and timer.
  void stop();

  // Pushed data (the push channel is not started in this application).
  void stockTimeInfoResultSuc(const HQ_push_stock_time& point);
  void stockInfoResultSuc(const HQ_push_trade_info& quote);

  const std::shared_ptr<_HQDataService_>& priceService() const { return priceService_; }
  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  const Options& options() const { return options_; }
  const std::shared_ptr<_HQ_stock_info>& dInfo() const { return dInfo_; }
  const _HQ_trade_info& tradeInfo() const { return tradeInfo_; }
  const std::vector<TimeLineSimpleChartItem>& timeArr() const { return timeArr_; }
  const std::vector<FiveTimeLineSimpleChartItem>& fiveTimeArr() const { return fiveTimeArr_; }
  // The server's bars, as received (type "4" prices already scaled).
  const std::vector<KLineSimpleItem>& serverBars(PriceDetailItems::Period period) const;
  // The bars last handed to the screen, with the running period.
  std::vector<KLineSimpleItem> shownBars(PriceDetailItems::Period period) const;
  bool isSameWeek() const { return isSameWeek_; }
  bool isSameMonth() const { return isSameMonth_; }
  bool hasPendingRefresh() const { return timer_ && timer_->isValid(); }
  bool hasPendingReload() const { return changeDataTimer_ && changeDataTimer_->isValid(); }
  // The last quote reply failed (or none came yet and another reply did).
  bool isFailing() const { return failing_; }
  // The last reply of the time line, or of the five days, failed.
  bool isTimeLineFailing() const { return !timeLineFailure_.empty() || !fiveDaysFailure_.empty(); }

  // Quote service replies.
  void hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                   const std::string& errorMsg) override;
  void hqDataServiceSucAverageOf30(bool suc, const Json& data, const std::string& errorMsg) override;
  void hqDataServiceSucTradeInfoData(bool suc, const std::vector<_HQ_trade_info>& data,
                                     const std::string& errorMsg) override;
  void hqDataServiceSucTradeHisData(bool suc, const std::vector<_HQ_trade_his>& data,
                                    const std::string& errorMsg) override;
  void hqDataServiceSucEx_rightsData(bool suc, const std::vector<_HQ_stock_Ex_right>& data,
                                     const std::string& errorMsg) override;
  void hqDataServiceSucKData(bool suc, const std::vector<_HQ_stock_his>& data, const std::string& errorMsg) override;
  void hqDataServiceSucKDataWeek(bool suc, const std::vector<_HQ_stock_his>& data, const std::string& errorMsg,
                                 bool isSame) override;
  void hqDataServiceSucKDataMonth(bool suc, const std::vector<_HQ_stock_his>& data, const std::string& errorMsg,
                                  bool isSame) override;
  void hqDataServiceSucTimeData(bool suc, const std::vector<_HQ_stock_time>& data,
                                const std::string& errorMsg) override;
  void hqDataServiceSucTFData(bool suc, const std::vector<_HQ_stock_time>& data, const std::string& errorMsg) override;

 private:
  std::shared_ptr<PriceDetailChainDelegate> delegate() const { return delegate_.lock(); }
  bool isHongKong() const { return priceInfo_->market() == "HK"; }
  void handOverBars(PriceDetailItems::Period period);
  void askForBars(PriceDetailItems::Period period);
  // A bar reply came: a failed one is asked again by the next refresh; a
  // good one shows at once once there is a quote, or with `handOver`.
  void barsReplied(PriceDetailItems::Period period, bool suc, bool handOver = false);
  void armTimers();
  // A reply failed: said while there is no quote to show.
  void replyFailed(const std::string& errorMsg, bool isQuote);
  // A time line's reply came: a failure keeps the server's words (or the
  // last ones) in `failure`, a success clears them.
  void timeLineReplied(bool suc, const std::string& errorMsg, std::string& failure);
  // Tells the screen what fails now, the quote before the time lines, or
  // that nothing does any more.
  void tell();

  std::shared_ptr<_HQ_stock_info> priceInfo_;
  Options options_;
  std::weak_ptr<PriceDetailChainDelegate> delegate_;
  std::shared_ptr<_HQDataService_> priceService_;
  std::shared_ptr<_HQ_stock_info> dInfo_;
  _HQ_trade_info tradeInfo_;
  std::vector<TimeLineSimpleChartItem> timeArr_;
  std::vector<FiveTimeLineSimpleChartItem> fiveTimeArr_;
  std::vector<KLineSimpleItem> kDataArr_, kWeekDataArr_, kMonthDataArr_;
  bool isSameWeek_ = false;
  // The trading day of the latest time line (0: not known). An earlier day
  // than the device's says today has no trading.
  int32_t timeLineDay_ = 0;
  bool isSameMonth_ = false;
  // The periods whose last bar reply failed (the reply cache keeps no
  // failure, so only asking again brings them).
  std::set<PriceDetailItems::Period> barsFailed_;
  bool failing_ = false;
  std::string failure_;  // what was said of it
  // The server's words on the failing time line and five days ("" while
  // they come).
  std::string timeLineFailure_, fiveDaysFailure_;
  bool told_ = false;  // a failure is on screen
  pf::TimerRef timer_;
  pf::TimerRef changeDataTimer_;
};
