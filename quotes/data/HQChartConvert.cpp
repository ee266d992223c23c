// Converters of the time lines, K-lines, ex-rights events, trade details,
// the five-level quote and the server time.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"
#include "quotes/data/HQConvertLoop.h"
#include "quotes/data/_HQDataConvert_.h"

namespace {

// The trading sessions a time-line minute (minute of the day) may fall in:
// 09:30-12:00 and 13:00-16:00, which hold both the A-share day (to 11:30
// and 15:00) and the Hong Kong day.
constexpr int32_t kSessionOpen = 570;
constexpr int32_t kMorningClose = 720;
constexpr int32_t kAfternoonOpen = 780;
constexpr int32_t kSessionClose = 960;

bool inSession(int32_t minute) {
  return (minute >= kSessionOpen && minute <= kMorningClose) || (minute >= kAfternoonOpen && minute <= kSessionClose);
}

// Where each kept row of a time line belongs: its day (the date, or for
// rows without one the day's place in the reply) and its minute.
struct TimeLineRow {
  int64_t day = 0;  // the date, or the place; see keepNewestDays
  int64_t place = 0;
  int32_t minute = 0;
};

// The row as it reads, for the log line of rows dropped after the loop.
nlohmann::json rowOf(const _HQ_stock_time& bean) {
  return nlohmann::json::array({bean.date, bean.lastEndPri, bean.minute, bean.curPri, bean.avePri, bean.count});
}

// Keeps the points of the newest `days` days, each minute of a day once
// (the first received), and logs what it drops like the row loop does.
// With every row dated the days are their dates, in whatever order they
// came (a server may send the newest day first), and the points are sorted
// by date and minute. Otherwise the days are told by their order in the
// reply, and within one a minute must rise.
void keepNewestDays(std::vector<_HQ_stock_time>& beans, const std::vector<TimeLineRow>& rows, bool allDated,
                    int32_t days, std::string_view logLine) {
  if (beans.size() != rows.size() || beans.empty()) return;
  std::vector<int64_t> distinct;
  distinct.reserve(rows.size());
  for (const TimeLineRow& row : rows) {
    if (distinct.empty() || distinct.back() != row.day) distinct.push_back(row.day);
  }
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const int64_t oldest = distinct[distinct.size() > static_cast<size_t>(days) ? distinct.size() - days : 0];

  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto earlier = [&rows](size_t a, size_t b) {
    return rows[a].day != rows[b].day ? rows[a].day < rows[b].day : rows[a].minute < rows[b].minute;
  };
  const bool reordered = allDated && !std::is_sorted(order.begin(), order.end(), earlier);
  if (reordered) std::stable_sort(order.begin(), order.end(), earlier);
  std::vector<bool> keep(rows.size(), false);
  const TimeLineRow* last = nullptr;
  std::optional<size_t> firstDropped;
  size_t dropped = 0;
  for (size_t i : order) {
    const TimeLineRow& row = rows[i];
    const bool sameDay = last && last->day == row.day;
    if (row.day < oldest || (sameDay && row.minute <= last->minute)) {
      if (!firstDropped) firstDropped = i;
      ++dropped;
      continue;
    }
    keep[i] = true;
    last = &row;
  }
  if (dropped == 0 && !reordered) return;
  if (dropped > 0) {
    hqLogWithValue(logLine, rowOf(beans[*firstDropped]));
    if (dropped > 1) hqLogSurplusRows(logLine, dropped);
  }
  std::vector<_HQ_stock_time> kept;
  kept.reserve(beans.size() - dropped);
  for (size_t i : order) {
    if (keep[i]) kept.push_back(beans[i]);
  }
  beans = std::move(kept);
}

// The time line of `days` trading days: one point per minute inside the
// sessions, the newest `days` days. A later or earlier date (or, in rows
// without a date, a minute that goes back) starts another day. Rows outside
// the session, repeated minutes and days before the newest have no place on
// the chart (made up to the close, or drawn back and forth) and would let
// one reply grow the list without bound: they are dropped, so a day holds at
// most its session's minutes.
void convTimeLine(const HQReply& reply, _HQData_<_HQ_stock_time>& data, int32_t days) {
  constexpr std::string_view kLogLine = "[ERROR]分时数据结构化数据出现异常:[%@]";
  std::vector<TimeLineRow> rows;
  struct Day {
    int64_t index = -1;  // days begun, less one
    bool dated = false;  // whether a row of the day came with a date
    int32_t date = 0;
  } day;
  bool allDated = true;
  int32_t lastMinute = 0;
  hqConvertRows(reply, data, kLogLine, [&](const HQRowValue& entries, _HQ_stock_time& bean) {
    HQRow row(entries);
    bool dated = true;
    switch (row.size()) {
      case 4:
        dated = false;
        bean.minute = row.integer(0);
        bean.curPri = row.number(1);
        bean.avePri = row.number(2);
        bean.count = row.number(3);
        break;
      case 5:
        bean.date = row.date(0);
        bean.minute = row.integer(1);
        bean.curPri = row.number(2);
        bean.avePri = row.number(3);
        bean.count = row.number(4);
        break;
      case 6:
        bean.date = row.date(0);
        bean.lastEndPri = row.number(1);
        bean.minute = row.integer(2);
        bean.curPri = row.number(3);
        bean.avePri = row.number(4);
        bean.count = row.number(5);
        break;
      default:
        // A point at minute 0 and price 0 would be drawn: drop the row.
        throw HQBadRow("time-line row of unexpected length");
    }
    if (!inSession(bean.minute)) throw HQSurplusRow("time-line minute outside the session");
    bool newDay = day.index < 0;
    if (dated) {
      newDay = newDay || (day.dated && bean.date != day.date);
      day.dated = true;
      day.date = bean.date;
    } else {
      newDay = newDay || bean.minute <= lastMinute;
      allDated = false;
    }
    if (newDay) {
      ++day.index;
      day.dated = dated;
      day.date = bean.date;
    }
    lastMinute = bean.minute;
    rows.push_back({bean.date, day.index, bean.minute});
  });
  // Without a date on every row the days are told by their place.
  if (!allDated) {
    for (TimeLineRow& row : rows) row.day = row.place;
  }
  keepNewestDays(data.data, rows, allDated, days, kLogLine);
}

// The bar as it reads, for the log line of bars dropped after the loop.
nlohmann::json rowOf(const _HQ_stock_his& bar) {
  return nlohmann::json::array({bar.date, bar.startPri, bar.highPri, bar.endPri, bar.lowPri, bar.totalCount,
                                bar.totalPri, bar.MA5, bar.MA10, bar.MA20, bar.MA30});
}

// Bars oldest first, each date once: a chart draws them in list order, so
// bars sent out of order would be drawn mirrored or back and forth. Of a
// date sent twice the later row is kept: a server that sends a bar again
// sends it as the day went on (the running day's bar after the history
// that already held part of it).
void keepBarsInDateOrder(std::vector<_HQ_stock_his>& bars, const std::vector<int32_t>& dates,
                         std::string_view logLine) {
  if (bars.size() != dates.size()) return;
  if (std::adjacent_find(dates.begin(), dates.end(), std::greater_equal<>()) == dates.end()) return;
  std::vector<size_t> order(bars.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&dates](size_t a, size_t b) { return dates[a] < dates[b]; });
  std::vector<_HQ_stock_his> kept;
  kept.reserve(bars.size());
  std::optional<size_t> firstDropped;
  size_t dropped = 0;
  for (size_t at = 0; at < order.size(); ++at) {
    const size_t i = order[at];
    if (at + 1 < order.size() && dates[order[at + 1]] == dates[i]) {
      if (!firstDropped || i < *firstDropped) firstDropped = i;
      ++dropped;
      continue;
    }
    kept.push_back(std::move(bars[i]));
  }
  if (firstDropped) {
    hqLogWithValue(logLine, rowOf(bars[*firstDropped]));
    if (dropped > 1) hqLogSurplusRows(logLine, dropped);
  }
  bars = std::move(kept);
}

}  // namespace

