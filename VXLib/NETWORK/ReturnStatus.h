#pragma once

#include <nlohmann/json.hpp>
#include <string>

// A reply status of three texts: function id, response code and message.
struct ReturnStatus {
  std::string funcId;
  std::string respCode;
  std::string message;

  // Entries 0, 1 and 2 of a list of texts; a shorter list or entries that
  // are not texts leave the fields empty.
  static ReturnStatus dataFromArr(const nlohmann::json& entries) {
    ReturnStatus status;
    auto text = [&](size_t i) {
      return entries.is_array() && i < entries.size() && entries[i].is_string() ? entries[i].get<std::string>()
                                                                                : std::string();
    };
    status.funcId = text(0);
    status.respCode = text(1);
    status.message = text(2);
    return status;
  }
  bool isLogin() const { return funcId == "20001"; }
  bool isFail() const { return respCode == "0"; }
};
