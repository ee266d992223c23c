#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "quotes/data/_HQ_stock_info.h"

// What the foot bar asks of the stock-detail screen.
class PriceFootBarsView_Delegate {
 public:
  virtual ~PriceFootBarsView_Delegate() = default;
  // Store the stock as a favourite (`isAdd`) or remove it, at once.
  virtual void addOptionalWithPriceData(std::shared_ptr<_HQ_stock_info> /*priceInfo*/, bool /*isAdd*/) {}
  // Open the trade screen: "0" buy, "1" sell, with the stock's code.
  virtual void doJumpTradeViewController(const std::string& /*direction*/, const std::string& /*stkCode*/) {}
};

// The blue bar at the bottom of the stock detail. Only the favourites
// button is shown, placed by the layout mode; buy, sell, subscribe and
// booking buttons get their frames (buttons()) but stay off the bar.
//
// The favourites state is what the favourites store holds for the stock's
// market and code: read when the bar is built and again after each tap has
// asked the delegate to store the change, so the button never shows a
// state that was not stored.
class PriceFootBarsView : public pf::View {
 public:
  enum Tag { kBuy = 0, kSell = 1, kFavourite = 2, kSubscribe = 3, kBooking = 4 };

  // `footNum`: 0 the favourites button centred; 1 the same with buy and
  // sell framed; 2 subscribe, booking and the favourites button framed in a
  // row; any other mode places nothing.
  static std::shared_ptr<PriceFootBarsView> initWithFrame(const pf::Rect& frame, int32_t footNum,
                                                          std::shared_ptr<_HQ_stock_info> priceInfo,
                                                          std::weak_ptr<PriceFootBarsView_Delegate> delegate);
  PriceFootBarsView(const pf::Rect& frame, int32_t footNum, std::shared_ptr<_HQ_stock_info> priceInfo,
                    std::weak_ptr<PriceFootBarsView_Delegate> delegate);

  // True when the favourites store holds the stock (by market and code).
  static bool isStoredFavourite(const _HQ_stock_info& stock);

  void selectedButAction(pf::Button& button);
  void BusinessAction(const std::string& direction);
  void SubscribeAction(const std::string& text);
  void BookingAction(const std::string& text);
  // The favourites toggle.
  void sharePlugin();

  // Properties.
  bool isAdd() const { return isAdd_; }
  int32_t index() const { return index_; }
  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  const std::string& btnTitle() const { return btnTitle_; }
  const std::shared_ptr<pf::Button>& addSelfSelected() const { return addSelfSelected_; }
  // Every button made, by tag.
  const std::vector<std::shared_ptr<pf::Button>>& buttons() const { return buttons_; }
  const pf::ImagePtr& addImage() const { return addImage_; }
  const pf::ImagePtr& deleteImage() const { return deleteImage_; }
  std::shared_ptr<PriceFootBarsView_Delegate> footDelegate() const { return footDelegate_.lock(); }
  void setFootDelegate(std::weak_ptr<PriceFootBarsView_Delegate> d) { footDelegate_ = std::move(d); }

 private:
  void addToolBar();
  void showFavourite(bool isAdd);

  pf::ImagePtr addImage_;
  pf::ImagePtr deleteImage_;
  bool isAdd_ = false;
  int32_t index_;
  std::shared_ptr<_HQ_stock_info> priceInfo_;
  std::string btnTitle_;
  std::shared_ptr<pf::Button> addSelfSelected_;
  std::vector<std::shared_ptr<pf::Button>> buttons_;
  std::weak_ptr<PriceFootBarsView_Delegate> footDelegate_;
};
