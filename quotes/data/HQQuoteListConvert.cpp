// Converters of the quote lists, the stock details and the leading sectors.
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "quotes/data/HQConvertLoop.h"
#include "quotes/data/_HQDataConvert_.h"

namespace {

// Cuts the text at every separator and keeps empty pieces, so n separators give n + 1 pieces:
// "a||b" gives "a", "" and "b", and an empty text gives one empty piece. The pieces are views into
// the text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    // The last piece has no separator behind it and runs to the end of the text.
    pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return pieces;
    // After a trailing separator start equals the text's size, which find and substr both accept,
    // so the last piece is empty.
    start = at + 1;
  }
}

// Indexes 0 to 8 shared by the stock-list and detail rows.
void fillQuoteHead(const HQRow& row, _HQ_stock_info& bean) {
  bean.setStkName(row.text(0));
  bean.setStkCode(row.text(1));
  // A price sent as null arrives as NaN and does not cost the row, so readers of the bean must be
  // ready for a price that is not a number.
  bean.setCurPri(row.number(2));
  bean.setHighPri(row.number(3));
  bean.setLowPri(row.number(4));
  bean.setStartPri(row.number(5));
  bean.setLastEndPri(row.number(6));
  bean.setTotalPri(row.number(7));
  bean.setTotalCount(row.number(8));
}

}  // namespace

// Entries 0 to 12 are read without a check, so 13 is the shortest row that converts; the entries
// after them are optional and guarded by the row's size.
void _HQDataConvert_::convStockInfo(const HQReply& reply, StockInfoList& data) {
  hqConvertRows(reply, data, "[ERROR]个股信息列表结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_stock_info& bean) {
                  HQRow row(entries);
                  fillQuoteHead(row, bean);
                  bean.setMarket(row.text(9));
                  bean.setType(row.text(10));
                  bean.setChange(row.number(11));
                  // x100 turns the fraction sent into percent: 0.0123 becomes 1.23.
                  bean.setChangePer(row.x100(12));
                  // The longer field lists extend the shorter ones, so every tail entry
                  // is read whenever the row reaches it.
                  bean.setTotalMarketCap(row.size() >= 14 ? row.number(13) : 0.0f);
                  // Index 14 exists from 15 entries on; a shorter row stores 0, so 0 can mean
                  // either a sent 0 or no entry.
                  bean.setMarketCurPri(row.size() >= 15 ? row.number(14) : 0.0f);
                  // With fewer than 16 entries the setter is not called at all, so the bean's
                  // dictionary has no huanshou key. The value is stored as sent, unlike in
                  // convPerDetailInfo, which multiplies it by 100.
                  if (row.size() >= 16) bean.setHuanshou(row.number(15));
                });
}

// Reads a fixed layout up to index 21, so a row needs 22 entries. The first 14 match the longer
// rows of convStockInfo, but from index 14 on the two layouts part.
void _HQDataConvert_::convPerDetailInfo(const HQReply& reply, StockInfoList& data) {
  hqConvertRows(reply, data, "[ERROR]个股详情结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_stock_info& bean) {
                  HQRow row(entries);
                  fillQuoteHead(row, bean);
                  bean.setMarket(row.text(9));
                  bean.setType(row.text(10));
                  bean.setChange(row.number(11));
                  bean.setChangePer(row.x100(12));
                  bean.setTotalMarketCap(row.number(13));
                  // Turnover, like the change at 12 and the swing at 21, is sent as a fraction and
                  // stored in percent.
                  bean.setHuanshou(row.x100(14));
                  bean.setTTM(row.number(15));
                  bean.setPerAssets(row.number(16));
                  bean.setInDisk(row.number(17));
                  bean.setOutDisk(row.number(18));
                  bean.setFlowsMarketValue(row.number(19));
                  bean.setVolumeRatio(row.number(20));
                  bean.setSwingInfo(row.x100(21));
                });
}

// Needs 15 entries. Behind the shared head the order differs from the mainland rows: the two
// percentages come first, at 9 and 10, and the change follows at 11.
void _HQDataConvert_::convHKStockDetailInfo(const HQReply& reply, StockInfoList& data) {
  hqConvertRows(reply, data, "[ERROR]个股详情结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_stock_info& bean) {
                  HQRow row(entries);
                  fillQuoteHead(row, bean);
                  bean.setChangePer(row.x100(9));
                  bean.setSwingInfo(row.x100(10));
                  bean.setChange(row.number(11));
                  bean.setHKBuy1(row.number(12));
                  bean.setHKSell1(row.number(13));
                  bean.setPerHand(row.number(14));
                  // The row carries neither market nor type, so both are fixed here;
                  // convHKStockInfo takes the type from its row instead.
                  bean.setMarket("HK");
                  bean.setType("-2");
                });
}

// These short rows of five entries have no high, low or volume, so fillQuoteHead does not fit them
// and the fields are set one by one. The market is not set.
void _HQDataConvert_::convHKStockInfo(const HQReply& reply, StockInfoList& data) {
  hqConvertRows(reply, data, "[ERROR]港股通列表结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_stock_info& bean) {
                  HQRow row(entries);
                  bean.setStkName(row.text(0));
                  bean.setStkCode(row.text(1));
                  bean.setCurPri(row.number(2));
                  bean.setType(row.text(3));
                  bean.setChangePer(row.x100(4));
                });
}

