#pragma once

#include "quotes/screens/PriceNormalCell.h"

// The quote row of the Shanghai/Shenzhen rankings: the change column shows
// the change, the turnover (table type 3) or a money flow (types 5, 6).
class PriceSzShCell : public PriceNormalCell {
 public:
  static constexpr int32_t kTurnoverTable = 3;
  static constexpr int32_t kInflowTable = 5;
  static constexpr int32_t kOutflowTable = 6;

  using PriceNormalCell::PriceNormalCell;

  void setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) override;
  // The same row as drawAllStockCell.
  void drawFlowsCell() { drawAllStockCell(); }
  // Price coloured by `changerPer`, two decimals; the change column shows
  // the flow for table types 5 and 6 and is left alone otherwise.
  void setDataToFlowsCell(const HQNormalBean& bean, int32_t tableType);
};
