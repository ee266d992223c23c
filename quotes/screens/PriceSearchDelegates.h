#pragma once

#include <memory>

#include "quotes/data/HQPoolBeans.h"
#include "quotes/data/_HQ_stock_info.h"

// The protocols between the stock search screen, its list and its rows,
// and the search bar view. Optional operations have empty defaults.

// A row's add button toggled the stock's favourite state.
class PriceSearchTableViewCellDelegate {
 public:
  virtual ~PriceSearchTableViewCellDelegate() = default;
  virtual void priceSearchTableViewCellClickAdd(const std::shared_ptr<_HQ_stock_base>& /*stock*/) {}
};

// What the list asks of its screen: the detail of a chosen stock, and to
// close the keypad when the list is touched.
class PriceSearchViewDelegate : public PriceSearchTableViewCellDelegate {
 public:
  virtual void doPriceDetail(const std::shared_ptr<_HQ_stock_info>& stock) = 0;
  virtual void packUpkeyboard() = 0;
};

// The search icon of the search bar view was tapped.
class PriceSearchLabelDelegate {
 public:
  virtual ~PriceSearchLabelDelegate() = default;
  virtual void doPriceSearchLabel() = 0;
};
