/*
 * Exercises the generated market end to end through its public queries, with a settable clock
 * standing in for real time. A test moves the clock, asks the market for quotes, time lines, bars,
 * books or trades, and checks that these views agree with one another and with the trading
 * calendar. Expected values are mostly derived from a second query rather than stored, so a change
 * to the random walk passes as long as the views still match. The calendar checks need no market;
 * the other tests share a fixture that builds a fresh clock and market each time, so moving the
 * clock in one cannot affect the next.
 */
#include "tools/demo_server/DemoMarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>

#include "platform/testing/TestHome.h"
#include "tools/demo_server/DemoCalendar.h"
#include "tools/demo_server/DemoRandom.h"

namespace demo_market_test {

using namespace demo;

// Turns a time the parser rejects into an exception, so a mistyped literal stops the test at once
// instead of running it at a wrong instant.
double at(const char* chinaTime) {
  auto t = DemoClock::parseChinaTime(chinaTime);
  if (!t) throw std::invalid_argument(chinaTime);
  return *t;
}

class DemoMarketTest : public ::testing::Test {
 protected:
  // The returned reference points at the market's own entry, so it stays usable when the clock
  // moves but not after the fixture is gone. Throwing on a null result spares each caller a check.
  const DemoSecurity& security(const std::string& m, const std::string& code) {
    const DemoSecurity* s = market.find(m, code);
    if (!s) throw std::logic_error("no " + m + ":" + code);
    return *s;
  }
  // A Shenzhen ChiNext share and a Hong Kong share of the universe.
  const DemoSecurity& chiNext() {
    for (const auto& s : market.securities()) {
      // Requiring listedDaysAgo to be 0 leaves out recent listings, which the price limit test
      // also exempts from the limit check.
      if (s.type == 18 && s.listedDaysAgo == 0) return s;
    }
    throw std::logic_error("no ChiNext share");
  }
  const DemoSecurity& hongKong() {
    for (const auto& s : market.securities()) {
      if (s.isHongKong()) return s;
    }
    throw std::logic_error("no Hong Kong share");
  }

