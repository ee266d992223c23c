#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "info/InfoService.h"
#include "info/InfoServiceDelegate.h"
#include "info/screens/HQInfoDelegate.h"
#include "info/screens/InfoMainViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "quotes/data/IIMitem.h"
#include "quotes/screens/PriceBaseViewController.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceDetailChain.h"
#include "quotes/screens/PriceDetailView.h"
#include "quotes/screens/PriceFootBarsView.h"
#include "quotes/screens/PriceTimeAndKLineView.h"
#include "widgets/PullDelegate.h"

// The portrait screen of one security: a two-line title with back and
// refresh, a scrolling area with pull-down refresh holding the quote grid
// and the chart panel and, below them, the information panel (not for a
// Hong Kong stock), and the blue foot bar with the favourites button.
// While shown it keeps the refresh chain going (the quote, order book and
// time lines about every 5 s); a chart tap opens the landscape charts.
//
// The list screens make it with init() and push it.
class PriceDetailViewController : public PriceBaseViewController,
                                  public PriceDetailChainDelegate,
                                  public InfoServiceDelegate,
                                  public IIMitem,
                                  public PriceTimeAndKLineViewDelegate,
                                  public PullDelegate,
                                  public pf::ScrollViewDelegate,
                                  public PriceFootBarsView_Delegate,
                                  public HQInfoDelegate {
  struct Passkey {};

 public:
  static constexpr float kDetailHeight = 390;
  static constexpr float kContentHeight = 654;
  static constexpr float kFootHeight = 44;
  static constexpr const char* kBackImage = "back_vx.png";
  static constexpr const char* kRefreshImage = "but_refresh.png";
  // The code line while the quote fails, light on the blue bar.
  static constexpr const char* kErrorColor = PriceCellStyle::kFailureColor;

  // The bean holds at least code, market ("SH", "SZ", "HK"), name and type,
  // and the quote fields the grid shows until the first reply.
  static std::shared_ptr<PriceDetailViewController> init(std::shared_ptr<AppContextImpl> context,
                                                         std::shared_ptr<_HQ_stock_info> priceData);
  using PriceBaseViewController::init;
  explicit PriceDetailViewController(Passkey) {}

  // The information panel's titles for the security.
  static std::vector<std::string> infoTitles(bool isIndex);
  // 1 for the share types "0", "2", "9" and "18", else 0.
  static int32_t footNumFor(const std::string& type);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Loading.
  void loadAllData() { chain_->loadAllData(); }
  void reloadAllData() { loadAllData(); }
  void loadPersonStockData() { chain_->loadPersonStockData(); }
  void loadStallData() { chain_->loadStallData(); }
  void loadNextData() { chain_->loadNextData(); }
  void loadTimeLineData() { chain_->loadTimeLineData(); }
  void do3SecondRefresh() { chain_->do3SecondRefresh(); }
  void refreshPersonStocksData();
  void doRefresh();
  void doBack();

  // Chart panel.
  void doLDetail() override;
  void transmit_HMSeg_index(int32_t index) override { HMSeg_index_ = index; }
  // Foot bar.
  void addOptionalWithPriceData(std::shared_ptr<_HQ_stock_info> priceData, bool isAdd) override;
  void doJumpTradeViewController(const std::string& flag, const std::string& stockCode) override;
  // The trade page's script for buying ("0") or selling (anything else).
  static std::string tradeScript(const std::string& flag, const std::string& stockCode);
  // Information panel, scrolling area and pull-down.
  void returnInfoViewHeight(float height) override;
  // With the panel's tabs pinned under the navigation bar, the chosen page
  // opens from its top: the panel is scrolled back to where the tabs pin.
  void infoPageSwitched() override;
  void scrollViewDidScroll(pf::ScrollView& scrollView) override;
  void scrollViewLoadWithState(pf::ScrollView& scrollView, int state) override;
  void PullDownLoadEnd();
  void scrollToTop();
  // Opens the landscape charts for a device turned sideways.
  void deviceOrientationDidChange();

  // Pushed data.
  void subscribeResultReturnSuc(const std::string& result) override;
  void stockTimeInfoResultSuc(const HQ_push_stock_time& point) override { chain_->stockTimeInfoResultSuc(point); }
  void stockInfoResultSuc(const HQ_push_trade_info& quote) override { chain_->stockInfoResultSuc(quote); }

  // What the refresh chain delivers, passed on to the views.
  void priceDetailChainQuote(const std::shared_ptr<_HQ_stock_info>& quote) override;
  void priceDetailChainAverageOf30(const std::string& average) override;
  void timeAndKLineViewUpdateLastEndP(float lastEndPrice) override;
  void timeAndKLineViewOfTimeChartUpdateItems(const std::vector<TimeLineSimpleChartItem>& items) override;
  void timeAndKLineViewOfFiveDayChartUpdateItems(const std::vector<FiveTimeLineSimpleChartItem>& items) override;
  void timeAndKLineViewOfKChartUpdateItems(const std::vector<KLineSimpleItem>& items, const std::string& kind) override;
  void timeAndKLineViewOfKChartUpdateRightData(const std::vector<_HQ_stock_Ex_right>& events) override;
  void timeAndKLineViewOfFiveCountLoadTradeInfo(const _HQ_trade_info& tradeInfo) override;
  void receiveDetailList(const std::vector<_HQ_trade_his>& rows,
                         const std::shared_ptr<_HQ_stock_info>& priceInfo) override;
  void priceDetailChainQuoteReplyEnded() override;
  // The title's code line says why there is no quote, until one comes.
  void priceDetailChainFailed(const std::string& message) override;
  void priceDetailChainRecovered() override;

  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  const std::shared_ptr<PriceDetailChain>& chain() const { return chain_; }
  const std::shared_ptr<_HQDataService_>& priceService() const { return chain_->priceService(); }
  const std::shared_ptr<InfoService>& infoService() const { return infoService_; }
  bool isIndex() const { return isIndex_; }
  bool isBond() const { return isBond_; }
  int32_t footNum() const { return footNum_; }
  int32_t HMSeg_index() const { return HMSeg_index_; }
  const std::shared_ptr<PriceDetailView>& _PriceDetailView() const { return detailView_; }
  const std::shared_ptr<PriceFootBarsView>& footBarsView() const { return footView_; }
  const std::shared_ptr<pf::ScrollView>& scrollContentView() const { return scrollContentView_; }
  const std::shared_ptr<pf::View>& infoContentView() const { return infoContentView_; }
  const std::shared_ptr<InfoMainViewController>& infoMainCtl() const { return infoMainCtl_; }
  const std::shared_ptr<pf::Label>& stkNameLab() const { return stkNameLab_; }
  const std::shared_ptr<pf::Label>& stkCodeLab() const { return stkCodeLab_; }
  float infoMain_Height() const { return infoMain_Height_; }

 private:
  void addNavigationTitle();
  // The code line, with the failure after it when there is one.
  void showTitleLine(const std::string& error);
  // After a line's change: the bar sizes the title again, as wide as its
  // longer line within the room between its buttons, so that back and
  // refresh always take touches.
  void fitTitle();
  static constexpr float kTitleMinimumFontSize = 9;
  void addNavigationBar();
  void addInfoChildCtls();
  void addFootView();
  void pushLandscape(bool isLandscapeRight);
  // 7.0 and later lay the content under the navigation bar.
  static bool isSeven();
  float infoTop() const { return isSeven() ? infoMain_Height_ + 60 : infoMain_Height_ - 20; }

  std::shared_ptr<_HQ_stock_info> priceInfo_;
  std::shared_ptr<PriceDetailChain> chain_;
  std::shared_ptr<InfoService> infoService_;
  bool isIndex_ = false;
  bool isBond_ = false;
  int32_t footNum_ = 0;
  int32_t HMSeg_index_ = 0;
  float infoMain_Height_ = 0;
  std::shared_ptr<PriceDetailView> detailView_;
  std::shared_ptr<PriceFootBarsView> footView_;
  std::shared_ptr<pf::ScrollView> scrollContentView_;
  std::shared_ptr<pf::View> infoContentView_;
  std::shared_ptr<InfoMainViewController> infoMainCtl_;
  std::shared_ptr<pf::Label> stkNameLab_;
  std::shared_ptr<pf::Label> stkCodeLab_;
};
