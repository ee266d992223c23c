#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "quotes/data/_HQStockPool_.h"
#include "quotes/screens/PriceSearchDelegates.h"
#include "quotes/screens/PriceTouchTableView.h"

// The list of the stock search: the search history until the first search
// finds something, the matches from then on, under a header that says
// which it is ("查询记录", "暂无历史记录", "相关股票", "无相关股票") with a
// "清空" button while a history shows. Choosing a row records the stock in
// the history (user-defaults "searched_stock", a pretty-printed JSON
// object of code → name; a code keeps its first name) and asks the
// delegate for its detail.
class PriceSearchView : public pf::View,
                        public pf::TableViewDataSource,
                        public pf::TableViewDelegate,
                        public PriceTouchTableViewDelegate,
                        public PriceSearchTableViewCellDelegate {
 public:
  static constexpr const char* kHistoryKey = "searched_stock";
  static constexpr float kHeaderHeight = 40;

  static std::shared_ptr<PriceSearchView> initWithFrame(const pf::Rect& frame);
  explicit PriceSearchView(const pf::Rect& frame = {});

  // Reads the history into the list (once, when the screen's view is made).
  void priceSearchViewWillAppear();
  // Shows the matches; the list shows results from now on.
  void refreshData(std::vector<std::shared_ptr<_HQ_stock_base>> list);
  // Forgets the history and empties the list.
  void doClearHis();
  void doPackUpKeyBoard();

  // The history object as stored; an empty object when none is stored or
  // what is stored is no JSON object.
  static nlohmann::json readHistory();

  const std::shared_ptr<PriceTouchTableView>& table() const { return table_; }
  const std::vector<std::shared_ptr<_HQ_stock_base>>& dataList() const { return dataList_; }
  bool isSearch() const { return isSearch_; }
  std::shared_ptr<PriceSearchViewDelegate> searchViewDelegate() const { return searchViewDelegate_.lock(); }
  void setSearchViewDelegate(std::weak_ptr<PriceSearchViewDelegate> delegate) {
    searchViewDelegate_ = std::move(delegate);
  }
  // The header's label and button as last made (null before).
  const std::shared_ptr<pf::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<pf::Button>& clearButton() const { return clearButton_; }

  // Table.
  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForHeaderInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int section) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void scrollViewWillBeginDecelerating(pf::ScrollView& scrollView) override;
  void tableViewTouchesBegan(PriceTouchTableView& table, const pf::TouchSet& touches, const pf::Event& event) override;
  void priceSearchTableViewCellClickAdd(const std::shared_ptr<_HQ_stock_base>& stock) override;

 private:
  void initTable();

  std::shared_ptr<PriceTouchTableView> table_;
  std::vector<std::shared_ptr<_HQ_stock_base>> dataList_;
  bool isSearch_ = false;
  std::weak_ptr<PriceSearchViewDelegate> searchViewDelegate_;
  std::shared_ptr<_HQStockPool_> pool_;
  std::shared_ptr<pf::Label> stateLabel_;
  std::shared_ptr<pf::Button> clearButton_;
};