  // Must stay declared before the market: members are initialised in declaration order, and the
  // market's initialiser passes this pointer on. Both then hold the same clock, so clock->set()
  // changes what the market answers. The start is a Monday afternoon within both sessions.
  std::shared_ptr<DemoClock> clock = DemoClock::fixed(at("2026-03-16 14:05"));
  DemoMarket market{3, clock};
};

TEST(DemoCalendarTest, SessionsCalendarAndChinaTime) {
  const TradingSession& a = TradingSession::aShare();
  EXPECT_EQ(a.points(), 241);
  // The morning fills points 0 to 120, both ends included. The afternoon starts at 13:01, because
  // 13:00 shares point 120 with 11:30, which gives 121 + 120 = 241 points.
  const std::pair<int, int> aPoints[] = {{0, 570}, {120, 690}, {121, 781}, {240, 900}};
  for (auto [point, minute] : aPoints) EXPECT_EQ(a.minuteOf(point), minute);
  // Before the open there is no point, hence -1. During the lunch break the answer stays at the
  // last morning point, and after the close at the last point of the day.
  const std::pair<int, int> aMinutes[] = {{569, -1},  {570, 0},   {690, 120}, {700, 120},
                                          {780, 120}, {781, 121}, {900, 240}, {1000, 240}};
  for (auto [minute, point] : aMinutes) EXPECT_EQ(a.pointAt(minute), point) << minute;
  const TradingSession& hk = TradingSession::hongKong();
  EXPECT_EQ(hk.points(), 331);
  EXPECT_EQ(hk.minuteOf(150), 720);
  EXPECT_EQ(hk.minuteOf(151), 781);
  // 12:30 falls in the Hong Kong lunch break and stays at point 150. 15:30 is 150 minutes after
  // 13:00, so 150 + 150 = 300.
  EXPECT_EQ(hk.pointAt(750), 150);
  EXPECT_EQ(hk.pointAt(930), 300);
  EXPECT_EQ(hk.pointAt(961), 330);

  const TradingCalendar& calendar = TradingCalendar::shared();
  const std::pair<int, bool> days[] = {{20260316, true},  {20260314, false}, {20260101, false},
                                       {20260501, false}, {20260504, true},  {20261007, false}};
  for (auto [date, trading] : days) EXPECT_EQ(calendar.isTradingDay(epochDayOfDate(date)), trading) << date;
  EXPECT_EQ(calendar.date(calendar.indexOnOrBefore(epochDayOfDate(20260315))), 20260313);
  EXPECT_EQ(weekdayOfEpochDay(epochDayOfDate(20260316)), 1);

  double t = at("2026-03-16 14:05:09");
  EXPECT_EQ(dateOfEpochDay(chinaEpochDay(t)), 20260316);
  EXPECT_EQ(chinaMinuteOfDay(t), 845);
  EXPECT_EQ(chinaSecondOfMinute(t), 9);
  // China time is eight hours ahead of UTC, so this pins the absolute instant and not just a round
  // trip through the same helpers.
  EXPECT_DOUBLE_EQ(t, 1773641109);  // 06:05:09 UTC
  // Covers a day the month lacks, a missing time, trailing text, an hour out of range and plain
  // words; each must be refused rather than adjusted.
  for (const char* bad : {"2026-02-30 10:00", "2026-03-16", "2026-03-16 14:05x", "2026-03-16 25:00", "soon"}) {
    EXPECT_FALSE(DemoClock::parseChinaTime(bad)) << bad;
  }
}

TEST_F(DemoMarketTest, TheQuoteFollowsTheTradingDay) {
  struct Case {
    const char* time;
    size_t aPoints;
    bool opened;
    int date;
  };
  // The point count includes both the opening minute and the current one: 10:00 is minute 600, so
  // 600 - 570 + 1 = 31. At 12:10 the 121 morning points stand still, and 13:01 adds the next.
  const Case cases[] = {
      {"2026-03-16 09:20", 0, false, 20260316},  {"2026-03-16 09:30", 1, true, 20260316},
      {"2026-03-16 10:00", 31, true, 20260316},  {"2026-03-16 12:10", 121, true, 20260316},
      {"2026-03-16 13:01", 122, true, 20260316}, {"2026-03-16 15:30", 241, true, 20260316},
      {"2026-03-15 11:00", 241, true, 20260313},  // Sunday: Friday's close
  };
  const DemoSecurity& stock = security("SH", "600000");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    clock->set(at(c.time));
    DemoQuote q = market.quote(stock);
    EXPECT_EQ(market.timeLine(stock).size(), c.aPoints);
    EXPECT_EQ(q.opened, c.opened);
    EXPECT_EQ(q.date, c.date);
    EXPECT_EQ(market.currentDate(), c.date);
    if (!c.opened) {
      EXPECT_EQ(q.price, q.prevClose);
      EXPECT_EQ(q.volume, 0);
      EXPECT_EQ(q.open, 0);
      EXPECT_TRUE(market.trades(stock, 0, 40).empty());
      EXPECT_EQ(market.book(stock).asks[0].price, 0);
    }
  }
  clock->set(at("2026-03-16 15:30"));
  EXPECT_EQ(market.timeLine(hongKong()).size(), 301u);  // Hong Kong trades to 16:00
}

TEST_F(DemoMarketTest, TheTimeLineMakesUpTheQuoteAndTheDayBar) {
  // Picks a Shanghai share, an index, a ChiNext share and a Hong Kong share, so the agreement is
  // checked across kinds of security and both sessions.
  for (const DemoSecurity* s : {&security("SH", "600000"), &security("SH", "000001"), &chiNext(), &hongKong()}) {
    SCOPED_TRACE(s->key());
    DemoQuote q = market.quote(*s);
    auto points = market.timeLine(*s);
    ASSERT_FALSE(points.empty());
    double volume = 0, high = points[0].price, low = points[0].price;
    for (const auto& p : points) {
      volume += p.volume;
      high = std::max(high, p.price);
      low = std::min(low, p.price);
    }
    EXPECT_EQ(points.back().price, q.price);
    EXPECT_EQ(points.front().price, q.open);
    // Compared without tolerance, so the minute volumes must add up to exactly the double the
    // quote reports; scaling or rounding one side alone would break this.
    EXPECT_EQ(volume, q.volume);
    EXPECT_EQ(high, q.high);
    EXPECT_EQ(low, q.low);
    EXPECT_EQ(q.inner + q.outer, q.volume);
  }
  // The next morning the whole day is a bar of the day K-line.
  const DemoSecurity& stock = security("SZ", "399006");
  // An hour after the mainland close, so the quote is final before the clock moves on to the next
  // day.
  clock->set(at("2026-03-16 16:00"));
  DemoQuote closing = market.quote(stock);
  clock->set(at("2026-03-17 10:00"));
  bool same = false;
  auto bars = market.bars(stock, DemoPeriod::Day, 1, same);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].date, 20260316);
  EXPECT_EQ(bars[0].open, closing.open);
  EXPECT_EQ(bars[0].high, closing.high);
  EXPECT_EQ(bars[0].low, closing.low);
  EXPECT_EQ(bars[0].close, closing.price);
  EXPECT_EQ(bars[0].volume, closing.volume);
  // Plain equality works because this security is an index; a share with an ex-rights event that
  // day would open from a lowered reference close.
  EXPECT_EQ(market.quote(stock).prevClose, closing.price);
}