void _HQDataConvert_::convTimeData(const HQReply& reply, _HQData_<_HQ_stock_time>& data) {
  convTimeLine(reply, data, 1);
}

void _HQDataConvert_::convFiveDayTimeData(const HQReply& reply, _HQData_<_HQ_stock_time>& data) {
  convTimeLine(reply, data, 5);
}

void _HQDataConvert_::convKData(const HQReply& reply, _HQData_<_HQ_stock_his>& data) {
  constexpr std::string_view kLogLine = "[ERROR]股票历史数据结构化数据出现异常:[%@]";
  std::vector<int32_t> dates;
  hqConvertRows(reply, data, kLogLine, [&dates](const HQRowValue& entries, _HQ_stock_his& bean) {
    HQRow row(entries);
    // A bar of a day no calendar has would sort after every real one, and
    // the running week or month would merge into it.
    const int32_t date = row.date(0);
    bean.date = std::to_string(date);
    bean.startPri = row.per100(1);
    bean.highPri = row.per100(2);
    bean.endPri = row.per100(3);
    bean.lowPri = row.per100(4);
    bean.totalCount = row.per100(5);
    bean.totalPri = row.number(6);
    bean.MA5 = row.per100(7);
    bean.MA10 = row.per100(8);
    bean.MA20 = row.per100(9);
    bean.MA30 = row.per100(10);
    dates.push_back(date);
  });
  keepBarsInDateOrder(data.data, dates, kLogLine);
  // Bars of which not one has a price have nothing to draw: a chart of
  // them would be an empty grid on a made-up scale. Such a reply says no
  // more than an empty one.
  const bool anyPrice = std::any_of(data.data.begin(), data.data.end(), [](const _HQ_stock_his& bar) {
    return std::isfinite(bar.startPri) || std::isfinite(bar.highPri) || std::isfinite(bar.endPri) ||
           std::isfinite(bar.lowPri);
  });
  if (!anyPrice && !data.data.empty()) {
    hqLogWithValue(kLogLine, pf::format("共%zu行没有价格,已丢弃", data.data.size()));
    data.data.clear();
  }
}

