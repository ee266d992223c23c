#pragma once

#include <cstdint>
#include <memory>

#include "quotes/screens/PriceNormalCell.h"
#include "widgets/RKLayout.h"

// The new-share row of the new-share page and of the ranked new-share
// lists. A quote row (table type 1) shows in its change column the rise
// since issue; a calendar row (table type 0) shows the issue price and the
// subscription date.
class PriceNewShareCell : public PriceNormalCell {
 public:
  static constexpr int32_t kCalendarTable = 0;
  static constexpr int32_t kQuotesTable = 1;
  static constexpr const char* kNoDate = "--";

  using PriceNormalCell::PriceNormalCell;

  // The rise over the issue price in percent; 0 without an issue price (the
  // row shows "0.00%" and the sort never meets an infinity or a NaN).
  static float riseSinceIssue(float curPri, float issuePrice);

  // The base's name, code and price; for table type 1 the change column
  // shows the rise since issue.
  void setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType) override;
  // Lays out and fills a calendar row: the name over the code (table type
  // 0 only), the issue price, the subscription date. The row is built anew
  // on every call, replacing the one of the previous call.
  void drawNewShareDateStockCell(const HQNormalBean& bean, int32_t tableType);

 private:
  std::shared_ptr<RKLayout> dateRow_;
};