// The day's high and low are where the minute path went, not a ceiling and
// a floor it runs along: away from the daily limits no time line sits at
// its high or low for long.
TEST_F(DemoMarketTest, TimeLinesDoNotRunFlatAlongTheirHighOrLow) {
  const double days[] = {at("2026-03-16 14:05"), at("2026-03-13 15:00"), at("2026-03-12 11:00")};
  size_t checked = 0;
  for (double t : days) {
    clock->set(t);
    for (const auto& s : market.securities()) {
      if (s.bondType != 0 || s.listedDaysAgo > 0) continue;
      auto points = market.timeLine(s);
      // Early in a session a few minutes at one price would already exceed a tenth of the points,
      // so short lines are left out.
      if (points.size() < 60) continue;
      DemoQuote q = market.quote(s);
      auto [down, up] = market.limits(s);
      // Securities without limits report 0 for both, so the check for up > 0 keeps them in the
      // test; without it any high would count as being at the limit.
      if (q.high >= up && up > 0) continue;  // held at the limit: a real ceiling
      if (q.low <= down && down > 0) continue;
      // A cheap share's moves are a tick or two: it rests on a price anyway.
      if ((q.high - q.low) * std::pow(10.0, s.decimals) < 20) continue;
      size_t atHigh = 0, atLow = 0;
      for (const auto& p : points) {
        atHigh += p.price == q.high;
        atLow += p.price == q.low;
      }
      SCOPED_TRACE(s.key() + " " + s.name + " " + std::to_string(q.date));
      // At 14:05 a mainland line has 186 points, so integer division allows at most 18 of them at
      // the high.
      EXPECT_LE(atHigh, points.size() / 10);
      EXPECT_LE(atLow, points.size() / 10);
      ++checked;
    }
  }
  EXPECT_GT(checked, 500u);
}

TEST_F(DemoMarketTest, PricesKeepTheirDailyLimits) {
  int day = market.currentDayIndex();
  int limitUps = 0;
  for (const auto& s : market.securities()) {
    if (!s.isStock()) continue;
    for (int k = day - 20; k <= day; ++k) {
      DemoQuote q = market.quoteOfDay(s, k);
      if (q.prevClose <= 0) continue;  // not listed yet
      SCOPED_TRACE(s.key() + " " + std::to_string(q.date));
      // One cent as a fraction of the previous close, to absorb the rounding of limit prices. With
      // a 10% limit on 10.05, the exact 11.055 rounds to 11.06, a rise of about 10.05%, still
      // inside the limit plus a tick of about 0.1%.
      double tick = 0.01 / q.prevClose;
      if (s.listedDaysAgo == 0) {
        EXPECT_LE(std::abs(q.changeRatio()), s.limit + tick);
      }
      EXPECT_GE(q.high, std::max(q.open, q.price));
      EXPECT_LE(q.low, std::min(q.open, q.price));
      // Keeps the sign of the change, so only closes near the upper limit count, not falls of the
      // same size.
      limitUps += std::abs(q.changeRatio() - s.limit) < tick ? 1 : 0;
    }
  }
  EXPECT_GT(limitUps, 0);  // a lively market has some

  for (const auto& s : market.securities()) {
    // Shares below their upper limit are passed over. At the limit the ask side is empty and the
    // best bid is the price itself.
    if (!s.isStock() || market.quote(s).price < market.limits(s).second) continue;
    DemoBook book = market.book(s);
    EXPECT_EQ(book.asks[0].price, 0) << s.key();  // nobody sells at the limit
    EXPECT_EQ(book.bids[0].price, market.quote(s).price) << s.key();
  }
}

