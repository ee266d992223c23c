// Converters of the stock pools, the sector table, sector quotes and the
// finance summary.
#include <string>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/data/HQConvertLoop.h"
#include "quotes/data/_HQDataConvert_.h"

// Rows are lists read by position: name, market, code, pinyin, type. The first four are read
// before the market is tested, so the Hong Kong branch has to overwrite what it does not want to
// keep.
void _HQDataConvert_::convStockBase(const HQReply& reply, _HQData_<_HQ_stock_base>& data) {
  hqConvertRows(reply, data, "[ERROR]股票基本信息数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_stock_base& bean) {
                  HQRow row(entries);
                  // Written in place: the pool has thousands of rows.
                  row.text(0, bean.stkName);
                  row.text(1, bean.market);
                  row.text(2, bean.stkCode);
                  row.text(3, bean.pinyin);
                  // A null market is the one sign of a Hong Kong row. Index 4 is then not read,
                  // and the type is the fixed "-2".
                  if (row.at(1).isNull()) {
                    // The server sends Hong Kong stocks without a market.
                    bean.market = "HK";
                    bean.type = "-2";
                    bean.pinyin = "";
                  } else {
                    // The type is read as an integer and kept as text, so 9 becomes "9".
                    bean.type = std::to_string(row.integer(4));
                  }
                });
}

// Here the code comes before the name, the reverse of convStockBase(), so the two converters
// cannot be exchanged. Type and pinyin stay "", whereas a Hong Kong row of the mixed pool gets the
// type "-2".
void _HQDataConvert_::convHKStockBase(const HQReply& reply, _HQData_<_HQ_stock_base>& data) {
  hqConvertRows(reply, data, "[ERROR]股票基本信息数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_stock_base& bean) {
                  HQRow row(entries);
                  row.text(0, bean.stkCode);
                  row.text(1, bean.stkName);
                  bean.market = "HK";
                });
}

// Fills an entry that is not yet stored: rowid stays 0 and the favourite mark empty, so
// changeFocus() on it would change memory only.
void _HQDataConvert_::convBKBaseInfo(const HQReply& reply, _HQData_<_HQ_bk_base>& data) {
  hqConvertRows(reply, data, "[ERROR]板块基本信息数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_bk_base& bean) {
                  HQRow row(entries);
                  bean.bkName = row.text(0);
                  bean.bkCode = row.text(1);
                  bean.bkType = row.text(2);
                  bean.lastPri = row.number(3);
                  const HQCell& members = row.at(4);
                  // Throwing gives up this row alone: it is logged and left out, together with the
                  // fields already filled, and the loop goes on. A single code sent as the text
                  // "600000" is refused just like null.
                  if (members.kind != HQCell::Kind::Array) throw HQBadRow("sector members are no list");
                  // The list ["600000", "600001"] becomes "600000,600001"; a single member has no
                  // comma.
                  bean.stkList = StringHelper::stringFromArray(members.tree(), ",");
                });
}

// Fourteen values are told apart by position alone, so a column inserted by the server would shift
// the later fields without an error. The stock's code is at 10 but its name only at 13, after the
// two change values.
void _HQDataConvert_::convBKDetailInfo(const HQReply& reply, _HQData_<_HQ_bk_info>& data) {
  hqConvertRows(reply, data, "[ERROR]板块详细信息数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_bk_info& bean) {
                  HQRow row(entries);
                  bean.bkName = row.text(0);
                  bean.bkCode = row.text(1);
                  bean.curPri = row.number(2);
                  bean.highPri = row.number(3);
                  bean.lowPri = row.number(4);
                  bean.startPri = row.number(5);
                  bean.lastEndPri = row.number(6);
                  bean.totalPri = row.number(7);
                  bean.totalCount = row.number(8);
                  bean.stkChangePerc = row.number(9);
                  bean.stkCode = row.text(10);
                  bean.change = row.number(11);
                  bean.changePerc = row.number(12);
                  bean.stkName = row.text(13);
                });
}

void _HQDataConvert_::convFinanceInfo(const HQReply& reply, _HQData_<_HQ_finance>& data) {
  hqConvertRows(reply, data, "[ERROR]财务信息数据结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_finance& bean) {
                  HQRow row(entries);
                  // Index 0 names the stock and is not read.
                  bean.jlr = row.number(1);
                  bean.jzc = row.number(2);
                  bean.ltag = row.number(3);
                  bean.zgb = row.number(4);
                  // Stored as sent, without a range check; seasonDesc() turns 9 into the third
                  // quarter and any month other than 3, 6 or 9 into the fourth.
                  bean.season = row.integer(5);
                });
}
