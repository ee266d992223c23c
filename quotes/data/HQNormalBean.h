#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "store/DynModel.h"

// The list bean: its fields live in the model's dictionary under their own
// names in lower case ("stkcode", "_upaccumulativetotal"), so a cached row
// keyed by lower-case column names becomes a bean through setDictionary().
// Float fields are stored as numbers and read through their text form, so
// converter-made values and cached texts such as "12.500000" read alike; an
// absent key reads 0 or "", a NaN stored as NaN.
//
// The ten accessors that _HQ_stock_info keeps in members are virtual.
// Seven float fields are members here and never reach the dictionary (nor
// the list cache).
class HQNormalBean : public DynModel {
 public:
#define HQ_TEXT(getter, setter, key)                           \
  std::string getter() const { return getStringWithKey(key); } \
  void setter(std::string_view value) { setString(Json(value), key); }
#define HQ_FLOAT(getter, setter, key)           \
  float getter() const { return floatOf(key); } \
  void setter(float value) { setFloat(value, key); }
#define HQ_FLOAT_VIRTUAL(getter, setter, key)           \
  virtual float getter() const { return floatOf(key); } \
  virtual void setter(float value) { setFloat(value, key); }

  // A float field; a value the quote did not have (NaN, which the screens
  // show as "--") reads back as NaN, not as the 0 of its text "nan".
  float floatOf(const char* key) const {
    const Json& fields = dictionary();
    auto it = fields.find(key);
    if (it != fields.end() && it->is_number_float() && std::isnan(it->get<double>())) {
      return std::numeric_limits<float>::quiet_NaN();
    }
    return getFloatWithKey(key);
  }

  HQ_TEXT(stkCode, setStkCode, "stkcode")
  HQ_TEXT(stkName, setStkName, "stkname")
  HQ_TEXT(market, setMarket, "market")
  HQ_TEXT(type, setType, "type")
  HQ_FLOAT(curPri, setCurPri, "curpri")
  HQ_FLOAT(change, setChange, "change")
  HQ_FLOAT(changePer, setChangePer, "changeper")
  HQ_TEXT(marketCode, setMarketCode, "marketcode")
  HQ_FLOAT(lastEndPri, setLastEndPri, "lastendpri")
  HQ_FLOAT_VIRTUAL(highPri, setHighPri, "highpri")
  HQ_FLOAT_VIRTUAL(lowPri, setLowPri, "lowpri")
  HQ_FLOAT_VIRTUAL(startPri, setStartPri, "startpri")
  HQ_FLOAT_VIRTUAL(totalPri, setTotalPri, "totalpri")
  HQ_FLOAT_VIRTUAL(totalCount, setTotalCount, "totalcount")
  HQ_FLOAT(totalMarketCap, setTotalMarketCap, "totalmarketcap")
  HQ_FLOAT_VIRTUAL(MarketCurPri, setMarketCurPri, "marketcurpri")
  HQ_FLOAT_VIRTUAL(TTM, setTTM, "ttm")
  HQ_FLOAT_VIRTUAL(perAssets, setPerAssets, "perassets")
  HQ_FLOAT_VIRTUAL(averageOf30, setAverageOf30, "averageof30")
  HQ_FLOAT_VIRTUAL(totalChange, setTotalChange, "totalchange")
  HQ_FLOAT(huanshou, setHuanshou, "huanshou")
  HQ_FLOAT(_upaccumulativetotal, set_upaccumulativetotal, "_upaccumulativetotal")
  HQ_TEXT(stkDate, setStkDate, "stkdate")
  HQ_FLOAT(stkPrice, setStkPrice, "stkprice")
  HQ_TEXT(stkMarket, setStkMarket, "stkmarket")
  HQ_TEXT(stkFlag, setStkFlag, "stkflag")
  HQ_FLOAT(stkTTM, setStkTTM, "stkttm")
  HQ_FLOAT(stkIssuevol, setStkIssuevol, "stkissuevol")
  HQ_FLOAT(stkOnline_vol, setStkOnline_vol, "stkonline_vol")
  HQ_FLOAT(stkRaise_funds, setStkRaise_funds, "stkraise_funds")
  HQ_FLOAT(stkOnline_unit, setStkOnline_unit, "stkonline_unit")
  HQ_FLOAT(stkMaxonline, setStkMaxonline, "stkmaxonline")
  HQ_TEXT(BKName, setBKName, "bkname")
  HQ_TEXT(BKCode, setBKCode, "bkcode")
  HQ_TEXT(marketType, setMarketType, "markettype")
  HQ_FLOAT(upLift, setUpLift, "uplift")
  HQ_TEXT(stockName, setStockName, "stockname")
  HQ_TEXT(stockCode, setStockCode, "stockcode")
  HQ_FLOAT(stockUpLift, setStockUpLift, "stockuplift")
  HQ_FLOAT(stockPrice, setStockPrice, "stockprice")
  HQ_FLOAT(_dayyield, set_dayyield, "_dayyield")
  HQ_FLOAT(flowsMoney, setFlowsMoney, "flowsmoney")
  HQ_FLOAT(changerPer, setChangerPer, "changerper")

#undef HQ_TEXT
#undef HQ_FLOAT
#undef HQ_FLOAT_VIRTUAL

  // Members outside the dictionary.
  float inDisk() const { return inDisk_; }
  void setInDisk(float value) { inDisk_ = value; }
  float outDisk() const { return outDisk_; }
  void setOutDisk(float value) { outDisk_ = value; }
  float flowsMarketValue() const { return flowsMarketValue_; }
  void setFlowsMarketValue(float value) { flowsMarketValue_ = value; }
  float volumeRatio() const { return volumeRatio_; }
  void setVolumeRatio(float value) { volumeRatio_ = value; }
  float HKBuy1() const { return HKBuy1_; }
  void setHKBuy1(float value) { HKBuy1_ = value; }
  float HKSell1() const { return HKSell1_; }
  void setHKSell1(float value) { HKSell1_ = value; }
  float swingInfo() const { return swingInfo_; }
  void setSwingInfo(float value) { swingInfo_ = value; }

 protected:
  std::shared_ptr<DynModel> makeEmpty() const override { return std::make_shared<HQNormalBean>(); }

 private:
  float inDisk_ = 0;
  float outDisk_ = 0;
  float flowsMarketValue_ = 0;
  float volumeRatio_ = 0;
  float HKBuy1_ = 0;
  float HKSell1_ = 0;
  float swingInfo_ = 0;
};