TEST_F(DemoMarketTest, ExRightsEventsLowerThePreviousClose) {
  int checked = 0;
  for (const auto& s : market.securities()) {
    // The cap is tested once per share, so all recent events of the share that reaches it are
    // still checked and the total may pass 20.
    if (!s.isStock() || checked >= 20) continue;
    for (const DemoExRight& e : market.exRights(s)) {
      int day = market.dayIndexOfDate(e.date);
      if (day < market.currentDayIndex() - 700) continue;
      SCOPED_TRACE(s.key() + " " + std::to_string(e.date));
      double before = market.quoteOfDay(s, day - 1).price;
      EXPECT_GT(e.dividend, 0);
      // The cash is taken off first and the rest spread over the enlarged share count. A close of
      // 10.00 with a dividend of 0.50 and 0.2 bonus shares gives 9.50 / 1.2, or 7.92.
      EXPECT_DOUBLE_EQ(market.quoteOfDay(s, day).prevClose, rnd::roundTo((before - e.dividend) / (1 + e.give), 2));
      ++checked;
    }
  }
  EXPECT_GE(checked, 20);
}

TEST_F(DemoMarketTest, BarsGatherTheirDaysAndCarryMovingAverages) {
  const DemoSecurity& stock = security("SZ", "399001");
  // Starts at the opposite of the expected answer, so the check below fails if bars() leaves the
  // flag untouched.
  bool same = true;
  auto days = market.bars(stock, DemoPeriod::Day, 60, same);
  ASSERT_EQ(days.size(), 60u);
  EXPECT_FALSE(same);
  EXPECT_EQ(days.back().date, 20260313);
  double sum = 0;
  for (size_t i = 50; i < 60; ++i) sum += days[i].close;
  // The tolerance leaves room for an average rounded to two decimals, which can be off by 0.005.
  EXPECT_NEAR(days.back().ma10, sum / 10, 0.006);

  auto weeks = market.bars(stock, DemoPeriod::Week, 8, same);
  ASSERT_EQ(weeks.size(), 8u);
  EXPECT_FALSE(same);  // Monday: last week's bar is the last
  const DemoBar& week = weeks.back();
  EXPECT_EQ(week.date, 20260313);
  // The 60 daily bars end on Friday 13 March, so indexes 55 to 59 are the five days of that week.
  EXPECT_EQ(week.open, days[55].open);  // Monday 9 March
  EXPECT_EQ(week.close, days[59].close);
  double high = 0, volume = 0;
  for (size_t i = 55; i < 60; ++i) {
    high = std::max(high, days[i].high);
    volume += days[i].volume;
  }
  EXPECT_EQ(week.high, high);
  EXPECT_EQ(week.volume, volume);

  auto months = market.bars(stock, DemoPeriod::Month, 100, same);
  EXPECT_EQ(months.size(), 100u);
  // March is still running on the 16th, so the last monthly bar is partial and ends on the 13th.
  // Dividing a yyyymmdd date by 100 leaves yyyymm, which identifies the month before it.
  EXPECT_TRUE(same);
  EXPECT_EQ(months.back().date, 20260313);
  EXPECT_EQ(months[months.size() - 2].date / 100, 202602);

  clock->set(at("2026-03-18 10:00"));  // Wednesday
  // Assigning here invalidates the `week` reference taken above, so it must not be read from this
  // point on.
  weeks = market.bars(stock, DemoPeriod::Week, 1, same);
  EXPECT_TRUE(same);
  EXPECT_EQ(weeks.back().date, 20260317);
}

