#include "quotes/screens/PriceDetailChain.h"

#include "Classes/AppEgine/Core/Other/NumberText.h"
#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"
#include "quotes/screens/PriceQuoteIdentity.h"

using ChainPeriod = PriceDetailItems::Period;

PriceDetailChain::Options PriceDetailChain::portrait() { return Options{}; }

PriceDetailChain::Options PriceDetailChain::landscape() {
  Options options;
  options.refreshSeconds = 3.0;
  options.barCount = 100;
  options.refreshLoadsAll = false;
  options.timeLineAfterEveryQuote = true;
  options.auctionReload = false;
  options.monthBarsOnReply = true;
  return options;
}

std::shared_ptr<PriceDetailChain> PriceDetailChain::create(std::shared_ptr<_HQ_stock_info> priceInfo, Options options,
                                                           std::weak_ptr<PriceDetailChainDelegate> delegate) {
  auto chain = std::make_shared<PriceDetailChain>(std::move(priceInfo), options);
  chain->delegate_ = std::move(delegate);
  chain->priceService_ = std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>(chain));
  return chain;
}

PriceDetailChain::PriceDetailChain(std::shared_ptr<_HQ_stock_info> priceInfo, Options options)
    : priceInfo_(priceInfo ? std::move(priceInfo) : std::make_shared<_HQ_stock_info>()), options_(options) {}

PriceDetailChain::~PriceDetailChain() {
  if (timer_) timer_->invalidate();
  if (changeDataTimer_) changeDataTimer_->invalidate();
}

// ---- requests ---------------------------------------------------------------

void PriceDetailChain::loadPersonStockData() {
  const std::string& code = priceInfo_->stkCode();
  const std::string& market = priceInfo_->market();
  if (isHongKong()) {
    priceService_->getHKDetailInfo(code);
    pf::log("loadPersonStockData HK");
    return;
  }
  priceService_->getAll_PersonStockDetailByStkList(market + ":" + code);
  priceService_->get30AverageBystockCode(code, market);
  pf::log("loadPersonStockData");
}

void PriceDetailChain::loadStallData() {
  priceService_->getstockTradeInfoByCode(priceInfo_->stkCode(), priceInfo_->market());
  priceService_->getStockTradeHisByCode(priceInfo_->stkCode(), priceInfo_->market(), 0);
}

void PriceDetailChain::loadNextData() {
  const std::string& code = priceInfo_->stkCode();
  const std::string& market = priceInfo_->market();
  priceService_->getStock_Ex_rightsByStockCode(code, market);
  for (ChainPeriod period : {ChainPeriod::Day, ChainPeriod::Week, ChainPeriod::Month}) askForBars(period);
}

void PriceDetailChain::askForBars(ChainPeriod period) {
  const std::string& code = priceInfo_->stkCode();
  const std::string& market = priceInfo_->market();
  switch (period) {
    case ChainPeriod::Day:
      return priceService_->getKDateByStk(code, market, options_.barCount);
    case ChainPeriod::Week:
      return priceService_->getKWeekByStk(code, market, options_.barCount);
    case ChainPeriod::Month:
      return priceService_->getKMonthByStk(code, market, options_.barCount);
  }
}

void PriceDetailChain::loadTimeLineData() {
  priceService_->getTimeDataByStk(priceInfo_->stkCode(), priceInfo_->market(), 0);
  priceService_->getTimeFDateByStk(priceInfo_->stkCode(), priceInfo_->market());
}

void PriceDetailChain::loadAllData() {
  loadPersonStockData();
  // The order book is filled with the quote, not a refresh later.
  if (options_.refreshLoadsAll) loadStallData();
  loadNextData();
}

void PriceDetailChain::do3SecondRefresh() {
  pf::log("do3SecondRefresh");
  loadPersonStockData();
  for (ChainPeriod period : barsFailed_) askForBars(period);
  if (!options_.refreshLoadsAll) return;
  loadStallData();
  loadTimeLineData();
}

void PriceDetailChain::stop() {
  priceService_->cancelAll();
  if (timer_) timer_->invalidate();
  timer_.reset();
  if (changeDataTimer_) changeDataTimer_->invalidate();
  changeDataTimer_.reset();
}

