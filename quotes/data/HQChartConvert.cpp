// Converters of the time lines, K-lines, ex-rights events, trade details,
// the five-level quote and the server time.
#include <string>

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

// The time line of `days` trading days: within a day the minutes rise, one
// point per minute inside the sessions; a later date (or, in rows without a
// date, a minute that goes back) starts the next day. Rows out of order,
// outside the session or past the last day have no place on the chart (a
// line drawn back and forth, or made up to the close) and would let one
// reply grow the list without bound: they are dropped, so a day holds at
// most its session's minutes.
void convTimeLine(const HQReply& reply, _HQData_<_HQ_stock_time>& data, int32_t days) {
  struct Day {
    int32_t count = 0;  // days begun
    bool dated = false;
    int32_t date = 0;
    int32_t minute = 0;
  } day;
  hqConvertRows(reply, data, "[ERROR]分时数据结构化数据出现异常:[%@]",
                [&day, days](const HQRowValue& entries, _HQ_stock_time& bean) {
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
                      bean.date = row.integer(0);
                      bean.minute = row.integer(1);
                      bean.curPri = row.number(2);
                      bean.avePri = row.number(3);
                      bean.count = row.number(4);
                      break;
                    case 6:
                      bean.date = row.integer(0);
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
                  bool newDay = day.count == 0;
                  if (!newDay && dated && day.dated) {
                    if (bean.date < day.date) throw HQSurplusRow("time-line date goes back");
                    newDay = bean.date > day.date;
                  } else if (!newDay && !dated) {
                    newDay = bean.minute <= day.minute;
                  }
                  if (newDay && day.count == days) throw HQSurplusRow("time-line row past the last day");
                  if (!newDay && bean.minute <= day.minute) throw HQSurplusRow("time-line minute out of order");
                  if (newDay) ++day.count;
                  day.dated = dated;
                  day.date = bean.date;
                  day.minute = bean.minute;
                });
}

}  // namespace

void _HQDataConvert_::convTimeData(const HQReply& reply, _HQData_<_HQ_stock_time>& data) {
  convTimeLine(reply, data, 1);
}

void _HQDataConvert_::convFiveDayTimeData(const HQReply& reply, _HQData_<_HQ_stock_time>& data) {
  convTimeLine(reply, data, 5);
}

void _HQDataConvert_::convKData(const HQReply& reply, _HQData_<_HQ_stock_his>& data) {
  hqConvertRows(reply, data, "[ERROR]股票历史数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_stock_his& bean) {
                  HQRow row(entries);
                  bean.date = std::to_string(row.integer(0));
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
                });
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
