#pragma once

// Bars for the K-line chart's tests: small series whose values tell where
// each bar ended up.

#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "quotes/charts/KLineSimpleItem.h"

namespace kline_test {

// Day i of the series as "yyyymmdd" (months of 28 days keep it simple and
// valid): 0 -> "20240101".
inline std::string dateOf(int i) { return pf::format("%04d%02d%02d", 2024 + i / 336, 1 + (i / 28) % 12, 1 + i % 28); }

// Bar i of a gently waving series: open and close about 10 + i / 100, high
// and low half a unit around them, volume 1000 + 10 i, averages inside the
// price range.
inline KLineSimpleItem bar(int i) {
  const float base = 10.0f + static_cast<float>(i % 50) / 10.0f;
  const bool rising = i % 3 != 0;
  const float open = rising ? base : base + 0.3f;
  const float close = rising ? base + 0.3f : base;
  return KLineSimpleItem::initWithD(dateOf(i), open, close, base + 0.5f, base - 0.5f, 1000.0f + 10.0f * i, base + 0.1f,
                                    base + 0.15f, base + 0.2f, base + 0.25f, 20000.0f + i);
}

inline std::vector<KLineSimpleItem> bars(int count) {
  std::vector<KLineSimpleItem> out;
  for (int i = 0; i < count; ++i) out.push_back(bar(i));
  return out;
}

}  // namespace kline_test
