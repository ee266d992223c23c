#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "quotes/data/IIMitem.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceDetailChain.h"
#include "quotes/screens/PriceHDetailView.h"

// The landscape charts of one security, pushed by the portrait stock
// detail. The application runs upright, so the screen hides the bars and
// shows its content turned a quarter turn. While shown it asks for the
// quote about every 3 s, each quote bringing the time lines with it.
class PriceHDetailViewController : public PriceBaseViewController,
                                   public PriceDetailChainDelegate,
                                   public IIMitem,
                                   public PriceHTimeAndKLineViewDelegate {
  struct Passkey {};

 public:
  static std::shared_ptr<PriceHDetailViewController> init(std::shared_ptr<AppContextImpl> context,
                                                          std::shared_ptr<_HQ_stock_info> priceData,
                                                          bool isLandscapeRight, int32_t HMSeg_index, bool isIndex);
  using PriceBaseViewController::init;
  explicit PriceHDetailViewController(Passkey) {}

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void loadPersonStockData() { chain_->loadPersonStockData(); }
  void loadTimelineData() { chain_->loadTimeLineData(); }
  void loadKlineData() { chain_->loadNextData(); }
  void loadAllData() { chain_->loadAllData(); }
  void do3SecondRefresh() { chain_->do3SecondRefresh(); }

  // From the panel's title bar.
  void doBack() override;
  void doH_refresh() override;
  // Leaves the screen when the device stands upright again.
  void deviceOrientationDidChange();

  // Pushed data.
  void subscribeResultReturnSuc(const std::string& result) override;
  void stockTimeInfoResultSuc(const HQ_push_stock_time& point) override { chain_->stockTimeInfoResultSuc(point); }
  void stockInfoResultSuc(const HQ_push_trade_info& quote) override { chain_->stockInfoResultSuc(quote); }

  // What the refresh chain delivers, passed on to the panel.
  void priceDetailChainQuote(const std::shared_ptr<_HQ_stock_info>& quote) override;
  void timeAndKLineViewUpdateLastEndP(float lastEndPrice) override;
  void timeAndKLineViewOfTimeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items) override;
  void timeAndKLineViewOfFiveDayChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& items) override;
  void timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items, const std::string& kind) override;
  void timeAndKLineViewOfKChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events) override;
  void priceDetailChainQuoteReplyEnded() override;
  // The title says why the quote or a time line is missing, until it comes.
  void priceDetailChainFailed(const std::string& message) override;
  void priceDetailChainRecovered() override;

  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  const std::shared_ptr<PriceDetailChain>& chain() const { return chain_; }
  const std::shared_ptr<_HQDataService_>& priceService() const { return chain_->priceService(); }
  bool isRight() const { return isRight_; }
  bool isIndex() const { return isIndex_; }
  int32_t HMSeg_index() const { return HMSeg_index_; }
  const std::shared_ptr<PriceHDetailView>& HDetailView() const { return HDetailView_; }
  const pf::Rect& navBarFram() const { return navBarFram_; }

 private:
  std::shared_ptr<_HQ_stock_info> priceInfo_;
  std::shared_ptr<PriceDetailChain> chain_;
  bool isRight_ = false;
  bool isIndex_ = false;
  int32_t HMSeg_index_ = 0;
  std::shared_ptr<PriceHDetailView> HDetailView_;
  pf::Rect navBarFram_;
  // The drawer's gesture masks while the screen is shown, given back after.
  uint32_t drawerOpenMask_ = 0;
  uint32_t drawerCloseMask_ = 0;
  bool drawerMasksSaved_ = false;
};
