/*
 * Archives both login records through two shared templates that work from Bean::fields(), so a
 * newly listed field needs no change here.
 */
#include "trade/TradeLoginBeans.h"

namespace {

template <class Bean>
void encode(const Bean& bean, nlohmann::json& coder) {
  // An object passed in keeps its other keys; anything else, such as null, is replaced.
  if (!coder.is_object()) coder = nlohmann::json::object();
  for (const auto& field : Bean::fields()) coder[field.name] = bean.*field.member;
}

template <class Bean>
std::optional<Bean> decode(const nlohmann::json& coder) {
  // An empty object still gives a record, with empty fields.
  if (!coder.is_object()) return std::nullopt;
  Bean bean;
  fillBean(bean, coder);
  return bean;
}

}  // namespace

void TradeLoginResults::encodeWithCoder(nlohmann::json& coder) const { encode(*this, coder); }

std::optional<TradeLoginResults> TradeLoginResults::initWithCoder(const nlohmann::json& coder) {
  return decode<TradeLoginResults>(coder);
}

void PlatLoginResults::encodeWithCoder(nlohmann::json& coder) const { encode(*this, coder); }

std::optional<PlatLoginResults> PlatLoginResults::initWithCoder(const nlohmann::json& coder) {
  return decode<PlatLoginResults>(coder);
}
