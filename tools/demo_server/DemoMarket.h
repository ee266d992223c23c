#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/demo_server/DemoClock.h"
#include "tools/demo_server/DemoUniverse.h"

namespace demo {

// One trading day of one security.
struct DemoDay {
  int date = 0;          // yyyymmdd
  double prevClose = 0;  // the reference close, after any ex-rights event
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double volume = 0;  // in the security's volume units (hands; Hong Kong: shares)
  double amount = 0;  // yuan (Hong Kong dollars)
};

// One point of a time line.
struct DemoPoint {
  int minute = 0;  // minute of the day, 570 = 09:30
  double price = 0;
  double average = 0;  // volume-weighted price of the day so far
  double volume = 0;   // volume of the minute
  double amount = 0;
};

// A security's quote at one moment of a trading day.
struct DemoQuote {
  int date = 0;
  int minute = 0;
  bool opened = false;  // false before the first trade of the day
  double prevClose = 0;
  double open = 0;  // 0 before the open, as are high, low, volume and amount
  double high = 0;
  double low = 0;
  double price = 0;  // the previous close before the open
  double volume = 0;
  double amount = 0;
  double inner = 0;  // volume traded at the bid
  double outer = 0;  // volume traded at the ask
  double volumeRatio = 0;

  double change() const { return price - prevClose; }
  double changeRatio() const { return prevClose > 0 ? (price - prevClose) / prevClose : 0; }
  double amplitude() const { return prevClose > 0 && opened ? (high - low) / prevClose : 0; }
};

struct DemoLevel {
  double price = 0;  // 0: no order at this level
  double volume = 0;
};

// Five levels each side, best first.
struct DemoBook {
  std::array<DemoLevel, 5> bids;
  std::array<DemoLevel, 5> asks;
};

struct DemoTrade {
  int minute = 0;
  double price = 0;
  double volume = 0;
  bool sell = false;  // traded at the bid
};

// Per share: `give` bonus shares and a `dividend` in cash.
struct DemoExRight {
  int date = 0;
  double give = 0;
  double dividend = 0;
};

enum class DemoPeriod { Day, Week, Month };

// A K-line bar with the moving averages of its period's closes (0 where
// the history is too short).
struct DemoBar {
  int date = 0;  // the last trading day in the bar
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double volume = 0;
  double amount = 0;
  double ma5 = 0;
  double ma10 = 0;
  double ma20 = 0;
  double ma30 = 0;
};

// A new-share subscription of the calendar.
struct DemoIpo {
  std::string name;
  std::string applyCode;  // the listed code once listed
  std::string market;
  int subscribeDate = 0;
  double issuePrice = 0;
  double pe = 0;
  double issueVolume = 0;   // 10,000 shares
  double onlineVolume = 0;  // valid online subscriptions, 10,000 shares
  double proceeds = 0;      // 100 million yuan
  double unit = 0;          // shares per subscription unit
  double maxOnline = 0;     // shares
  bool listed = false;
};

struct DemoFiveDay {
  DemoDay day;
  std::vector<DemoPoint> points;
};

struct DemoSectorQuote {
  DemoQuote quote;
  const DemoSecurity* leader = nullptr;  // the member that rose most
  DemoQuote leaderQuote;
};

// The generated market behind the demo servers: the universe's prices as a
// seeded random walk. Each security follows the market's move by its beta
// plus its own noise, pulled back toward its usual level, within its daily
// price limit; a day's minute path walks from the open to the close, during
// the sessions 09:30-11:30 and 13:00-15:00 (Hong Kong to 16:00), and the
// day's high and low are where it went. Shares pay a dividend most summers.
// Everything is a function of the seed and the clock: the same seed at the
// same instant gives the same numbers. Thread-safe.
class DemoMarket {
 public:
  DemoMarket(uint64_t seed, std::shared_ptr<const DemoClock> clock);
  ~DemoMarket();
  DemoMarket(const DemoMarket&) = delete;
  DemoMarket& operator=(const DemoMarket&) = delete;

  uint64_t seed() const;
  double now() const;

  const std::vector<DemoSecurity>& securities() const;
  const std::vector<DemoSector>& sectors() const;
  const DemoSecurity* find(std::string_view market, std::string_view code) const;
  const DemoSector* sector(std::string_view code) const;
  // The members of an index; empty for one without a rule.
  std::vector<const DemoSecurity*> indexMembers(const DemoSecurity& index) const;

  // The trading day the quotes are of: today on a trading day, else the
  // last trading day before it.
  int currentDate() const;
  // The index of a trading day in the calendar, -1 for other dates.
  int dayIndexOfDate(int date) const;
  int currentDayIndex() const;

  DemoQuote quote(const DemoSecurity& security) const;
  // The quote at the end of a past trading day, or now for the current one.
  DemoQuote quoteOfDay(const DemoSecurity& security, int dayIndex) const;
  // The current day's points so far.
  std::vector<DemoPoint> timeLine(const DemoSecurity& security) const;
  // The last five days with trading, oldest first.
  std::vector<DemoFiveDay> fiveDays(const DemoSecurity& security) const;
  // The last `count` bars of the days before the current trading day (on
  // a day without trading, up to the last trading day), oldest first; `lastInCurrentPeriod` tells whether the last bar's week or
  // month is the current trading day's.
  std::vector<DemoBar> bars(const DemoSecurity& security, DemoPeriod period, int count,
                            bool& lastInCurrentPeriod) const;
  std::vector<DemoExRight> exRights(const DemoSecurity& security) const;
  DemoBook book(const DemoSecurity& security) const;
  // The current day's trades, numbered from 0: from `start` on, or the
  // latest ones when `start` is 0 or less; at most `limit`.
  std::vector<DemoTrade> trades(const DemoSecurity& security, int start, int limit) const;
  // The mean daily volume of the 30 trading days before the current one.
  double averageVolume30(const DemoSecurity& security) const;
  // Net money flowing in (negative: out) over a trading day, in yuan.
  double moneyFlow(const DemoSecurity& security, int dayIndex) const;
  DemoSectorQuote sectorQuote(const DemoSector& sector) const;
  const std::vector<DemoIpo>& ipos() const;
  // The daily price limits of the current day (0, 0 without limits).
  std::pair<double, double> limits(const DemoSecurity& security) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace demo
