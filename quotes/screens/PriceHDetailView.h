#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "quotes/screens/PriceHTimeAndKLineView.h"

// The content of the landscape stock detail: it makes the landscape chart
// panel over the whole turned screen and passes the screen's data on to it.
class PriceHDetailView : public pf::View {
 public:
  // Keeps the stock, the tab to show first and the index flag (also true
  // for the types "7" and "15"); builds nothing until loadChildView().
  PriceHDetailView(const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo, int32_t HMSeg_index, bool isIndex);

  // The panel as wide as the screen is tall.
  void loadChildView();

  void timeAndKLineViewUpdateLastEndP(float lastEndPrice);
  void timeAndKLineViewOfTimeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items,
                                              const std::string& kind);
  void timeAndKLineViewOfTimeChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& items,
                                              const std::string& kind);
  void timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items, const std::string& kind);
  void timeAndKLineViewOfKChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events);
  void updateH_NavgationData(const std::shared_ptr<_HQ_stock_info>& quote);
  // What fails, under the title's quote; "" once nothing does.
  void showFailure(const std::string& failure);
  void showActityView(bool show);

  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  bool isIndex() const { return isIndex_; }
  int32_t HMSeg_index() const { return HMSeg_index_; }
  const std::shared_ptr<PriceHTimeAndKLineView>& timeAndKLineView() const { return timeAndKLineView_; }
  std::shared_ptr<PriceHTimeAndKLineViewDelegate> HTimeAndKLineViewDelegate() const {
    return HTimeAndKLineViewDelegate_.lock();
  }
  void setHTimeAndKLineViewDelegate(std::weak_ptr<PriceHTimeAndKLineViewDelegate> delegate) {
    HTimeAndKLineViewDelegate_ = std::move(delegate);
  }

 private:
  std::shared_ptr<_HQ_stock_info> priceInfo_;
  bool isIndex_;
  int32_t HMSeg_index_;
  std::shared_ptr<PriceHTimeAndKLineView> timeAndKLineView_;
  std::weak_ptr<PriceHTimeAndKLineViewDelegate> HTimeAndKLineViewDelegate_;
};
