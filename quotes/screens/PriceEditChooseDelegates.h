#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quotes/data/_HQ_stock_info.h"

// The protocols of the favourites editor.

// Told the favourites in their new order when the editor commits.
class PriceEditChooseViewControllerDelegate {
 public:
  virtual ~PriceEditChooseViewControllerDelegate() = default;
  virtual void reloadPriceEditChooseViewControllerDataList(
      const std::vector<std::shared_ptr<_HQ_stock_info>>& list) = 0;
};

// A row's tick box was turned: the row and whether it is ticked now.
class PriceEditChooseTableViewCellDelegate {
 public:
  virtual ~PriceEditChooseTableViewCellDelegate() = default;
  virtual void doPriceEditChooseTableViewCellDel(int32_t row, bool isSeleted) = 0;
};
