#include "quotes/screens/PriceBondCell.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"

void PriceBondCell::setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) {
  setDataToBondStockCell(bean, tableType);
  const float p = bean.changePer();
  const bool repo = tableType == kRepoTable;
  // A repo's value is a rate, never negative itself: the sign comes from
  // the change alone.
  const float value = repo ? bean.curPri() / 365 : p;
  std::string text = QuoteText::fixed(value, repo ? 3 : 2);
  if (QuoteText::has(value)) {
    text += "%";
    if (p > 0) text = "+" + text;
    if (p < 0 && repo) text = "-" + text;
  }
  changePer()->setText(text);
  changePer()->setTextColor(PriceCellStyle::riseFall(p));
}
