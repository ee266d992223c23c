#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "quotes/data/HQNormalBean.h"

// Whether the security has traded today: its quote has an open, a range, a
// volume or an amount, or a price away from the previous close (a list's
// quote carries no day figures). Before its first trade a quote carries the
// previous close as its price and zeros for all of these: those zeros are
// no values, shown as "--".
inline bool priceHasTraded(const HQNormalBean& quote) {
  // Away from the previous close: by its change, or by its rate where a
  // list's row carries only that.
  for (float away : {quote.change(), quote.changePer()}) {
    if (std::isfinite(away) && away != 0) return true;
  }
  for (float dayFigure : {quote.startPri(), quote.highPri(), quote.lowPri(), quote.totalCount(), quote.totalPri()}) {
    if (dayFigure > 0) return true;
  }
  return false;
}

// The quotes of a reply as the quote lists show and keep them: one that has
// not traded today has no change, change rate or turnover yet (its zeros
// are none, stored and shown as "--"); a flat stock that has traded keeps
// its 0.00. Decided here, on the reply's own quotes, which carry the day's
// figures that a cached row does not. Copies; the reply's beans are left
// alone.
template <class Bean>
std::vector<std::shared_ptr<Bean>> quotesWithChangesOfTradesOnly(const std::vector<std::shared_ptr<Bean>>& quotes) {
  std::vector<std::shared_ptr<Bean>> kept;
  kept.reserve(quotes.size());
  for (const auto& quote : quotes) {
    if (!quote || priceHasTraded(*quote)) {
      kept.push_back(quote);
      continue;
    }
    auto copy = std::make_shared<Bean>(*quote);
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    copy->setChange(kNone);
    copy->setChangePer(kNone);
    copy->setHuanshou(kNone);
    kept.push_back(std::move(copy));
  }
  return kept;
}