void PriceDetailChain::armTimers() {
  auto& loop = pf::RunLoop::main();
  auto self = shared_from_this();
  // One reload pending at a time: a time-line reply comes every few
  // seconds, so re-arming it would never let it fire.
  if (options_.auctionReload && StringHelper::is930() && !hasPendingReload()) {
    changeDataTimer_ = loop.scheduleTimer<PriceDetailChain>(kAuctionReloadSeconds, false, self,
                                                            [](PriceDetailChain& chain) { chain.loadAllData(); });
  }
  if (timer_) timer_->invalidate();
  timer_ = loop.scheduleTimer<PriceDetailChain>(options_.refreshSeconds, false, self,
                                                [](PriceDetailChain& chain) { chain.do3SecondRefresh(); });
}

void PriceDetailChain::replyFailed(const std::string& errorMsg, bool isQuote) {
  // With a quote on screen, a failed chart reply changes nothing.
  if (!isQuote && (errorMsg.empty() || (dInfo_ && !failing_))) return;
  // A reply without a text of its own keeps the server's last word on it.
  if (!errorMsg.empty()) {
    failure_ = errorMsg;
  } else if (!failing_ || failure_.empty()) {
    failure_ = kLoadFailed;
  }
  failing_ = true;
  tell();
}

void PriceDetailChain::timeLineReplied(bool suc, const std::string& errorMsg, std::string& failure) {
  if (suc) {
    if (failure.empty()) return;
    failure.clear();
  } else if (!errorMsg.empty()) {
    failure = errorMsg;
  } else if (failure.empty()) {
    failure = kLoadFailed;
  }
  tell();
}

void PriceDetailChain::tell() {
  auto d = delegate();
  std::string word = failure_;
  if (!failing_) {
    // A chart without its line under a quote that came must say why.
    if (!timeLineFailure_.empty()) {
      word = std::string(kTimeLineName) + "：" + timeLineFailure_;
    } else if (!fiveDaysFailure_.empty()) {
      word = std::string(kFiveDaysName) + "：" + fiveDaysFailure_;
    } else {
      word.clear();
    }
  }
  if (word.empty()) {
    if (told_ && d) d->priceDetailChainRecovered();
    told_ = false;
    return;
  }
  told_ = true;
  if (d) d->priceDetailChainFailed(word);
}

// ---- bars -------------------------------------------------------------------

const std::vector<KLineSimpleItem>& PriceDetailChain::serverBars(ChainPeriod period) const {
  switch (period) {
    case ChainPeriod::Week:
      return kWeekDataArr_;
    case ChainPeriod::Month:
      return kMonthDataArr_;
    case ChainPeriod::Day:
      break;
  }
  return kDataArr_;
}

std::vector<KLineSimpleItem> PriceDetailChain::shownBars(ChainPeriod period) const {
  const std::vector<KLineSimpleItem>& server = serverBars(period);
  if (!dInfo_) return server;
  const bool lastIsCurrent = period == ChainPeriod::Week    ? isSameWeek_
                             : period == ChainPeriod::Month ? isSameMonth_
                                                            : false;
  std::string today = pf::formatNow("yyyyMMdd");
  int weekday = StringHelper::getCurrenWeek();
  // On a day without trading (a weekend, a holiday) the quote is the last
  // trading day's, which the time line names: the running bar is that day's
  // (nothing changes when the server's bars already end with it).
  if (timeLineDay_ > 0 && std::to_string(timeLineDay_) < today) {
    today = std::to_string(timeLineDay_);
    weekday = 1;  // a trading day's: on a weekday
  }
  // Room for the running bar from the start: a long series must not be
  // moved to twice its size for one bar.
  std::vector<KLineSimpleItem> bars;
  bars.reserve(server.size() + 1);
  bars.assign(server.begin(), server.end());
  return PriceDetailItems::withRunningPeriod(std::move(bars), period, lastIsCurrent, *dInfo_, today, weekday);
}

void PriceDetailChain::barsReplied(ChainPeriod period, bool suc, bool handOver) {
  if (!suc) {
    barsFailed_.insert(period);
    return;
  }
  barsFailed_.erase(period);
  // With a quote the bars show with their running period at once: a period
  // chosen while they were on their way must not wait for the next refresh.
  if (dInfo_ || handOver) handOverBars(period);
}

void PriceDetailChain::handOverBars(ChainPeriod period) {
  const std::vector<KLineSimpleItem>& server = serverBars(period);
  if (server.empty()) return;
  auto d = delegate();
  if (!d) return;
  // Without a quote there is no running bar: the server's bars go as they are.
  if (!dInfo_) return d->timeAndKLineViewOfKChartUpdateItems(server, PriceDetailItems::kindOf(period));
  d->timeAndKLineViewOfKChartUpdateItems(shownBars(period), PriceDetailItems::kindOf(period));
}

