/*
 * Turns quote beans into JSON by one path: of() unwraps a vector or a shared_ptr down to single
 * beans and hands each to the visit() overload that its static type selects. Plain beans have an
 * overload of their own, while list beans share the one for HQNormalBean, which checks the runtime
 * type to add a derived bean's fields. No state is kept between calls. The field lists are written
 * by hand, so a field added to a bean is compared only once it has a line here.
 */
#pragma once

// Every field of a quote bean, for the tests and the fuzz target that compare
// the beans two readings of one reply made: visit() calls f(name, value) for
// each field, of() gathers them into one JSON object, so two beans are equal
// when these are and a difference prints by field name.
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "quotes/data/HQChartBeans.h"
#include "quotes/data/HQInfoBeans.h"
#include "quotes/data/HQListBeans.h"
#include "quotes/data/HQPoolBeans.h"
#include "quotes/data/_HQ_stock_info.h"

namespace hqfields {

using Json = nlohmann::json;

// The value's type changes from field to field (int32_t and float here, strings in other beans),
// so f must be generic. Fields a reply did not carry are visited too: a four-entry row in
// convTimeLine leaves date and lastEndPri at 0.
template <class F>
void visit(const _HQ_stock_time& bean, F&& f) {
  f("date", bean.date);
  f("minute", bean.minute);
  f("curPri", bean.curPri);
  f("avePri", bean.avePri);
  f("count", bean.count);
  f("lastEndPri", bean.lastEndPri);
}

template <class F>
void visit(const _HQ_stock_Ex_right& bean, F&& f) {
  f("stkMarket", bean.stkMarket);
  f("stkCode", bean.stkCode);
  f("stkEx_time", bean.stkEx_time);
  f("stkGiveNum", bean.stkGiveNum);
  f("stkAllotmentNum", bean.stkAllotmentNum);
  f("stkAllotmentPri", bean.stkAllotmentPri);
  f("stkDividend", bean.stkDividend);
}

template <class F>
void visit(const _HQ_stock_his& bean, F&& f) {
  f("date", bean.date);
  f("startPri", bean.startPri);
  f("endPri", bean.endPri);
  f("highPri", bean.highPri);
  f("lowPri", bean.lowPri);
  f("totalCount", bean.totalCount);
  f("totalPri", bean.totalPri);
  f("MA5", bean.MA5);
  f("MA10", bean.MA10);
  f("MA20", bean.MA20);
  f("MA30", bean.MA30);
  // convKData reads entries 0 to 10 and does not set MA60, so its bars show the default 0 here.
  f("MA60", bean.MA60);
}

template <class F>
void visit(const _HQ_trade_his& bean, F&& f) {
  f("minute", bean.minute);
  f("pri", bean.pri);
  f("count", bean.count);
  f("flag", bean.flag);
}

template <class F>
void visit(const _HQ_trade_info& bean, F&& f) {
  f("stkCode", bean.stkCode);
  f("stkName", bean.stkName);
  f("market", bean.market);
  f("type", bean.type);
  f("time", bean.time);
  f("minute", bean.minute);
  // Each price is followed by its count, though convTradeInfo reads them from separate blocks: at
  // level 1 entry 7 goes to sell4 and entry 12 (11 + 1) to sell4Count. A reading that is one place
  // off therefore shows under the level's name.
  f("sell5", bean.sell5);
  f("sell5Count", bean.sell5Count);
  f("sell4", bean.sell4);
  f("sell4Count", bean.sell4Count);
  f("sell3", bean.sell3);
  f("sell3Count", bean.sell3Count);
  f("sell2", bean.sell2);
  f("sell2Count", bean.sell2Count);
  f("sell1", bean.sell1);
  f("sell1Count", bean.sell1Count);
  f("buy1", bean.buy1);
  f("buy1Count", bean.buy1Count);
  f("buy2", bean.buy2);
  f("buy2Count", bean.buy2Count);
  f("buy3", bean.buy3);
  f("buy3Count", bean.buy3Count);
  f("buy4", bean.buy4);
  f("buy4Count", bean.buy4Count);
  f("buy5", bean.buy5);
  f("buy5Count", bean.buy5Count);
  f("lastPri", bean.lastPri);
  f("startPri", bean.startPri);
  f("highPri", bean.highPri);
  f("lowPri", bean.lowPri);
  f("curPri", bean.curPri);
  f("totalCount", bean.totalCount);
  f("totalPri", bean.totalPri);
  f("outCount", bean.outCount);
  f("inCount", bean.inCount);
  f("change", bean.change);
  f("changePer", bean.changePer);
  f("dealCount", bean.dealCount);
  f("lb", bean.lb);
  f("pe", bean.pe);
  f("pinyin", bean.pinyin);
}

template <class F>
void visit(const _HQ_time& bean, F&& f) {
  // convStockTime fills these four from entries 0 to 3 in this same order.
  f("stockNum", bean.stockNum);
  f("HQDate", bean.HQDate);
  f("tranMTime", bean.tranMTime);
  f("clienServerTime", bean.clienServerTime);
}

template <class F>
void visit(const _HQ_stock_base& bean, F&& f) {
  f("stkCode", bean.stkCode);
  f("stkName", bean.stkName);
  f("market", bean.market);
  f("type", bean.type);
  f("pinyin", bean.pinyin);
  f("onFocus", bean.onFocus);
  f("change", bean.change);
  f("changePer", bean.changePer);
  f("curPri", bean.curPri);
}

template <class F>
void visit(const _HQ_bk_base& bean, F&& f) {
  f("bkName", bean.bkName);
  f("bkCode", bean.bkCode);
  f("bkType", bean.bkType);
  f("lastPri", bean.lastPri);
  f("stkList", bean.stkList);
  f("onFocus", bean.onFocus);
  f("rowid", bean.rowid);
}

template <class F>
void visit(const _HQ_bk_info& bean, F&& f) {
  f("bkCode", bean.bkCode);
  f("bkName", bean.bkName);
  f("curPri", bean.curPri);
  f("highPri", bean.highPri);
  f("lowPri", bean.lowPri);
  f("startPri", bean.startPri);
  f("lastEndPri", bean.lastEndPri);
  f("totalPri", bean.totalPri);
  f("totalCount", bean.totalCount);
  f("stkChangePerc", bean.stkChangePerc);
  f("stkCode", bean.stkCode);
  f("change", bean.change);
  f("changePerc", bean.changePerc);
  f("stkName", bean.stkName);
}

template <class F>
void visit(const _HQ_finance& bean, F&& f) {
  f("jlr", bean.jlr);
  f("jzc", bean.jzc);
  f("ltag", bean.ltag);
  f("zgb", bean.zgb);
  f("season", bean.season);
}

template <class F>
void visit(const _HQ_detail_info& bean, F&& f) {
  f("stkCode", bean.stkCode);
  f("stkName", bean.stkName);
  f("market", bean.market);
  f("type", bean.type);
  f("huanShou", bean.huanShou);
  f("zhenFu", bean.zhenFu);
  f("totalMarketCap", bean.totalMarketCap);
  f("circulateValue", bean.circulateValue);
  f("lastPri", bean.lastPri);
  f("startPri", bean.startPri);
  f("highPri", bean.highPri);
  f("lowPri", bean.lowPri);
  f("curPri", bean.curPri);
  f("totalCount", bean.totalCount);
  f("totalPri", bean.totalPri);
  f("outCount", bean.outCount);
  f("inCount", bean.inCount);
  f("change", bean.change);
  f("changePer", bean.changePer);
  f("pe", bean.pe);
}

// The list beans: their dictionary and the fields kept beside it.
template <class F>
void visit(const HQNormalBean& bean, F&& f) {
  f("dictionary", bean.dictionary());
  f("inDisk", bean.inDisk());
  f("outDisk", bean.outDisk());
  f("flowsMarketValue", bean.flowsMarketValue());
  f("volumeRatio", bean.volumeRatio());
  f("HKBuy1", bean.HKBuy1());
  f("HKSell1", bean.HKSell1());
  f("swingInfo", bean.swingInfo());
  f("highPri", bean.highPri());
  f("lowPri", bean.lowPri());
  f("startPri", bean.startPri());
  f("totalPri", bean.totalPri());
  f("totalCount", bean.totalCount());
  f("MarketCurPri", bean.MarketCurPri());
  f("TTM", bean.TTM());
  f("perAssets", bean.perAssets());
  f("averageOf30", bean.averageOf30());
  f("totalChange", bean.totalChange());
  // The parameter is the base class, so the derived type has to be asked for at run time. A failed
  // cast gives null and its fields are left out, so a bean that is none of the three types yields
  // just the fields above.
  if (auto* info = dynamic_cast<const _HQ_stock_info*>(&bean)) f("perHand", info->perHand());
  if (auto* flows = dynamic_cast<const _HQ_Flows_info_*>(&bean)) {
    f("total_page", flows->total_page());
    f("total_rows", flows->total_rows());
    f("uppercent", flows->uppercent());
    f("stktype", flows->stktype());
  }
  if (auto* share = dynamic_cast<const _NewShareDate_info_*>(&bean)) f("onFocus", share->onFocus());
}

// A bean type without a matching visit() fails to compile here rather than giving an empty object.
template <class Bean>
Json of(const Bean& bean) {
  Json fields = Json::object();
  // Each name becomes a key, so a name used twice in one bean would overwrite the earlier value.
  // Floats are widened to double: 8.4f prints as about 8.3999996, and a NaN price prints as null.
  visit(bean, [&](const char* name, const auto& value) { fields[name] = value; });
  return fields;
}

template <class Bean>
Json of(const std::shared_ptr<Bean>& bean) {
  // A null pointer becomes JSON null, which differs from the object of any bean, even one with
  // default fields.
  return bean ? of(*bean) : Json();
}

// Must stay below the other two overloads: for a vector of shared_ptr, the call in the loop finds
// only the of() templates declared before it in this namespace.
template <class Bean>
Json of(const std::vector<Bean>& beans) {
  // Starts as an array because a default Json is null, and an empty vector has to give [] instead.
  // Beans keep their order, so the same beans in another order compare as different.
  Json list = Json::array();
  for (const Bean& bean : beans) list.push_back(of(bean));
  return list;
}

}  // namespace hqfields
