#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceChooseDelegates.h"
#include "quotes/screens/PriceTableBaseView.h"
#include "widgets/RKLayout.h"

// The favourites list: a column bar ("证券名称", "当前价  ", "涨跌幅  ")
// whose last two titles sort the rows (down, up, store order again), the
// rows, and an empty state "暂无股票 点击添加" whose button opens the
// search. The third column shows the change percent, the change or the
// total market value, switched by a tap on any row's third column.
class PriceChooseView : public PriceTableBaseView, public PriceChooseTableCellDelegate {
 public:
  using Beans = std::vector<std::shared_ptr<_HQ_stock_info>>;
  static constexpr float kTopBarHeight = 38;
  static constexpr int kNameTag = 101;
  static constexpr int kPriceTag = 102;
  static constexpr int kChangeTag = 104;
  static constexpr const char* kChangePercentTitle = "涨跌幅  ";

  static std::shared_ptr<PriceChooseView> initWithFrame(const pf::Rect& frame);
  explicit PriceChooseView(const pf::Rect& frame = {});

  // The list in front, sorted as the person chose and with the third column
  // they chose; or the empty state.
  void updatePriceChooseView(const Beans& list);
  void initTable();
  void drawTopBar();
  void drawLayerView();
  void doAdd();
  // Unsorted, no arrows, the third column on change percent (its title too,
  // so the bar agrees with the rows).
  void clearViewState();
  void updateOrder(pf::Button& button);
  void doChangeTableCellType() override;

  // Section 0's rows as shown.
  Beans shownRows() const;

  int32_t cellChangeType() const { return cellChangeType_; }
  const std::shared_ptr<RKLayout>& headView() const { return headView_; }
  const std::shared_ptr<pf::Button>& changePercBut() const { return changePercBut_; }
  const std::shared_ptr<pf::View>& layerView() const { return layerView_; }
  const std::shared_ptr<pf::Button>& addBut() const { return addBut_; }
  std::shared_ptr<PriceChooseViewDelegate> chooseViewDelegate() const { return chooseViewDelegate_.lock(); }
  void setChooseViewDelegate(std::weak_ptr<PriceChooseViewDelegate> delegate) {
    chooseViewDelegate_ = std::move(delegate);
  }

  // Table.
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForHeaderInSection(pf::TableView& /*table*/, int /*section*/) override { return 0; }
  std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& /*table*/, int /*section*/) override {
    return nullptr;
  }
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;

 protected:
  // The column bar moves with the table.
  void moveUnderRefreshNotice(float by) override;

 private:
  static PriceSectionRows rowsOf(const Beans& list);
  // The rows in the order of the sort in force.
  Beans sorted(Beans rows) const;

  int32_t cellChangeType_ = 0;
  // The header button last sorted by (0 while unsorted).
  int sortTag_ = 0;
  std::shared_ptr<RKLayout> headView_;
  std::shared_ptr<pf::Button> changePercBut_;
  std::shared_ptr<pf::View> layerView_;
  std::shared_ptr<pf::Button> addBut_;
  Beans cachList_;
  std::weak_ptr<PriceChooseViewDelegate> chooseViewDelegate_;
};