// On a day without trading the last trading day is the last bar, with the
// quote's values; on a trading day, before the open too, bars end the day
// before (the application adds the running one).
TEST_F(DemoMarketTest, OnADayWithoutTradingTheBarsEndWithTheLastTradingDay) {
  const DemoSecurity& stock = security("SH", "600000");
  struct Case {
    const char* when;
    int lastBar;
    bool quoteIsLastBar;
  } cases[] = {
      {"2026-03-14 11:00", 20260313, true},   // Saturday
      {"2026-03-15 20:00", 20260313, true},   // Sunday
      {"2026-10-05 10:00", 20260930, true},   // a holiday Monday
      {"2026-03-16 09:10", 20260313, false},  // Monday before the open
      {"2026-03-16 14:05", 20260313, false},  // Monday, trading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    clock->set(at(c.when));
    DemoQuote quote = market.quote(stock);
    // A bar is dated by its last trading day, so all three periods must end on the same date.
    for (DemoPeriod period : {DemoPeriod::Day, DemoPeriod::Week, DemoPeriod::Month}) {
      bool same = false;
      auto bars = market.bars(stock, period, 30, same);
      ASSERT_FALSE(bars.empty());
      EXPECT_EQ(bars.back().date, c.lastBar);
    }
    bool same = false;
    // Copies the bar, because the vector it comes from is a temporary that ends with this
    // statement; a reference would dangle.
    const DemoBar last = market.bars(stock, DemoPeriod::Day, 1, same).back();
    if (c.quoteIsLastBar) {
      EXPECT_EQ(quote.date, last.date);
      EXPECT_EQ(quote.price, last.close);
      EXPECT_EQ(quote.high, last.high);
      EXPECT_EQ(quote.volume, last.volume);
    } else {
      EXPECT_GT(quote.date, last.date);
    }
  }
}

TEST_F(DemoMarketTest, TheBookSurroundsThePriceAndTradesAddUpToTheVolume) {
  for (const DemoSecurity* s : {&security("SH", "600000"), &chiNext(), &hongKong()}) {
    SCOPED_TRACE(s->key());
    DemoQuote q = market.quote(*s);
    DemoBook book = market.book(*s);
    // A price of 0 means no order, so this confirms there is an ask side before the levels are
    // compared.
    ASSERT_GT(book.asks[0].price, 0);
    EXPECT_GE(book.asks[0].price, q.price);
    EXPECT_LT(book.bids[0].price, book.asks[0].price);
    for (int j = 1; j < 5; ++j) {
      EXPECT_GT(book.asks[j].price, book.asks[j - 1].price);
      EXPECT_LT(book.bids[j].price, book.bids[j - 1].price);
      EXPECT_GT(book.bids[j].volume, 0);
    }
    if (s->isHongKong()) {
      EXPECT_EQ(std::fmod(book.asks[0].volume, s->lotSize), 0);
    }

    // The limit is far above a day's number of trades, so asking for the latest ones returns the
    // whole day.
    auto all = market.trades(*s, 0, 1 << 20);
    double volume = 0;
    for (const auto& t : all) volume += t.volume;
    EXPECT_EQ(volume, q.volume);
    EXPECT_EQ(all.back().price, q.price);
    EXPECT_EQ(all.back().minute, 845);
    auto latest = market.trades(*s, 0, 40);
    ASSERT_EQ(latest.size(), 40u);
    EXPECT_EQ(latest.front().minute, all[all.size() - 40].minute);
    // A positive start is a trade number counted from 0, so the page begins at all[3]; a start of
    // 0 asks for the latest trades instead.
    auto page = market.trades(*s, 3, 5);
    ASSERT_EQ(page.size(), 5u);
    EXPECT_EQ(page[0].price, all[3].price);
  }
  // An index has no trades of its own, even in the middle of the session.
  EXPECT_TRUE(market.trades(security("SH", "000001"), 0, 40).empty());
}

TEST_F(DemoMarketTest, TheSameSeedAndClockGiveTheSameMarket) {
  DemoMarket twin(3, clock);
  DemoMarket other(4, clock);
  int differences = 0;
  for (const char* key : {"SH:000001", "SH:600000", "SZ:399006"}) {
    const DemoSecurity& s = security(std::string(key, 2), key + 3);
    SCOPED_TRACE(key);
    EXPECT_EQ(market.quote(s).price, twin.quote(s).price);
    EXPECT_EQ(market.quote(s).volume, twin.quote(s).volume);
    auto a = market.timeLine(s);
    auto b = twin.timeLine(s);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].price, b[i].price);
    // Two seeds may give one security the same price by chance, so differences are added up over
    // all three and only one is required.
    differences += market.quote(s).price != other.quote(s).price;
  }
  EXPECT_GT(differences, 0);
}

