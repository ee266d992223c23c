#include "quotes/screens/PriceDetailChain.h"

#include <gtest/gtest.h>

#include "quotes/data/HQReplyDocument.h"
#include "quotes/data/HQTestSupport.h"
#include "quotes/screens/PriceDetailTestSupport.h"
#include "quotes/screens/PriceH_NavigationTitleView.h"

namespace price_detail_chain_test {

using detailtest::sorted;
using Period = PriceDetailItems::Period;

// What the screen hears from the chain.
struct Screen : PriceDetailChainDelegate {
  std::vector<std::string> heard;
  std::shared_ptr<_HQ_stock_info> quote;
  std::vector<TimeLineSimpleChartItem> time;
  std::map<std::string, std::vector<KLineSimpleItem>> bars;
  std::string average;
  int quoteRepliesEnded = 0;
  std::vector<std::string> failures;
  int recoveries = 0;

  void priceDetailChainQuote(const std::shared_ptr<_HQ_stock_info>& q) override {
    quote = q;
    heard.push_back("quote");
  }
  void priceDetailChainAverageOf30(const std::string& a) override {
    average = a;
    heard.push_back("average");
  }
  void timeAndKLineViewOfTimeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items) override {
    time = items;
    heard.push_back("time");
  }
  void timeAndKLineViewOfFiveDayChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>&) override {
    heard.push_back("five");
  }
  void timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items,
                                           const std::string& kind) override {
    bars[kind] = items;
    heard.push_back("k" + kind);
  }
  void priceDetailChainQuoteReplyEnded() override { ++quoteRepliesEnded; }
  void priceDetailChainFailed(const std::string& message) override { failures.push_back(message); }
  void priceDetailChainRecovered() override { ++recoveries; }
  size_t count(const std::string& what) const { return std::count(heard.begin(), heard.end(), what); }
};

class PriceDetailChainTest : public detailtest::DemoQuoteFixture {
 protected:
  std::shared_ptr<PriceDetailChain> chainFor(std::shared_ptr<_HQ_stock_info> bean,
                                             PriceDetailChain::Options options = PriceDetailChain::portrait()) {
    return PriceDetailChain::create(std::move(bean), options, screen);
  }
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
};