void _HQDataConvert_::convEx_rightData(const HQReply& reply, _HQData_<_HQ_stock_Ex_right>& data) {
  hqConvertRows(reply, data, "[ERROR]除权数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_stock_Ex_right& bean) {
                  HQRow row(entries);
                  bean.stkMarket = row.text(0);
                  bean.stkCode = row.text(1);
                  bean.stkEx_time = row.text(2);
                  // Kept as sent: bonus shares come in fractions (2.7 per ten shares).
                  bean.stkGiveNum = row.number(3);
                  bean.stkAllotmentNum = row.number(4);
                  bean.stkAllotmentPri = row.number(5);
                  bean.stkDividend = row.number(6);
                });
}

void _HQDataConvert_::convTradeHis(const HQReply& reply, _HQData_<_HQ_trade_his>& data) {
  hqConvertRows(reply, data, "[ERROR]股票成交明细数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_trade_his& bean) {
                  HQRow row(entries);
                  bean.minute = row.integer(0);
                  bean.pri = row.number(1);
                  bean.count = row.number(2);
                  bean.flag = row.text(3);
                });
}

void _HQDataConvert_::convTradeInfo(const HQReply& reply, _HQData_<_HQ_trade_info>& data) {
  hqConvertRows(
      reply, data, "[ERROR]股票买卖盘及交易数据结构化数据出现异常:[%@]",
      [](const HQRowValue& entries, _HQ_trade_info& bean) {
        HQRow row(entries);
        bean.stkCode = row.text(0);
        bean.stkName = row.text(1);
        bean.type = row.text(2);
        bean.market = row.text(3);
        bean.time = row.text(4);
        bean.minute = row.integer(5);
        float* sells[] = {&bean.sell5, &bean.sell4, &bean.sell3, &bean.sell2, &bean.sell1};
        float* sellCounts[] = {&bean.sell5Count, &bean.sell4Count, &bean.sell3Count, &bean.sell2Count,
                               &bean.sell1Count};
        float* buys[] = {&bean.buy1, &bean.buy2, &bean.buy3, &bean.buy4, &bean.buy5};
        float* buyCounts[] = {&bean.buy1Count, &bean.buy2Count, &bean.buy3Count, &bean.buy4Count, &bean.buy5Count};
        for (size_t level = 0; level < 5; ++level) {
          *sells[level] = row.number(6 + level);
          *sellCounts[level] = row.number(11 + level);
          *buys[level] = row.number(16 + level);
          *buyCounts[level] = row.number(21 + level);
        }
        bean.lastPri = row.number(26);
        bean.startPri = row.number(27);
        bean.highPri = row.number(28);
        bean.lowPri = row.number(29);
        bean.curPri = row.number(30);
        bean.totalCount = row.number(31);
        bean.totalPri = row.number(32);
        bean.outCount = row.number(33);
        bean.inCount = row.number(34);
        bean.change = row.number(35);
        bean.changePer = row.number(36);
        bean.dealCount = row.number(37);
        bean.lb = row.number(38);
        bean.pe = row.number(39);
        bean.pinyin = row.text(40);
      });
}

void _HQDataConvert_::convStockTime(const HQReply& reply, _HQData_<_HQ_time>& data) {
  hqConvertRows(reply, data, "[ERROR]个股信息结构化数据出现异常:[%@]", [](const HQRowValue& entries, _HQ_time& bean) {
    HQRow row(entries);
    bean.stockNum = row.integer(0);
    bean.HQDate = row.text(1);
    bean.tranMTime = row.text(2);
    bean.clienServerTime = row.text(3);
  });
}