TEST_F(DemoMarketTest, TheUniverseLooksLikeTheExchanges) {
  const auto& all = market.securities();
  EXPECT_GE(all.size(), 300u);
  const char* listed[] = {"SH:000001", "SZ:399001", "SH:000300", "SZ:399005", "SZ:399006", "SH:000002",
                          "SZ:399905", "SH:000009", "SH:000010", "SH:000016", "SZ:399106", "SZ:399107",
                          "SH:000003", "SZ:399108", "SH:000011", "SH:000012", "SH:000013"};
  for (const char* key : listed) {
    const DemoSecurity& index = security(std::string(key, 2), key + 3);
    EXPECT_TRUE(index.isIndex()) << key;
    EXPECT_EQ(index.type, index.market == "SH" ? 7 : 15);
  }
  EXPECT_EQ(security("SZ", "399006").name, "创业板指");
  std::set<std::string> keys, names;
  // Gathers the kinds seen for an exact comparison below, so adding a kind to the universe or
  // dropping one means updating that set.
  std::set<int> types;
  for (const auto& s : all) {
    EXPECT_TRUE(keys.insert(s.key()).second) << s.key();
    EXPECT_TRUE(names.insert(s.name).second) << s.name;
    EXPECT_FALSE(s.pinyin.empty()) << s.name;
    EXPECT_TRUE(
        std::all_of(s.pinyin.begin(), s.pinyin.end(), [](char c) { return std::isupper(c) || std::isdigit(c); }))
        << s.name << " " << s.pinyin;
    EXPECT_EQ(s.code.size(), s.isHongKong() ? 5u : 6u) << s.key();
    types.insert(s.type);
    if (s.isStock()) {
      const DemoSector* industry = market.sector(s.industry);
      ASSERT_NE(industry, nullptr) << s.key();
      EXPECT_EQ(industry->type, 1);
      // Sector members are positions in the securities vector. The subtraction gives this
      // security's position, which works only because `all` and `s` are references into that
      // vector and not copies.
      EXPECT_TRUE(std::count(industry->members.begin(), industry->members.end(), static_cast<size_t>(&s - all.data())));
    }
  }
  EXPECT_EQ(types, (std::set<int>{-2, 0, 1, 2, 3, 6, 7, 9, 10, 11, 14, 15, 18}));
  auto top50 = market.indexMembers(security("SH", "000016"));
  ASSERT_EQ(top50.size(), 50u);
  for (const auto* s : top50) EXPECT_EQ(s->type, 0);
  EXPECT_EQ(market.ipos().size(), 11u);
  // The reversed comparison makes this check for newest first, with equal dates allowed.
  EXPECT_TRUE(std::is_sorted(market.ipos().begin(), market.ipos().end(),
                             [](const DemoIpo& a, const DemoIpo& b) { return a.subscribeDate > b.subscribeDate; }));
}

TEST_F(DemoMarketTest, EverySecurityTheBundleSeedsIsInTheMarketUnderItsName) {
  // Search offers the seeded pool before the first refresh: each of its
  // securities must have quotes, under the same name and kind.
  std::ifstream file(pf::testing::sourceDir() + "/store/seed/HQ.sql");
  ASSERT_TRUE(file);
  // Each row of the seed reads ('code', 'name', 'market', 'type', ...).
  int seeded = 0;
  for (std::string line; std::getline(file, line);) {
    const size_t open = line.find("('");
    if (open == std::string::npos) continue;
    std::vector<std::string> fields;
    // Each pass starts on an opening quote, takes the text up to the closing one and jumps to the
    // next opening quote. It reads the first row on a line and relies on values that contain no
    // quote themselves.
    for (size_t at = open + 1; fields.size() < 4 && at < line.size() && line[at] == '\'';) {
      const size_t end = line.find('\'', at + 1);
      if (end == std::string::npos) break;
      fields.push_back(line.substr(at + 1, end - at - 1));
      at = line.find('\'', end + 1);
    }
    ASSERT_EQ(fields.size(), 4u) << line;
    const std::string &code = fields[0], &name = fields[1], &market = fields[2], &type = fields[3];
    SCOPED_TRACE(market + ":" + code);
    ++seeded;
    // The local `market` is the row's market code and hides the fixture's member, hence the
    // explicit this.
    const DemoSecurity* s = this->market.find(market, code);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, name);
    EXPECT_EQ(std::to_string(s->type), type);
  }
  // Without a minimum, a seed file whose rows no longer match the pattern would pass with nothing
  // checked.
  EXPECT_GE(seeded, 20);
}

}  // namespace demo_market_test
