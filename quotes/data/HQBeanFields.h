#pragma once

// Every field of a quote bean as one JSON object, for the tests and the
// fuzz target that compare the beans two readings of one reply made: two
// beans are equal when these are, and a difference prints by field name.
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

#define HQ_FIELD(name) {#name, bean.name}
#define HQ_GETTER(name) {#name, bean.name()}

inline Json of(const _HQ_stock_time& bean) {
  return {HQ_FIELD(date), HQ_FIELD(minute), HQ_FIELD(curPri), HQ_FIELD(avePri), HQ_FIELD(count), HQ_FIELD(lastEndPri)};
}

inline Json of(const _HQ_stock_Ex_right& bean) {
  return {HQ_FIELD(stkMarket),       HQ_FIELD(stkCode),         HQ_FIELD(stkEx_time), HQ_FIELD(stkGiveNum),
          HQ_FIELD(stkAllotmentNum), HQ_FIELD(stkAllotmentPri), HQ_FIELD(stkDividend)};
}

inline Json of(const _HQ_stock_his& bean) {
  return {HQ_FIELD(date),     HQ_FIELD(startPri), HQ_FIELD(endPri), HQ_FIELD(highPri),
          HQ_FIELD(lowPri),   HQ_FIELD(totalCount), HQ_FIELD(totalPri), HQ_FIELD(MA5),
          HQ_FIELD(MA10),     HQ_FIELD(MA20),     HQ_FIELD(MA30),   HQ_FIELD(MA60)};
}

inline Json of(const _HQ_trade_his& bean) {
  return {HQ_FIELD(minute), HQ_FIELD(pri), HQ_FIELD(count), HQ_FIELD(flag)};
}

inline Json of(const _HQ_trade_info& bean) {
  return {HQ_FIELD(stkCode),    HQ_FIELD(stkName),    HQ_FIELD(market),     HQ_FIELD(type),       HQ_FIELD(time),
          HQ_FIELD(minute),     HQ_FIELD(sell5),      HQ_FIELD(sell5Count), HQ_FIELD(sell4),      HQ_FIELD(sell4Count),
          HQ_FIELD(sell3),      HQ_FIELD(sell3Count), HQ_FIELD(sell2),      HQ_FIELD(sell2Count), HQ_FIELD(sell1),
          HQ_FIELD(sell1Count), HQ_FIELD(buy1),       HQ_FIELD(buy1Count),  HQ_FIELD(buy2),       HQ_FIELD(buy2Count),
          HQ_FIELD(buy3),       HQ_FIELD(buy3Count),  HQ_FIELD(buy4),       HQ_FIELD(buy4Count),  HQ_FIELD(buy5),
          HQ_FIELD(buy5Count),  HQ_FIELD(lastPri),    HQ_FIELD(startPri),   HQ_FIELD(highPri),    HQ_FIELD(lowPri),
          HQ_FIELD(curPri),     HQ_FIELD(totalCount), HQ_FIELD(totalPri),   HQ_FIELD(outCount),   HQ_FIELD(inCount),
          HQ_FIELD(change),     HQ_FIELD(changePer),  HQ_FIELD(dealCount),  HQ_FIELD(lb),         HQ_FIELD(pe),
          HQ_FIELD(pinyin)};
}

inline Json of(const _HQ_time& bean) {
  return {HQ_FIELD(stockNum), HQ_FIELD(HQDate), HQ_FIELD(tranMTime), HQ_FIELD(clienServerTime)};
}

inline Json of(const _HQ_stock_base& bean) {
  return {HQ_FIELD(stkCode), HQ_FIELD(stkName), HQ_FIELD(market), HQ_FIELD(type),   HQ_FIELD(pinyin),
          HQ_FIELD(onFocus), HQ_FIELD(change),  HQ_FIELD(changePer), HQ_FIELD(curPri)};
}

inline Json of(const _HQ_bk_base& bean) {
  return {HQ_FIELD(bkName),  HQ_FIELD(bkCode),  HQ_FIELD(bkType), HQ_FIELD(lastPri),
          HQ_FIELD(stkList), HQ_FIELD(onFocus), HQ_FIELD(rowid)};
}

inline Json of(const _HQ_bk_info& bean) {
  return {HQ_FIELD(bkCode),     HQ_FIELD(bkName),        HQ_FIELD(curPri),  HQ_FIELD(highPri),    HQ_FIELD(lowPri),
          HQ_FIELD(startPri),   HQ_FIELD(lastEndPri),    HQ_FIELD(totalPri), HQ_FIELD(totalCount),
          HQ_FIELD(stkChangePerc), HQ_FIELD(stkCode),    HQ_FIELD(change),  HQ_FIELD(changePerc), HQ_FIELD(stkName)};
}

inline Json of(const _HQ_finance& bean) {
  return {HQ_FIELD(jlr), HQ_FIELD(jzc), HQ_FIELD(ltag), HQ_FIELD(zgb), HQ_FIELD(season)};
}

inline Json of(const _HQ_detail_info& bean) {
  return {HQ_FIELD(stkCode),  HQ_FIELD(stkName),        HQ_FIELD(market),   HQ_FIELD(type),       HQ_FIELD(huanShou),
          HQ_FIELD(zhenFu),   HQ_FIELD(totalMarketCap), HQ_FIELD(circulateValue), HQ_FIELD(lastPri),
          HQ_FIELD(startPri), HQ_FIELD(highPri),        HQ_FIELD(lowPri),   HQ_FIELD(curPri),     HQ_FIELD(totalCount),
          HQ_FIELD(totalPri), HQ_FIELD(outCount),       HQ_FIELD(inCount),  HQ_FIELD(change),     HQ_FIELD(changePer),
          HQ_FIELD(pe)};
}

// The list beans: their dictionary and the fields kept beside it.
inline Json of(const HQNormalBean& bean) {
  Json fields = {{"dictionary", bean.dictionary()}, HQ_GETTER(inDisk), HQ_GETTER(outDisk), HQ_GETTER(flowsMarketValue),
                 HQ_GETTER(volumeRatio), HQ_GETTER(HKBuy1), HQ_GETTER(HKSell1), HQ_GETTER(swingInfo),
                 HQ_GETTER(highPri), HQ_GETTER(lowPri), HQ_GETTER(startPri), HQ_GETTER(totalPri),
                 HQ_GETTER(totalCount), HQ_GETTER(MarketCurPri), HQ_GETTER(TTM), HQ_GETTER(perAssets),
                 HQ_GETTER(averageOf30), HQ_GETTER(totalChange)};
  if (auto* info = dynamic_cast<const _HQ_stock_info*>(&bean)) fields["perHand"] = info->perHand();
  if (auto* flows = dynamic_cast<const _HQ_Flows_info_*>(&bean)) {
    fields["total_page"] = flows->total_page();
    fields["total_rows"] = flows->total_rows();
    fields["uppercent"] = flows->uppercent();
    fields["stktype"] = flows->stktype();
  }
  if (auto* share = dynamic_cast<const _NewShareDate_info_*>(&bean)) fields["onFocus"] = share->onFocus();
  return fields;
}

#undef HQ_FIELD
#undef HQ_GETTER

template <class Bean>
Json of(const std::shared_ptr<Bean>& bean) {
  return bean ? of(*bean) : Json();
}

template <class Bean>
Json of(const std::vector<Bean>& beans) {
  Json list = Json::array();
  for (const Bean& bean : beans) list.push_back(of(bean));
  return list;
}

}  // namespace hqfields
