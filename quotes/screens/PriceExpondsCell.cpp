#include "quotes/screens/PriceExpondsCell.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"

void PriceExpondsCell::showChangePer(pf::Label& label, float changePer) {
  std::string text = changePer > 0 ? "+" : "";
  text += StringHelper::formatFloat(changePer);
  text += "%";
  label.setTextColor(PriceCellStyle::riseFall(changePer));
  label.setText(text);
}

void PriceExpondsCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t /*tableType*/) {
  setDataToExpondsCell(bean);
  showChangePer(*changePer(), bean.changePer());
}
