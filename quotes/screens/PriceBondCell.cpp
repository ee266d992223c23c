#include "quotes/screens/PriceBondCell.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"

void PriceBondCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) {
  setDataToBondStockCell(bean, tableType);
  const float p = bean.changePer();
  const bool repo = tableType == kRepoTable;
  // A repo's value is a rate, never negative itself: the sign comes from
  // the change alone.
  const std::string value = repo ? StringHelper::format3DigitFloat(bean.curPri() / 365) : StringHelper::formatFloat(p);
  std::string text = value + "%";
  if (p > 0) text = "+" + text;
  if (p < 0 && repo) text = "-" + text;
  changePer()->setText(text);
  changePer()->setTextColor(PriceCellStyle::riseFall(p));
}
