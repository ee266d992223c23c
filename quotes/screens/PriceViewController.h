#pragma once

#include <memory>

#include "quotes/data/_HQDataService_.h"
#include "quotes/data/_HQDataService_delegate.h"
#include "quotes/data/_HQStockPoolDelegate.h"
#include "quotes/data/_HQStockPool_.h"
#include "quotes/screens/PriceBaseViewController.h"

// The quotes tab (module `price`): owns its quote request service and stock
// pool, both answering to it, and starts on its first page.
class PriceViewController : public PriceBaseViewController,
                            public _HQDataService_delegate,
                            public _HQStockPoolDelegate {
 public:
  static constexpr int kFirstPageTag = 1001;

  // Keeps the context and makes the service and the pool; call it once the
  // controller is owned by a shared pointer.
  void init(std::shared_ptr<AppContextImpl> context) override;

  const std::shared_ptr<_HQDataService_>& hqService() const { return hqService_; }
  const std::shared_ptr<_HQStockPool_>& pool() const { return pool_; }
  int currentPage() const { return currentPage_; }

 private:
  std::shared_ptr<_HQDataService_> hqService_;
  std::shared_ptr<_HQStockPool_> pool_;
  int currentPage_ = kFirstPageTag;
};
