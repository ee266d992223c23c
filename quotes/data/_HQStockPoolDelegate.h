#pragma once

// What a stock pool tells its owner after a refresh. Both operations are
// optional (the empty default body is "not answered") and arrive on the
// main thread, once the pool's shared arrays show the outcome.
class _HQStockPoolDelegate {
 public:
  virtual ~_HQStockPoolDelegate() = default;

  // A stock-table reply has been handled, whether it brought a new table or
  // failed.
  virtual void HQStockPoolDoneUpdate() {}
  // A sector reply has been handled, whether it was stored or failed.
  virtual void HQStockPoolBKBaseDoneUpdate() {}
};
