/*
 * Fills the row as a Hong Kong stock, then has PriceExpondsCell set the change label last.
 */
#include "quotes/screens/PriceHKCell.h"

#include "quotes/screens/PriceExpondsCell.h"

void PriceHKCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t /*tableType*/) {
  setDataToHKStockCell(bean);
  PriceExpondsCell::showChangePer(*changePer(), bean.changePer());
}
