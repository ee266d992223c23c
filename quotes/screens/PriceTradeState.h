#pragma once

#include <cmath>

#include "quotes/data/HQNormalBean.h"

// Whether the security has traded today: its quote has an open, a range, a
// volume or an amount, or a price away from the previous close (a list's
// quote carries no day figures). Before its first trade a quote carries the
// previous close as its price and zeros for all of these: those zeros are
// no values, shown as "--".
inline bool priceHasTraded(const HQNormalBean& quote) {
  if (std::isfinite(quote.change()) && quote.change() != 0) return true;
  for (float dayFigure : {quote.startPri(), quote.highPri(), quote.lowPri(), quote.totalCount(), quote.totalPri()}) {
    if (dayFigure > 0) return true;
  }
  return false;
}
