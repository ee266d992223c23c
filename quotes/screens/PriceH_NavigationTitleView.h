#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"
#include "quotes/data/_HQ_stock_info.h"

// The title of the landscape charts: in one 44-point line the stock's name
// and code in white, then its price, change and change rate in a light red
// or green by the change rate ("--" without a price). While data fails, a
// second, smaller line under them says why, as the portrait title's code
// line does. Clear background; drawn anew with each quote.
class PriceH_NavigationTitleView : public pf::View {
 public:
  // The size of the failure line.
  static constexpr float kFailureFontSize = 12;

  struct Texts {
    std::string price, change, rate;
    pf::Color color;
  };

  static std::shared_ptr<PriceH_NavigationTitleView> initWithFrame(const pf::Rect& frame,
                                                                   std::shared_ptr<_HQ_stock_info> priceInfo);
  PriceH_NavigationTitleView(const pf::Rect& frame, std::shared_ptr<_HQ_stock_info> priceInfo);

  // A new quote (null is ignored), then a redraw.
  void updateH_NavgationData(std::shared_ptr<_HQ_stock_info> priceInfo);
  // The price, change and rate texts of a quote and their colour.
  static Texts textsFor(const _HQ_stock_info& stock);
  // What fails, or "" once nothing does.
  void setFailure(std::string failure);

  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  const std::string& failure() const { return failure_; }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

 private:
  std::shared_ptr<_HQ_stock_info> priceInfo_;
  std::string failure_;
};
