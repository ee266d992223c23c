/*
 * Maps the three push beans to and from JSON objects whose keys equal the member names. The
 * overloads sit in the same global namespace as the beans, so nlohmann finds them by
 * argument-dependent lookup when a bean is assigned to a Json or read with get. Writer and reader
 * of a bean must agree on the keys: a key renamed on one side reads back as 0 or an empty string,
 * with no error.
 */
#include "quotes/data/HQPushBeansJson.h"

#include <string>

using Json = nlohmann::json;

// JSON holds the floats as doubles, so 10.6f is kept as about 10.6000004 and narrows back to the
// same float when read.
void to_json(Json& json, const HQ_push_trade_info& bean) {
  // Replaces whatever the target held, so no key of an earlier value survives.
  json = Json::object();
  json["stockCode"] = bean.stockCode;
  json["high"] = bean.high;
  json["low"] = bean.low;
  json["now"] = bean.now;
  json["buy"] = bean.buy;
  json["sell"] = bean.sell;
  json["buyPrice1"] = bean.buyPrice1;
  json["buyPrice2"] = bean.buyPrice2;
  json["buyPrice3"] = bean.buyPrice3;
  json["buyPrice4"] = bean.buyPrice4;
  json["buyPrice5"] = bean.buyPrice5;
  json["buyVol1"] = bean.buyVol1;
  json["buyVol2"] = bean.buyVol2;
  json["buyVol3"] = bean.buyVol3;
  json["buyVol4"] = bean.buyVol4;
  json["buyVol5"] = bean.buyVol5;
  json["sellPrice1"] = bean.sellPrice1;
  json["sellPrice2"] = bean.sellPrice2;
  json["sellPrice3"] = bean.sellPrice3;
  json["sellPrice4"] = bean.sellPrice4;
  json["sellPrice5"] = bean.sellPrice5;
  json["sellVol1"] = bean.sellVol1;
  json["sellVol2"] = bean.sellVol2;
  json["sellVol3"] = bean.sellVol3;
  json["sellVol4"] = bean.sellVol4;
  json["sellVol5"] = bean.sellVol5;
  json["volume"] = bean.volume;
  json["amount"] = bean.amount;
  json["theDeal"] = bean.theDeal;
  json["inside"] = bean.inside;
  json["outside"] = bean.outside;
  json["theChange"] = bean.theChange;
}

// Absent keys take the default passed to value, but a key that is present with an unfit type, such
// as a text or null for high, makes nlohmann throw a type_error and leaves the bean partly filled.
void from_json(const Json& json, HQ_push_trade_info& bean) {
  // The reset comes before the type check, so a reused bean loses its old quote even when the JSON
  // is an array or null.
  bean = HQ_push_trade_info{};
  // value throws on anything but an object; with this return a null gives an empty bean instead of
  // an error.
  if (!json.is_object()) return;
  bean.stockCode = json.value("stockCode", std::string());
  bean.high = json.value("high", float{});
  bean.low = json.value("low", float{});
  bean.now = json.value("now", float{});
  bean.buy = json.value("buy", float{});
  bean.sell = json.value("sell", float{});
  bean.buyPrice1 = json.value("buyPrice1", float{});
  bean.buyPrice2 = json.value("buyPrice2", float{});
  bean.buyPrice3 = json.value("buyPrice3", float{});
  bean.buyPrice4 = json.value("buyPrice4", float{});
  bean.buyPrice5 = json.value("buyPrice5", float{});
  bean.buyVol1 = json.value("buyVol1", float{});
  bean.buyVol2 = json.value("buyVol2", float{});
  bean.buyVol3 = json.value("buyVol3", float{});
  bean.buyVol4 = json.value("buyVol4", float{});
  bean.buyVol5 = json.value("buyVol5", float{});
  bean.sellPrice1 = json.value("sellPrice1", float{});
  bean.sellPrice2 = json.value("sellPrice2", float{});
  bean.sellPrice3 = json.value("sellPrice3", float{});
  bean.sellPrice4 = json.value("sellPrice4", float{});
  bean.sellPrice5 = json.value("sellPrice5", float{});
  bean.sellVol1 = json.value("sellVol1", float{});
  bean.sellVol2 = json.value("sellVol2", float{});
  bean.sellVol3 = json.value("sellVol3", float{});
  bean.sellVol4 = json.value("sellVol4", float{});
  bean.sellVol5 = json.value("sellVol5", float{});
  bean.volume = json.value("volume", float{});
  bean.amount = json.value("amount", float{});
  bean.theDeal = json.value("theDeal", float{});
  bean.inside = json.value("inside", float{});
  bean.outside = json.value("outside", float{});
  bean.theChange = json.value("theChange", float{});
}

// minute and BSflag go out as JSON integers, while the volume in theDeal stays a floating-point
// number.
void to_json(Json& json, const HQ_push_trade_his& bean) {
  json = Json::object();
  json["stockCode"] = bean.stockCode;
  json["minute"] = bean.minute;
  json["now"] = bean.now;
  json["theDeal"] = bean.theDeal;
  json["BSflag"] = bean.BSflag;
}

void from_json(const Json& json, HQ_push_trade_his& bean) {
  bean = HQ_push_trade_his{};
  if (!json.is_object()) return;
  bean.stockCode = json.value("stockCode", std::string());
  // A fractional number is cut to int32_t rather than refused: 931.9 reads as 931.
  bean.minute = json.value("minute", int32_t{});
  bean.now = json.value("now", float{});
  bean.theDeal = json.value("theDeal", float{});
  bean.BSflag = json.value("BSflag", int32_t{});
}

void to_json(Json& json, const HQ_push_stock_time& bean) {
  json = Json::object();
  json["stockCode"] = bean.stockCode;
  json["minute"] = bean.minute;
  json["now"] = bean.now;
  json["average"] = bean.average;
  json["theDeal"] = bean.theDeal;
  json["lead"] = bean.lead;
}

// Reset, type check, then fields, as in the other readers: an empty object gives a bean of zeros
// and an empty code.
void from_json(const Json& json, HQ_push_stock_time& bean) {
  bean = HQ_push_stock_time{};
  if (!json.is_object()) return;
  bean.stockCode = json.value("stockCode", std::string());
  bean.minute = json.value("minute", int32_t{});
  bean.now = json.value("now", float{});
  bean.average = json.value("average", float{});
  bean.theDeal = json.value("theDeal", float{});
  bean.lead = json.value("lead", float{});
}
