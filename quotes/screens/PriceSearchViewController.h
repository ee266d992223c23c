#pragma once

#include <memory>

#include "quotes/data/_HQStockPool_.h"
#include "quotes/screens/GATextField.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceSearchDelegates.h"
#include "quotes/screens/PriceSearchView.h"

// The stock search: a stock-code field with its keypad in the navigation
// bar and "取消" to go back; every change of the text searches the stock
// pool by code, pinyin initials or name (at most 6 characters), and the
// list shows the history first, the matches after the first search that
// finds something. A chosen row opens the stock detail.
class PriceSearchViewController : public PriceBaseViewController,
                                  public PriceSearchViewDelegate,
                                  public PriceSearchLabelDelegate,
                                  public GATextFieldDelegate {
 public:
  static constexpr size_t kMaxSearchLength = 6;

  // Keeps the context, makes the pool and the navigation bar; call it once
  // the controller is owned by a shared pointer.
  void init(std::shared_ptr<AppContextImpl> context) override;

  void addNavigationBar();
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void doBack();
  void doSearch(GATextField& field);

  // GATextFieldDelegate: both search.
  void textFieldReturn(GATextField& field) override { doSearch(field); }
  void textFieldConfirm(GATextField& field) override { doSearch(field); }
  // PriceSearchViewDelegate.
  void doPriceDetail(const std::shared_ptr<_HQ_stock_info>& stock) override;
  void packUpkeyboard() override;
  void priceSearchTableViewCellClickAdd(const std::shared_ptr<_HQ_stock_base>& /*stock*/) override {}
  // PriceSearchLabelDelegate: nothing to do on this screen.
  void doPriceSearchLabel() override {}

  const std::shared_ptr<GATextField>& searchTextField() const { return searchTextField_; }
  const std::shared_ptr<_HQStockPool_>& pool() const { return pool_; }
  const std::shared_ptr<PriceSearchView>& priceSearchView() const { return priceSearchView_; }

 private:
  std::shared_ptr<GATextField> searchTextField_;
  std::shared_ptr<_HQStockPool_> pool_;
  std::shared_ptr<PriceSearchView> priceSearchView_;
};
