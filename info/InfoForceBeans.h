#pragma once

#include <optional>
#include <string>

// The money-flow force of one stock by order size (extra-large, large,
// medium, small) and direction, each as an amount and as a percentage.
struct InfoForceBeans {
  std::optional<std::string> biggest_bill_buy;
  std::optional<std::string> big_bill_buy;
  std::optional<std::string> middle_bill_buy;
  std::optional<std::string> small_bill_buy;
  std::optional<std::string> biggest_bill_buy_per;
  std::optional<std::string> big_bill_buy_per;
  std::optional<std::string> middle_bill_buy_per;
  std::optional<std::string> small_bill_buy_per;
  std::optional<std::string> biggest_bill_sell;
  std::optional<std::string> big_bill_sell;
  std::optional<std::string> middle_bill_sell;
  std::optional<std::string> small_bill_sell;
  std::optional<std::string> biggest_bill_sell_per;
  std::optional<std::string> big_bill_sell_per;
  std::optional<std::string> middle_bill_sell_per;
  std::optional<std::string> small_bill_sell_per;

  bool operator==(const InfoForceBeans&) const = default;
};