// ---- replies ----------------------------------------------------------------

void PriceDetailChain::hqDataServiceSucAll_personDetailAllInfoData(bool suc, const StockInfos& data,
                                                                   const std::string& errorMsg) {
  const bool gotQuote = suc && !data.empty() && data.front();
  if (gotQuote) {
    // The security asked for, with the reply's figures: a field of the
    // reply that does not read names nothing and sets no decimals.
    dInfo_ = quoteOfSecurity(*priceInfo_, *data.front());
    tradeInfo_.lastPri = dInfo_->lastEndPri();
    const bool recovered = failing_;
    failing_ = false;
    failure_.clear();
    if (recovered) tell();
    if (auto d = delegate()) {
      d->priceDetailChainQuote(dInfo_);
      d->timeAndKLineViewUpdateLastEndP(dInfo_->lastEndPri());
    }
  } else {
    replyFailed(errorMsg, true);
  }
  if (gotQuote || options_.timeLineAfterEveryQuote) {
    loadTimeLineData();
  } else {
    // No time line follows to re-arm the refresh: the chain must not stop
    // at a failed first quote.
    armTimers();
  }
  if ((suc || options_.timeLineAfterEveryQuote) && dInfo_) {
    for (ChainPeriod period : {ChainPeriod::Day, ChainPeriod::Week, ChainPeriod::Month}) handOverBars(period);
  }
  if (auto d = delegate()) d->priceDetailChainQuoteReplyEnded();
}

void PriceDetailChain::hqDataServiceSucAverageOf30(bool suc, const Json& data, const std::string& /*errorMsg*/) {
  if (!suc) return;
  // The server sends a number; a text that reads as one is taken as well.
  std::string average;
  if (data.is_number()) {
    average = NumberText::shortest(data.get<double>());
  } else if (data.is_string()) {
    average = data.get<std::string>();
  } else {
    return;
  }
  if (auto d = delegate()) d->priceDetailChainAverageOf30(average);
}

void PriceDetailChain::hqDataServiceSucTradeInfoData(bool suc, const std::vector<_HQ_trade_info>& data,
                                                     const std::string& /*errorMsg*/) {
  if (!suc || data.empty()) return;
  tradeInfo_ = data.front();
  // The order book colours its prices against the previous close, which
  // the five-level reply does not carry: it comes from the last quote.
  if (dInfo_) tradeInfo_.lastPri = dInfo_->lastEndPri();
  if (auto d = delegate()) d->timeAndKLineViewOfFiveCountLoadTradeInfo(tradeInfo_);
}

void PriceDetailChain::hqDataServiceSucTradeHisData(bool suc, const std::vector<_HQ_trade_his>& data,
                                                    const std::string& /*errorMsg*/) {
  if (!suc || data.empty()) return;
  if (auto d = delegate()) d->receiveDetailList(data, priceInfo_);
}

void PriceDetailChain::hqDataServiceSucEx_rightsData(bool suc, const std::vector<_HQ_stock_Ex_right>& data,
                                                     const std::string& errorMsg) {
  if (!suc) {
    pf::log("error is " + errorMsg);
    return;
  }
  if (data.empty()) {
    pf::log("_data is nil");
    return;
  }
  if (auto d = delegate()) d->timeAndKLineViewOfKChartUpdateRightData(data);
}

void PriceDetailChain::hqDataServiceSucKData(bool suc, const std::vector<_HQ_stock_his>& data,
                                             const std::string& errorMsg) {
  if (!suc) replyFailed(errorMsg, false);
  if (suc && !data.empty()) {
    kDataArr_ = PriceDetailItems::kLineItems(data, PriceDetailItems::hasTenfoldKLinePrices(priceInfo_->type()));
  }
  barsReplied(ChainPeriod::Day, suc);
}

void PriceDetailChain::hqDataServiceSucKDataWeek(bool suc, const std::vector<_HQ_stock_his>& data,
                                                 const std::string& /*errorMsg*/, bool isSame) {
  if (suc) {
    isSameWeek_ = isSame;
    if (!data.empty()) {
      kWeekDataArr_ = PriceDetailItems::kLineItems(data, PriceDetailItems::hasTenfoldKLinePrices(priceInfo_->type()));
    }
  }
  barsReplied(ChainPeriod::Week, suc);
}