TEST_F(PriceDetailChainTest, LoadingAStockAsksQuoteOrderBookAndKLinesThenTheTimeLinesAndRefreshesEveryFiveSeconds) {
  startMarket(detailtest::kAfternoon);
  auto chain = chainFor(stock("SH", "600000"));
  hqtest::LogCapture log;
  chain->loadAllData();
  ASSERT_TRUE(settle());
  // The order book comes with the quote; the quote's reply asked for the
  // time lines.
  EXPECT_EQ(takeAsked(), sorted({"20000", "20003", "20005", "20004:day:50", "20004:month:50", "20004:week:50", "30000",
                                 "30007", "20001", "30002"}));
  ASSERT_TRUE(screen->quote);
  EXPECT_EQ(screen->quote->stkCode(), "600000");
  EXPECT_FALSE(screen->average.empty());
  EXPECT_EQ(screen->quoteRepliesEnded, 1);
  ASSERT_FALSE(screen->time.empty());
  EXPECT_EQ(screen->time.front().curMinute, 570);
  EXPECT_TRUE(chain->hasPendingRefresh());
  EXPECT_FALSE(chain->hasPendingReload());

  // Nothing more until 5 s after the time-line reply; then the quote, the
  // order book and the trade details (the time lines come from the
  // request queue's cache within a minute).
  clock->advance(4.9);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(asked().empty());
  clock->advance(0.1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(takeAsked(), sorted({"20000", "30007", "20003", "20005"}));
  EXPECT_EQ(log.count("do3SecondRefresh"), 1u);
  EXPECT_TRUE(chain->hasPendingRefresh());

  // Still one chain: each 5 s one refresh, however many replies re-armed it.
  for (int i = 0; i < 3; ++i) {
    clock->advance(5.0);
    ASSERT_TRUE(settle());
  }
  EXPECT_EQ(log.count("do3SecondRefresh"), 4u);

  // Stopped: nothing is asked again and no timer is left.
  takeAsked();
  chain->stop();
  EXPECT_FALSE(chain->hasPendingRefresh());
  clock->advance(30);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(asked().empty());
  EXPECT_EQ(log.count("do3SecondRefresh"), 4u);
}

// Damaged quote replies, as the demo servers' fault address sends them: the
// quote handed on is the security's, under its own code, name and type, so
// that the title prints its price in the decimals of a share (two), never
// a type that did not read nor another field's value as its name.
TEST_F(PriceDetailChainTest, ADamagedQuoteReplyKeepsTheSecuritysNameAndDecimals) {
  struct Case {
    const char* name;
    demo::DemoFault fault;
  };
  const Case cases[] = {
      {"texts sent empty", demo::DemoFault::blank()},
      {"another field's value in the first place", demo::DemoFault::badDate()},
      {"a plain reply", demo::DemoFault::delay(0)},
  };
  const auto decimals = [](const std::string& text) {
    const size_t dot = text.find('.');
    return dot == std::string::npos ? 0 : text.size() - dot - 1;
  };
  startMarket(detailtest::kAfternoon);
  const auto opened = stock("SH", "600000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quotes->fault(demo::QuoteServer::kPath, "20000", c.fault.once());
    screen->quote.reset();
    auto chain = chainFor(opened, PriceDetailChain::landscape());
    chain->loadAllData();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(screen->quote);
    EXPECT_EQ(screen->quote->stkName(), opened->stkName());
    EXPECT_EQ(screen->quote->stkCode(), "600000");
    EXPECT_EQ(screen->quote->market(), "SH");
    EXPECT_EQ(screen->quote->type(), opened->type());
    const auto title = PriceH_NavigationTitleView::textsFor(*screen->quote);
    EXPECT_EQ(decimals(title.price), 2u) << title.price;
    EXPECT_EQ(decimals(title.change), 2u) << title.change;
    chain->stop();
  }
}

TEST_F(PriceDetailChainTest, AFailingTimeLineStillReArmsTheRefresh) {
  startMarket(detailtest::kAfternoon);
  quotes->fault(demo::QuoteServer::kPath, "20001", demo::DemoFault::serverError());
  auto chain = chainFor(stock("SZ", "000001"));
  chain->loadAllData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(screen->count("time"), 0u);
  EXPECT_TRUE(chain->hasPendingRefresh());
  takeAsked();
  clock->advance(5.0);
  ASSERT_TRUE(settle());
  // The failed time line is not cached: asked again by the refresh and by
  // the quote's reply (dropped while the first one runs, or asked again).
  auto again = asked();
  EXPECT_GE(std::count(again.begin(), again.end(), "20001"), 1);
  EXPECT_TRUE(chain->hasPendingRefresh());
  quotes->clearFaults();
}

TEST_F(PriceDetailChainTest, AFailedFirstQuoteIsSaidAndTheChainGoesOnUntilAQuoteComes) {
  startMarket(detailtest::kAfternoon);
  struct Case {
    const char* name;
    const char* funcno;
    std::shared_ptr<_HQ_stock_info> bean;
    demo::DemoFault fault;
    const char* said;
  };
  const Case cases[] = {
      {"an error page", "20000", stock("SH", "600000"), demo::DemoFault::serverError(),
       "行情服务器出错(HTTP 500)，请稍后再试"},
      {"no JSON", "20000", stock("SZ", "000001"), demo::DemoFault::notJson(), "行情数据解析异常!请重试"},
      {"a dropped reply", "20000", stock("SH", "600000"), demo::DemoFault::drop(), "网络不可用，请检查您的网络！"},
      {"a Hong Kong quote", "50000", hongKongStock(), demo::DemoFault::serverError(),
       "行情服务器出错(HTTP 500)，请稍后再试"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *screen = Screen{};
    quotes->fault(demo::QuoteServer::kPath, c.funcno, c.fault);
    auto chain = chainFor(c.bean);
    chain->loadAllData();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(screen->quote);
    ASSERT_FALSE(screen->failures.empty());
    EXPECT_EQ(screen->failures.front(), c.said);
    EXPECT_TRUE(chain->isFailing());
    EXPECT_EQ(screen->quoteRepliesEnded, 1);
    // Every 5 s it asks again, however often the quote fails.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(chain->hasPendingRefresh());
      takeAsked();
      clock->advance(5.0);
      ASSERT_TRUE(settle());
      auto again = takeAsked();
      EXPECT_EQ(std::count(again.begin(), again.end(), std::string(c.funcno)), 1) << i;
    }
    // The server is back: numbers within the next refresh, and said so.
    quotes->clearFaults();
    clock->advance(5.0);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(screen->quote);
    EXPECT_EQ(screen->recoveries, 1);
    EXPECT_FALSE(chain->isFailing());
    EXPECT_FALSE(screen->time.empty());
    EXPECT_TRUE(chain->hasPendingRefresh());
    chain->stop();
  }
}

TEST_F(PriceDetailChainTest, FailedBarsAreAskedAgainByTheNextRefreshAndShowWhenTheyCome) {
  startMarket(detailtest::kAfternoon);
  struct Case {
    const char* name;
    PriceDetailChain::Options options;
  };
  for (const Case& c :
       {Case{"portrait", PriceDetailChain::portrait()}, Case{"landscape", PriceDetailChain::landscape()}}) {
    SCOPED_TRACE(c.name);
    *screen = Screen{};
    const std::string count = std::to_string(c.options.barCount);
    quotes->fault(demo::QuoteServer::kPath, "20004", demo::DemoFault::errorCode());
    auto chain = chainFor(stock("SH", "600000"), c.options);
    chain->loadAllData();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(screen->quote);
    EXPECT_TRUE(screen->bars["1"].empty());

    // Still failing: each refresh asks for the three periods again.
    takeAsked();
    clock->advance(c.options.refreshSeconds);
    ASSERT_TRUE(settle());
    auto again = takeAsked();
    for (const char* period : {"day", "week", "month"}) {
      EXPECT_EQ(std::count(again.begin(), again.end(), "20004:" + std::string(period) + ":" + count), 1) << period;
    }

    // The server is back: the bars show within the next refresh, and once
    // they came nothing asks for them again.
    quotes->clearFaults();
    clock->advance(c.options.refreshSeconds);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(screen->bars["1"].empty());
    EXPECT_FALSE(screen->bars["7"].empty());
    EXPECT_FALSE(screen->bars["30"].empty());
    takeAsked();
    clock->advance(c.options.refreshSeconds);
    ASSERT_TRUE(settle());
    again = takeAsked();
    EXPECT_TRUE(std::none_of(again.begin(), again.end(), [](auto& f) { return f.rfind("20004", 0) == 0; }));
    chain->stop();
  }
}

TEST_F(PriceDetailChainTest, ASecurityTheServerDoesNotKnowIsSaidInTheServersWords) {
  startMarket(detailtest::kAfternoon);
  auto bean = std::make_shared<_HQ_stock_info>();
  bean->setStkCode("688001");  // the demo market lists no STAR share
  bean->setMarket("SH");
  bean->setType("0");
  auto chain = chainFor(bean);
  chain->loadAllData();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(screen->quote);
  ASSERT_FALSE(screen->failures.empty());
  // The quote list answers without a row; the K-lines say why.
  EXPECT_EQ(screen->failures.back(), "证券代码不存在");
  EXPECT_TRUE(screen->bars.empty());
  EXPECT_TRUE(chain->hasPendingRefresh());
  chain->stop();

  // With a quote on screen, failed bars say nothing: each refresh asks
  // for them again.
  *screen = Screen{};
  quotes->fault(demo::QuoteServer::kPath, "20004", demo::DemoFault::serverError());
  auto shown = chainFor(stock("SH", "600000"));
  shown->loadAllData();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(screen->quote);
  EXPECT_TRUE(screen->failures.empty());
  quotes->clearFaults();
}

// A time line that failed under a quote that came left its chart empty
// under a title that said nothing.
TEST_F(PriceDetailChainTest, AFailingTimeLineIsSaidUnderTheQuoteUntilAGoodOneComes) {
  startMarket(detailtest::kAfternoon);
  struct Case {
    const char* name;
    const char* funcno;
    demo::DemoFault fault;
    const char* said;
  };
  const Case cases[] = {
      {"an error page", "20001", demo::DemoFault::serverError(), "分时：行情服务器出错(HTTP 500)，请稍后再试"},
      {"a reply too large", "20001", demo::DemoFault::sized(HQReplyDocument::kMaxReplyBytes + 4096),
       "分时：行情数据解析异常!请重试"},
      {"a reply cut off", "20001", demo::DemoFault::drop(), "分时：网络不可用，请检查您的网络！"},
      {"the five days", "30002", demo::DemoFault::serverError(), "五日：行情服务器出错(HTTP 500)，请稍后再试"},
  };
  for (const PriceDetailChain::Options& options : {PriceDetailChain::portrait(), PriceDetailChain::landscape()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (options.refreshLoadsAll ? ", portrait" : ", landscape"));
      HttpCache::resetInstance();
      *screen = Screen{};
      quotes->fault(demo::QuoteServer::kPath, c.funcno, c.fault);
      auto chain = chainFor(stock("SH", "600000"), options);
      chain->loadAllData();
      ASSERT_TRUE(settle());
      ASSERT_TRUE(screen->quote);
      ASSERT_FALSE(screen->failures.empty());
      EXPECT_EQ(screen->failures.back(), c.said);
      EXPECT_TRUE(chain->isTimeLineFailing());
      EXPECT_FALSE(chain->isFailing()) << "the quote came";

      // Still failing through a refresh: still said, nothing recovered.
      clock->advance(options.refreshSeconds);
      ASSERT_TRUE(settle());
      EXPECT_EQ(screen->failures.back(), c.said);
      EXPECT_EQ(screen->recoveries, 0);

      // The next good reply takes the word away.
      quotes->clearFaults();
      const size_t said = screen->failures.size();
      clock->advance(options.refreshSeconds);
      ASSERT_TRUE(settle());
      EXPECT_EQ(screen->recoveries, 1);
      EXPECT_EQ(screen->failures.size(), said);
      EXPECT_FALSE(chain->isTimeLineFailing());
      EXPECT_FALSE(screen->time.empty());
      chain->stop();
    }
  }
}

