#pragma once

#include "quotes/screens/PriceNormalCell.h"

// A row of the Hong Kong pages: name, code, price with three decimals,
// change percent.
class PriceHKCell : public PriceNormalCell {
 public:
  using PriceNormalCell::PriceNormalCell;

  void setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) override;
};
