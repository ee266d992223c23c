#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "quotes/data/HQNormalBean.h"
#include "quotes/screens/PriceSzShGridViewCell.h"

// Told when a sector of the grid is chosen.
class PriceLedPlateViewDelegate {
 public:
  virtual ~PriceLedPlateViewDelegate() = default;
  virtual void doJump(const std::shared_ptr<HQNormalBean>& /*record*/) {}
};

// The grid of leading sectors: a loading text with a spinner until the
// first sectors, then 105.4 × 99 items of a sector's name, change and
// leading stock, or a state text when there are none.
class PriceLedPlateView : public pf::View, public pf::CollectionViewDataSource, public pf::CollectionViewDelegate {
 public:
  static constexpr const char* kLoadingText = "   数据加载中...";
  static constexpr const char* kEmptyText = "暂无数据";
  static constexpr const char* kFailedText = "数据请求失败";
  static constexpr const char* kCellIdentifier = "PriceSzShGridViewCell";
  static constexpr pf::Size kItemSize{105.4f, 99};

  static std::shared_ptr<PriceLedPlateView> initWithFrame(const pf::Rect& frame,
                                                          std::weak_ptr<PriceLedPlateViewDelegate> delegate);
  explicit PriceLedPlateView(const pf::Rect& frame) : pf::View(frame) {}

  void loadChildView();
  // Shows a successful non-empty list of sector records; otherwise the
  // state text.
  void updateItems(std::vector<std::shared_ptr<HQNormalBean>> records, bool isSuc);
  // Makes the grid once, then reloads it.
  void initGridTable();

  // Fills a grid item from a sector record.
  static void fillItem(PriceSzShGridViewCell& cell, const HQNormalBean& record);

  const std::vector<std::shared_ptr<HQNormalBean>>& dataList() const { return dataList_; }
  const std::shared_ptr<pf::CollectionView>& gridTable() const { return gridTable_; }
  const std::shared_ptr<pf::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<pf::ActivityIndicatorView>& activityView() const { return activityView_; }

  // Grid.
  int numberOfItemsInSection(pf::CollectionView& view, int section) override;
  std::shared_ptr<pf::CollectionViewCell> cellForItemAtIndexPath(pf::CollectionView& view,
                                                                 pf::IndexPath indexPath) override;
  void didSelectItemAtIndexPath(pf::CollectionView& view, pf::IndexPath indexPath) override;

 private:
  std::vector<std::shared_ptr<HQNormalBean>> dataList_;
  std::shared_ptr<pf::CollectionView> gridTable_;
  std::shared_ptr<pf::Label> stateLabel_;
  std::shared_ptr<pf::ActivityIndicatorView> activityView_;
  std::weak_ptr<PriceLedPlateViewDelegate> ledPlateViewDelegate_;
};
