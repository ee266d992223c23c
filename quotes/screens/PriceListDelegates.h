#pragma once

#include <cstdint>
#include <memory>

class HQNormalBean;

// The protocols between the quote list views and their screens. Every
// operation is optional: a receiver that does not answer one is not asked.

// Taps on the "more" area of a group bar.
class PriceTableBaseViewDelegate {
 public:
  virtual ~PriceTableBaseViewDelegate() = default;
  virtual void toMore(int32_t /*section*/) {}
};

// Answered by the screens that open a ranked list or a stock detail. It
// carries no request operation: the screens send their own quote requests
// and no list view asks them to.
class PriceTableListViewDelegate {
 public:
  virtual ~PriceTableListViewDelegate() = default;
  // Opens the ranked list of that kind.
  virtual void doStockList(int32_t /*kind*/) {}
  // Opens the stock detail of the row's bean; the table type is the
  // section in grouped tables, the list kind in a ranked list.
  virtual void doStockDetail(const std::shared_ptr<HQNormalBean>& /*bean*/, int32_t /*tableType*/) {}
};

// Paging requests of a list's pull widget, answered by the screens.
class PullUpDownDelegate {
 public:
  virtual ~PullUpDownDelegate() = default;
  virtual void pullDownRefreshIsDESCOrder(bool /*isDesc*/) {}
  // Asks again for the first page with `rows` rows.
  virtual void pullUpGetData(int32_t /*rows*/, bool /*isDesc*/) {}
  // The chosen row's record: a sector record or a member stock's bean.
  virtual void doJump(const std::shared_ptr<HQNormalBean>& /*record*/) {}
};
