#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The reply envelope of the firm's servlets: {"error_no", "error_info",
// "results"}. Readers judge success in one of two ways, so each has its own
// reading. A reply that is not a JSON object (none came, the body was not
// JSON) reads as a failure without message and without rows.
struct ServletEnvelope {
  bool success = false;
  // "error_info" as text; nothing when the member is missing or null.
  std::optional<std::string> info;
  // The trade readers' rows: "results" when it is a list, else an empty list.
  nlohmann::json rows = nlohmann::json::array();
  // "results" as it came (null when missing), for readers that convert it
  // whatever its shape.
  nlohmann::json results;
  // False when there was no envelope at all.
  bool delivered = false;

  // Trade, fund, Hong Kong connect and information readers: success is
  // "error_no" equal to the text "0"; the number 0, "00" or a missing member
  // are failures.
  static ServletEnvelope readText(const nlohmann::json& reply);
  // Video-witness queue reader: success is "error_no" read as an integer
  // equal to 0; a missing member or a text that does not read as a number
  // counts as 0.
  static ServletEnvelope readInteger(const nlohmann::json& reply);

  // The quote envelope {"errorNo", "errorInfo", "results"} that the quote
  // servlet answers with: "errorNo" read as an integer (0 when missing) and
  // "errorInfo" as text.
  static int64_t quoteErrorNo(const nlohmann::json& reply);
  static std::optional<std::string> quoteErrorInfo(const nlohmann::json& reply);
};