void PriceDetailChain::hqDataServiceSucKDataMonth(bool suc, const std::vector<_HQ_stock_his>& data,
                                                  const std::string& /*errorMsg*/, bool isSame) {
  if (suc) {
    isSameMonth_ = isSame;
    if (!data.empty()) {
      kMonthDataArr_ = PriceDetailItems::kLineItems(data, PriceDetailItems::hasTenfoldKLinePrices(priceInfo_->type()));
    }
  }
  barsReplied(ChainPeriod::Month, suc, options_.monthBarsOnReply);
}

void PriceDetailChain::hqDataServiceSucTimeData(bool suc, const std::vector<_HQ_stock_time>& data,
                                                const std::string& errorMsg) {
  timeLineReplied(suc, errorMsg, timeLineFailure_);
  if (suc) {
    if (!data.empty()) {
      timeArr_ = PriceDetailItems::timeItems(data);
      const int32_t day = data.back().date;
      const bool dayWithoutTrading = day > 0 && std::to_string(day) < pf::formatNow("yyyyMMdd");
      if (day != timeLineDay_) {
        timeLineDay_ = day;
        // Bars already shown were given a running bar for today.
        if (dayWithoutTrading && dInfo_) {
          for (ChainPeriod period : {ChainPeriod::Day, ChainPeriod::Week, ChainPeriod::Month}) handOverBars(period);
        }
      }
    } else if (timeArr_.empty() && dInfo_ && StringHelper::is930()) {
      // The call auction: the quote's price at 09:30 until minutes come.
      timeArr_.push_back(PriceDetailItems::auctionPoint(*dInfo_));
    }
    if (auto d = delegate()) d->timeAndKLineViewOfTimeChartUpdateItems(timeArr_);
  }
  armTimers();
}

void PriceDetailChain::hqDataServiceSucTFData(bool suc, const std::vector<_HQ_stock_time>& data,
                                              const std::string& errorMsg) {
  timeLineReplied(suc, errorMsg, fiveDaysFailure_);
  if (!suc) return;
  if (!data.empty()) fiveTimeArr_ = PriceDetailItems::fiveDayItems(data);
  if (auto d = delegate()) d->timeAndKLineViewOfFiveDayChartUpdateItems(fiveTimeArr_);
}

// ---- pushed data --------------------------------------------------------------

void PriceDetailChain::stockTimeInfoResultSuc(const HQ_push_stock_time& point) {
  if (!timeArr_.empty() && point.minute <= timeArr_.back().curMinute) return;
  timeArr_.push_back(TimeLineSimpleChartItem::initWithCurmin(point.minute, point.now, 0, point.average, point.theDeal));
  if (auto d = delegate()) d->timeAndKLineViewOfTimeChartUpdateItems(timeArr_);
}

void PriceDetailChain::stockInfoResultSuc(const HQ_push_trade_info& quote) {
  // A pushed quote carries the five levels: it refreshes the order book
  // the way a five-level reply does, keeping the previous close.
  _HQ_trade_info& t = tradeInfo_;
  t.highPri = quote.high;
  t.lowPri = quote.low;
  t.curPri = quote.now;
  t.totalCount = quote.volume;
  t.totalPri = quote.amount;
  t.sell5 = quote.sellPrice5, t.sell5Count = quote.sellVol5;
  t.sell4 = quote.sellPrice4, t.sell4Count = quote.sellVol4;
  t.sell3 = quote.sellPrice3, t.sell3Count = quote.sellVol3;
  t.sell2 = quote.sellPrice2, t.sell2Count = quote.sellVol2;
  t.sell1 = quote.sellPrice1, t.sell1Count = quote.sellVol1;
  t.buy1 = quote.buyPrice1, t.buy1Count = quote.buyVol1;
  t.buy2 = quote.buyPrice2, t.buy2Count = quote.buyVol2;
  t.buy3 = quote.buyPrice3, t.buy3Count = quote.buyVol3;
  t.buy4 = quote.buyPrice4, t.buy4Count = quote.buyVol4;
  t.buy5 = quote.buyPrice5, t.buy5Count = quote.buyVol5;
  if (auto d = delegate()) d->timeAndKLineViewOfFiveCountLoadTradeInfo(t);
}
