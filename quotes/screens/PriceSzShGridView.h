#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "quotes/data/HQNormalBean.h"
#include "quotes/screens/PriceSzShGridViewCell.h"

// Told when an index of the grid is chosen.
class PriceSzShGridViewDelegate {
 public:
  virtual ~PriceSzShGridViewDelegate() = default;
  virtual void doPriceDetail(const std::shared_ptr<HQNormalBean>& bean) = 0;
};

// The grid of the three main indexes at the top of the Shanghai/Shenzhen
// page: a loading text with a spinner until the first list, then one item
// per index, or a state text when there is none.
class PriceSzShGridView : public pf::View, public pf::CollectionViewDataSource, public pf::CollectionViewDelegate {
 public:
  static constexpr const char* kLoadingText = "   数据加载中...";
  static constexpr const char* kEmptyText = "暂无数据";
  static constexpr const char* kFailedText = "数据请求失败";
  static constexpr const char* kCellIdentifier = "PriceSzShGridViewCell";

  static std::shared_ptr<PriceSzShGridView> initWithFrame(const pf::Rect& frame, int32_t rowNum,
                                                          std::weak_ptr<PriceSzShGridViewDelegate> delegate);
  explicit PriceSzShGridView(const pf::Rect& frame) : pf::View(frame) {}

  void loadChildView();
  // Shows a successful non-empty list; otherwise the state text. Items
  // already shown stay in front of it.
  void updateItems(std::vector<std::shared_ptr<HQNormalBean>> items, bool isSuc);
  void initGridTable();

  const std::vector<std::shared_ptr<HQNormalBean>>& dataList() const { return dataList_; }
  const std::shared_ptr<pf::CollectionView>& gridTable() const { return gridTable_; }
  const std::shared_ptr<pf::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<pf::ActivityIndicatorView>& indicator() const { return indicator_; }
  int32_t rowNum() const { return rowNum_; }

  // Grid.
  int numberOfItemsInSection(pf::CollectionView& view, int section) override;
  std::shared_ptr<pf::CollectionViewCell> cellForItemAtIndexPath(pf::CollectionView& view,
                                                                 pf::IndexPath indexPath) override;
  void didSelectItemAtIndexPath(pf::CollectionView& view, pf::IndexPath indexPath) override;

  // Fills an index item: a name of two characters (three for the third
  // item), the level, and the change with its percentage, on red, green or
  // dark grey.
  static void fillItem(PriceSzShGridViewCell& cell, const HQNormalBean& bean, int row);

 private:
  std::vector<std::shared_ptr<HQNormalBean>> dataList_;
  std::shared_ptr<pf::CollectionView> gridTable_;
  int32_t rowNum_ = 3;
  std::weak_ptr<PriceSzShGridViewDelegate> delegate_;
  std::shared_ptr<pf::Label> stateLabel_;
  std::shared_ptr<pf::ActivityIndicatorView> indicator_;
};