// While the quote fails its words come first; once it comes, a time line
// still failing is said in its place.
TEST_F(PriceDetailChainTest, TheQuotesFailureComesBeforeTheTimeLines) {
  startMarket(detailtest::kAfternoon);
  quotes->fault(demo::QuoteServer::kPath, "20001", demo::DemoFault::drop());
  auto chain = chainFor(stock("SH", "600000"));
  chain->loadAllData();
  ASSERT_TRUE(settle());
  ASSERT_FALSE(screen->failures.empty());
  ASSERT_EQ(screen->failures.back(), "分时：网络不可用，请检查您的网络！");
  quotes->fault(demo::QuoteServer::kPath, "20000", demo::DemoFault::serverError().once());
  clock->advance(5.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(screen->failures.back(), "行情服务器出错(HTTP 500)，请稍后再试");
  clock->advance(5.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(screen->failures.back(), "分时：网络不可用，请检查您的网络！");
  EXPECT_EQ(screen->recoveries, 0);
  quotes->clearFaults();
  clock->advance(5.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(screen->recoveries, 1);
  chain->stop();
}

TEST_F(PriceDetailChainTest, HongKongAsksItsOwnQuoteAndNoAverage) {
  startMarket(detailtest::kAfternoon);
  auto chain = chainFor(hongKongStock());
  chain->loadAllData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(takeAsked(), sorted({"50000", "20003", "20005", "20004:day:50", "20004:month:50", "20004:week:50", "30000",
                                 "20001", "30002"}));
  ASSERT_TRUE(screen->quote);
  EXPECT_EQ(screen->quote->market(), "HK");
  EXPECT_TRUE(screen->average.empty());
}

TEST_F(PriceDetailChainTest, EveryQuoteBringsTheBarsWithTheRunningDayWeekAndMonth) {
  startMarket(detailtest::kAfternoon);
  auto chain = chainFor(stock("SH", "600000"));
  chain->loadAllData();
  ASSERT_TRUE(settle());
  clock->advance(5.0);
  ASSERT_TRUE(settle());
  ASSERT_EQ(screen->bars.size(), 3u);
  const auto& day = screen->bars["1"];
  ASSERT_EQ(day.size(), 51u);
  EXPECT_EQ(day[49], chain->serverBars(Period::Day)[49]);
  EXPECT_EQ(day.back(), PriceDetailItems::quoteBar(*chain->dInfo(), "20260316"));
  EXPECT_EQ(screen->bars["7"].back().date, "20260316");
  EXPECT_EQ(screen->bars["30"].back().date, "20260316");
  // The server's own bars stay as they came.
  EXPECT_EQ(chain->serverBars(Period::Day).size(), 50u);
  EXPECT_EQ(chain->serverBars(Period::Day).back().date, "20260313");
}

// A period chosen early: its bars come after the first quote reply and show
// as they come, with the running period, not with the next refresh.
TEST_F(PriceDetailChainTest, BarsThatComeAfterTheFirstQuoteShowAtOnce) {
  startMarket(detailtest::kAfternoon);
  for (auto options : {PriceDetailChain::portrait(), PriceDetailChain::landscape()}) {
    *screen = Screen{};
    auto chain = chainFor(stock("SH", "600000"), options);
    chain->loadPersonStockData();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(screen->quote);
    EXPECT_TRUE(screen->bars.empty());
    chain->loadNextData();
    ASSERT_TRUE(settle());
    for (const char* kind : {"1", "7", "30"}) {
      SCOPED_TRACE(kind);
      ASSERT_FALSE(screen->bars[kind].empty());
      EXPECT_EQ(screen->bars[kind].back().date, "20260316");  // the running period
    }
    chain->stop();
  }
}

TEST_F(PriceDetailChainTest, TypeFourBarsComeAtATenthOfTheServersPrices) {
  startMarket(detailtest::kAfternoon);
  auto plain = chainFor(stock("SH", "600000"));
  auto bean = stock("SH", "600000");
  bean->setType("4");
  auto tenfold = chainFor(bean);
  plain->loadNextData();
  tenfold->loadNextData();
  ASSERT_TRUE(settle());
  for (Period period : {Period::Day, Period::Week, Period::Month}) {
    const auto& a = plain->serverBars(period);
    const auto& b = tenfold->serverBars(period);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    EXPECT_FLOAT_EQ(b.back().endPrice, a.back().endPrice / 10);
    EXPECT_FLOAT_EQ(b.back().ma5, a.back().ma5 / 10);
    EXPECT_FLOAT_EQ(b.back().vol, a.back().vol);
  }
}

TEST_F(PriceDetailChainTest, DuringTheCallAuctionTheQuoteSeedsTheTimeLineAndOneReloadIsPending) {
  startMarket(detailtest::kCallAuction);
  auto chain = chainFor(stock("SH", "600000"));
  chain->loadAllData();
  ASSERT_TRUE(settle());
  ASSERT_TRUE(chain->dInfo());
  ASSERT_EQ(screen->time.size(), 1u);
  EXPECT_EQ(screen->time[0].curMinute, 570);
  EXPECT_FLOAT_EQ(screen->time[0].curPrice, chain->dInfo()->curPri());
  EXPECT_TRUE(chain->hasPendingReload());
  EXPECT_TRUE(chain->hasPendingRefresh());

  // Two refreshes re-arm the 5 s timer; the reload stays the one pending.
  takeAsked();
  clock->advance(5.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(screen->time.size(), 1u);  // seeded once
  const auto refreshed = asked();
  EXPECT_TRUE(std::none_of(refreshed.begin(), refreshed.end(), [](auto& f) { return f.rfind("20004", 0) == 0; }));
  // 10 s after the first time-line reply: the full reload with the
  // K-lines (emptying the reply cache lets them reach the server).
  HttpCache::resetInstance();
  clock->advance(5.0);
  ASSERT_TRUE(settle());
  auto reload = takeAsked();
  EXPECT_EQ(std::count(reload.begin(), reload.end(), "20004:day:50"), 1);
  EXPECT_EQ(std::count(reload.begin(), reload.end(), "30000"), 1);

  chain->stop();
  EXPECT_FALSE(chain->hasPendingReload());
  clock->advance(30);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(asked().empty());
}

TEST_F(PriceDetailChainTest, LandscapeRefreshesTheQuoteEveryThreeSecondsAsOneChain) {
  startMarket(detailtest::kAfternoon);
  auto chain = chainFor(stock("SH", "600000"), PriceDetailChain::landscape());
  hqtest::LogCapture log;
  chain->loadAllData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(takeAsked(), sorted({"20000", "20004:day:100", "20004:month:100", "20004:week:100", "30000", "30007",
                                 "20001", "30002"}));
  // Refresh taps while the chain runs start no second chain.
  chain->loadAllData();
  chain->loadAllData();
  ASSERT_TRUE(settle());
  takeAsked();
  clock->advance(2.9);
  ASSERT_TRUE(settle());
  EXPECT_EQ(log.count("do3SecondRefresh"), 0u);
  clock->advance(0.1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(log.count("do3SecondRefresh"), 1u);
  // Only the quote (and its average) is asked; the time lines follow it.
  EXPECT_EQ(takeAsked(), sorted({"20000", "30007"}));
  clock->advance(3.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(log.count("do3SecondRefresh"), 2u);
  EXPECT_FALSE(chain->hasPendingReload());
}

TEST_F(PriceDetailChainTest, LandscapeGoesOnAfterAFailedHongKongQuote) {
  startMarket(detailtest::kAfternoon);
  quotes->fault(demo::QuoteServer::kPath, "50000", demo::DemoFault::serverError());
  auto chain = chainFor(hongKongStock(), PriceDetailChain::landscape());
  chain->loadAllData();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(screen->quote);
  EXPECT_EQ(screen->quoteRepliesEnded, 1);
  auto asked1 = takeAsked();
  EXPECT_EQ(std::count(asked1.begin(), asked1.end(), "20001"), 1);
  EXPECT_TRUE(chain->hasPendingRefresh());

  // Portrait waits for a quote before asking for the time lines.
  auto portrait = chainFor(hongKongStock());
  portrait->loadPersonStockData();
  ASSERT_TRUE(settle());
  EXPECT_EQ(takeAsked(), std::vector<std::string>{"50000"});
  quotes->clearFaults();
}

}  // namespace price_detail_chain_test

namespace price_detail_chain_test {

// On a day without trading the quote is the last trading day's, and the
// bars end with that day, once; on a trading day the running bar is
// today's, from the first trade on.
TEST_F(PriceDetailChainTest, OnADayWithoutTradingTheBarsEndWithTheLastTradingDay) {
  struct Case {
    const char* when;
    const char* lastBar;
  } cases[] = {
      {"2026-12-12 11:00:00", "20261211"},  // Saturday
      {"2026-10-05 10:00:00", "20260930"},  // a holiday Monday
      {"2026-12-14 10:00:00", "20261214"},  // Monday, trading
      {"2026-12-14 09:10:00", "20261211"},  // Monday before the open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    TearDown();
    startMarket(c.when);
    *screen = Screen{};
    auto chain = chainFor(stock("SH", "600000"));
    chain->loadAllData();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(screen->quote);
    for (const char* kind : {"1", "7", "30"}) {
      SCOPED_TRACE(kind);
      const auto& bars = screen->bars[kind];
      ASSERT_GE(bars.size(), 2u);
      EXPECT_EQ(bars.back().date, c.lastBar);
      EXPECT_LT(bars[bars.size() - 2].date, c.lastBar);
      EXPECT_FLOAT_EQ(bars.back().endPrice, screen->quote->curPri());
    }
    chain->stop();
  }
}

}  // namespace price_detail_chain_test
