#pragma once

#include <memory>
#include <vector>

#include "quotes/screens/PriceExpondsView.h"

// The index table of the Hong Kong page: rows with three decimals and a
// plain "暂无数据" row before the first list.
class PriceHKView : public PriceExpondsView {
 public:
  static constexpr const char* kEmptyText = "暂无数据";

  using PriceExpondsView::PriceExpondsView;

  // The list under the key "HK", which counts as section 0.
  void reloadHKDataList(const std::vector<std::shared_ptr<HQNormalBean>>& beans);

 protected:
  std::shared_ptr<PriceNormalCell> makeRowCell() override;
  std::shared_ptr<pf::TableViewCell> makePlaceholderCell(float width) override;
  // The plain row says "暂无数据" whatever the load did.
  void showPlaceholderState(pf::TableViewCell& /*cell*/) const override {}
};
