/*
 * Fills a bar from positional arguments and turns bars into JSON objects and back. Building goes
 * through the same assignment code as updating, so argument order is matched to fields in one
 * place. Writing and reading both walk one table of keys and member pointers, which keeps the two
 * directions in step; the date, being text, is handled beside it.
 */
#include "quotes/charts/KLineSimpleItem.h"

#include <utility>

KLineSimpleItem KLineSimpleItem::initWithD(std::string d, float startP, float endP, float highP, float lowP, float vol,
                                           float ma5, float ma10, float ma20, float ma30, float pri) {
  KLineSimpleItem item;
  item.updateWithD(std::move(d), startP, endP, highP, lowP, vol, ma5, ma10, ma20, ma30, pri);
  return item;
}

void KLineSimpleItem::updateWithD(std::string d, float startP, float endP, float highP, float lowP, float vol,
                                  float ma5, float ma10, float ma20, float ma30, float pri) {
  date = std::move(d);
  startPrice = startP;
  endPrice = endP;
  highPrice = highP;
  lowPrice = lowP;
  // From here on the parameters hide the fields of the same name: without this-> a line would
  // assign the parameter to itself and leave the field as it was.
  this->vol = vol;
  this->ma5 = ma5;
  this->ma10 = ma10;
  this->ma20 = ma20;
  this->ma30 = ma30;
  this->pri = pri;
}

namespace {

// The numeric fields with their archive keys.
constexpr std::pair<const char*, float KLineSimpleItem::*> kNumberFields[] = {
    {"startPrice", &KLineSimpleItem::startPrice},
    {"endPrice", &KLineSimpleItem::endPrice},
    {"highPrice", &KLineSimpleItem::highPrice},
    {"lowPrice", &KLineSimpleItem::lowPrice},
    {"vol", &KLineSimpleItem::vol},
    {"ma5", &KLineSimpleItem::ma5},
    {"ma10", &KLineSimpleItem::ma10},
    {"ma20", &KLineSimpleItem::ma20},
    {"ma30", &KLineSimpleItem::ma30},
    {"pri", &KLineSimpleItem::pri},
};

}  // namespace

void KLineSimpleItem::encodeWithCoder(nlohmann::json& coder) const {
  // A text key on an array, number or string would throw, so such a value is replaced; an object
  // keeps its other keys.
  if (!coder.is_object()) coder = nlohmann::json::object();
  coder["date"] = date;
  // A float widens to a double exactly, so decoding gives back the same bits.
  for (const auto& [key, field] : kNumberFields) coder[key] = static_cast<double>(this->*field);
}

KLineSimpleItem KLineSimpleItem::initWithCoder(const nlohmann::json& coder) {
  KLineSimpleItem item;
  if (!coder.is_object()) return item;
  if (auto it = coder.find("date"); it != coder.end() && it->is_string()) item.date = it->get<std::string>();
  for (const auto& [key, field] : kNumberFields) {
    // Whole numbers pass is_number too, so 300 reads as 300.0f; a skipped key leaves the field's
    // default 0.
    if (auto it = coder.find(key); it != coder.end() && it->is_number()) {
      item.*field = static_cast<float>(it->get<double>());
    }
  }
  return item;
}
