#pragma once

#include "quotes/screens/PriceNormalCell.h"

// An index row: name, level with two decimals, change percent.
class PriceExpondsCell : public PriceNormalCell {
 public:
  using PriceNormalCell::PriceNormalCell;

  void setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) override;

  // "+1.50%" in "#FF0000", "-0.30%" in "#2AA459", "0.00%" in black.
  static void showChangePer(pf::Label& label, float changePer);

 protected:
  // An index shows no code: its name alone stands on the numbers' line.
  bool hasCodeLine() const override { return false; }
};
