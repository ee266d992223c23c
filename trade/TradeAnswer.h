#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "trade/ServletEnvelope.h"
#include "trade/TradeDataTransfer.h"

// One servlet reply as a trade dispatcher reads it, with the detail shapes
// of its callbacks. Every shape is nothing on failure.
struct TradeAnswer {
  using Json = nlohmann::json;

  explicit TradeAnswer(const Json& reply) : envelope(ServletEnvelope::readText(reply)), reply(reply) {
    success = envelope.success;
    message = envelope.info;
  }

  ServletEnvelope envelope;
  const Json& reply;
  bool success = false;
  std::optional<std::string> message;
  TradeDataTransfer convert;

  // The converter's list of all rows (empty without rows).
  template <class Bean>
  std::optional<std::vector<Bean>> list(std::vector<Bean> (TradeDataTransfer::*operation)(const Json&) const) const {
    if (!success) return std::nullopt;
    return (convert.*operation)(envelope.rows);
  }
  // The converter's record of the first row; nothing without rows.
  template <class Bean>
  std::optional<Bean> first(Bean (TradeDataTransfer::*operation)(const Json&) const) const {
    if (!success || envelope.rows.empty()) return std::nullopt;
    return (convert.*operation)(envelope.rows[0]);
  }
  // The rows as they came, in a new list.
  Json rows() const { return success ? envelope.rows : Json(); }
  // The first row as it came; null without rows.
  Json firstRow() const { return success && !envelope.rows.empty() ? envelope.rows[0] : Json(); }
};
