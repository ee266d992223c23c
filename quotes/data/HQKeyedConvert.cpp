// Converters of the keyed rows of the money-flow and new-share servlet.
#include "quotes/data/HQConvertLoop.h"
#include "quotes/data/_HQDataConvert_.h"

// Rows are read by key, so their column order does not matter. An absent key leaves "" or 0, while
// a number sent as null becomes NaN. A row that is no object is logged with the text below and
// dropped; the rows after it are still converted.
void _HQDataConvert_::convFlowsInfo(const HQReply& reply, _HQData_<std::shared_ptr<_HQ_Flows_info_>>& data) {
  hqConvertRows(reply, data, "[ERROR]资金流向结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _HQ_Flows_info_& bean) {
                  HQKeyedRow row(entries);
                  bean.setStkName(row.text("stockname"));
                  bean.setStkCode(row.text("stockcode"));
                  bean.setStkMarket(row.text("market"));
                  // The servlet's keys are not the bean's: "now" is stored under "curpri",
                  // "net_money_flow" under "flowsmoney" and "up" under "changerper".
                  bean.setCurPri(row.number("now"));
                  bean.setFlowsMoney(row.number("net_money_flow"));
                  bean.setChangerPer(row.number("up"));
                  // This value and stktype go to members, not the dictionary, so a cache row built
                  // from dictionary() lacks them.
                  bean.setUppercent(row.number("uppercent"));
                  bean.setStktype(row.text("stktype"));
                });
}

// Fills dictionary fields only. The favourite mark is not part of the row, so isOnFocus() is false
// on a fresh bean.
void _HQDataConvert_::convNewShareDateInfo(const HQReply& reply, _HQData_<std::shared_ptr<_NewShareDate_info_>>& data) {
  hqConvertRows(reply, data, "[ERROR]新股日历结构化数据出现异常:[%@]",
                [](const HQRowValue& entries, _NewShareDate_info_& bean) {
                  HQKeyedRow row(entries);
                  bean.setStkName(row.text("issuenameabbr_online"));
                  bean.setStkCode(row.text("applycodeonline"));
                  bean.setStkMarket(row.text("market"));
                  bean.setStkPrice(row.number("issueprice"));
                  // Kept as the text that was sent, such as "20240108"; no date is parsed.
                  bean.setStkDate(row.text("onlinestartdate"));
                  bean.setStkFlag(row.text("flag"));
                  bean.setStkTTM(row.number("weightedperatio"));
                  bean.setStkIssuevol(row.number("issuevol"));
                  bean.setStkOnline_vol(row.number("validapplyvolonline"));
                  bean.setStkRaise_funds(row.number("ipoproceeds"));
                  bean.setStkOnline_unit(row.number("applyunitonline"));
                  bean.setStkMaxonline(row.number("applymaxonline"));
                });
}
