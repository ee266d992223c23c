#pragma once

#include <nlohmann/json.hpp>

#include "quotes/data/HQPushBeans.h"

// The push beans as notification user info (JSON objects keyed by field
// name). Reading takes absent fields as 0 or "".
void to_json(nlohmann::json& json, const HQ_push_trade_info& bean);
void from_json(const nlohmann::json& json, HQ_push_trade_info& bean);
void to_json(nlohmann::json& json, const HQ_push_trade_his& bean);
void from_json(const nlohmann::json& json, HQ_push_trade_his& bean);
void to_json(nlohmann::json& json, const HQ_push_stock_time& bean);
void from_json(const nlohmann::json& json, HQ_push_stock_time& bean);
