#pragma once

#include <memory>
#include <string>

#include "quotes/data/_HQ_stock_info.h"

// The protocols of the favourites page, its list and its rows.

// What the list asks of the page: the search (from the empty state) and
// the detail of a chosen row.
class PriceChooseViewDelegate {
 public:
  virtual ~PriceChooseViewDelegate() = default;
  virtual void doPriceSearch() = 0;
  virtual void doPriceDetail(const std::shared_ptr<_HQ_stock_info>& bean) = 0;
};

// A row's third column was tapped. Only doChangeTableCellType is sent.
class PriceChooseTableCellDelegate {
 public:
  virtual ~PriceChooseTableCellDelegate() = default;
  virtual void doChangeTableCellType() {}
  virtual void PriceChooseDelegateStkCode(const std::string& /*code*/, const std::string& /*market*/) {}
  virtual void PriceChooseChange() {}
};

// The quotes tab, asked for its edit item while the page lists favourites.
class PriceChooseViewController_Delegate {
 public:
  virtual ~PriceChooseViewController_Delegate() = default;
  virtual void changeNavigationBar() = 0;
};