// Needs 17 entries: the sector's own figures first, then its leading stock, whose market and code
// stand at 9 and 10 but whose name and price follow only at 14 and 16.
void _HQDataConvert_::convUpLeadPlat(const HQReply& reply, _HQData_<std::shared_ptr<_HQ_UpLeadingPlat_info>>& data) {
  hqConvertRows(reply, data, "[ERROR]个股信息结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_UpLeadingPlat_info& bean) {
                  HQRow row(entries);
                  bean.setBKName(row.text(0));
                  bean.setBKCode(row.text(1));
                  bean.setCurPri(row.number(2));
                  bean.setHighPri(row.number(3));
                  bean.setLowPri(row.number(4));
                  bean.setStartPri(row.number(5));
                  bean.setLastEndPri(row.number(6));
                  bean.setTotalPri(row.number(7));
                  bean.setTotalCount(row.number(8));
                  bean.setMarketCode(row.text(9));
                  bean.setStockCode(row.text(10));
                  bean.setMarketType(row.text(11));
                  // The ratios in this row are stored exactly as sent, without x100.
                  bean.setChangePer(row.number(12));
                  bean.setUpLift(row.number(13));
                  bean.setStockName(row.text(14));
                  bean.setStockUpLift(row.number(15));
                  bean.setStockPrice(row.number(16));
                });
}

// Fills plain beans held by value rather than shared ones. Needs 20 entries, and its percentages
// at 12 to 14 are not scaled, so the same figure must not be sent through both this and
// convPerDetailInfo's layout.
void _HQDataConvert_::convDetailInfo(const HQReply& reply, _HQData_<_HQ_detail_info>& data) {
  hqConvertRows(reply, data, "[ERROR]股票信息数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_detail_info& bean) {
                  HQRow row(entries);
                  bean.stkName = row.text(0);
                  bean.stkCode = row.text(1);
                  bean.curPri = row.number(2);
                  bean.highPri = row.number(3);
                  bean.lowPri = row.number(4);
                  bean.startPri = row.number(5);
                  bean.lastPri = row.number(6);
                  bean.totalPri = row.number(7);
                  bean.totalCount = row.number(8);
                  bean.market = row.text(9);
                  bean.type = row.text(10);
                  bean.change = row.number(11);
                  bean.changePer = row.number(12);
                  bean.zhenFu = row.number(13);
                  bean.huanShou = row.number(14);
                  bean.inCount = row.number(15);
                  bean.outCount = row.number(16);
                  bean.totalMarketCap = row.number(17);
                  bean.pe = row.number(18);
                  bean.circulateValue = row.number(19);
                });
}

// Reads the watch list from a single text in the first result row, with entries parted by commas
// and the fields of an entry by bars. hqConvertRows does not fit, since one row yields many beans
// here.
void _HQDataConvert_::convServerSelStockInfo(const HQReply& reply, StockInfoList& data) {
  const HQCell* rows = hqReadEnvelope(data, reply);
  std::vector<std::shared_ptr<_HQ_stock_info>> result;
  // One guard around the whole list: the first bad piece ends it, the beans
  // made before it stay.
  try {
    // Missing, non-array and empty results all take the path of a bad entry: one log line and an
    // empty list.
    if (!rows || rows->kind != HQCell::Kind::Array || rows->size == 0) throw HQBadRow("no watch-list row");
    bool first = true;
    reply.forEachRow(*rows, [&](const HQRowValue& row) {
      // exchange returns the old flag, so the first row passes and later rows are ignored.
      if (!std::exchange(first, false)) return;
      if (row.self.kind != HQCell::Kind::Object) throw HQBadRow("no watch-list row");
      const HQCell* codes = HQKeyedRow(row).find("stockcode");
      // A row without the key ends quietly with an empty list and no log line, unlike a key of the
      // wrong type.
      if (!codes) return;
      if (codes->kind != HQCell::Kind::String) throw HQBadRow("stockcode is no text");
      for (std::string_view piece : split(codes->string, ',')) {
        std::vector<std::string_view> parts = split(piece, '|');
        // Three parts are the minimum and further ones are ignored. An empty piece has one part,
        // so a trailing comma or an empty text ends up here too.
        if (parts.size() < 3) throw HQBadRow("watch-list entry too short");
        auto bean = std::make_shared<_HQ_stock_info>();
        // Parts come as market, code, name: "SH|600000|浦发银行" gives market SH and code 600000.
        bean->setStkName(parts[2]);
        bean->setStkCode(parts[1]);
        bean->setMarket(parts[0]);
        result.push_back(std::move(bean));
      }
    });
  } catch (const std::exception&) {
    pf::log("[ERROR]自选股同步失败");
  }
  // Reached after success and failure alike, so the old list is replaced even when the new one is
  // cut short or empty.
  data.data = std::move(result);
}
