/*
 * Fills an index row through setDataToExpondsCell and then sets the change label, whose colour and
 * signed text both come from the same changePer value.
 */
#include "quotes/screens/PriceExpondsCell.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"

void PriceExpondsCell::showChangePer(pf::Label& label, float changePer) {
  label.setTextColor(PriceCellStyle::riseFall(changePer));
  label.setText(QuoteText::signedPercent(changePer));
}

void PriceExpondsCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t /*tableType*/) {
  setDataToExpondsCell(bean);
  showChangePer(*changePer(), bean.changePer());
}
