#pragma once

#include <cstdint>
#include <memory>

class HQNormalBean;

// What a ranked list view asks of its screen; both operations optional.
class _PriceStockListRefreshData_Delegate {
 public:
  virtual ~_PriceStockListRefreshData_Delegate() = default;
  // Asks the list's kind again with this order, row count and page.
  virtual void againHttpRequestDataWithType(int32_t /*tableType*/, bool /*isDesc*/, int32_t /*rowsOfPage*/,
                                            int32_t /*curPage*/) {}
  // A row was chosen; the table type is the list kind.
  virtual void doStockDetail(const std::shared_ptr<HQNormalBean>& /*bean*/, int32_t /*tableType*/) {}
};
