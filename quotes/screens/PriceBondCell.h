#pragma once

#include "quotes/screens/PriceNormalCell.h"

// A bond row: name, code, price, and the change percent, or for a
// repurchase row (table type 3) the daily rate, the price ÷ 365 with three
// decimals, signed by the change.
class PriceBondCell : public PriceNormalCell {
 public:
  static constexpr int32_t kRepoTable = 3;

  using PriceNormalCell::PriceNormalCell;

  void setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) override;
};
