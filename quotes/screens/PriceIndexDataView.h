#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "quotes/data/_HQ_stock_info.h"

// The quote grid at the top of the stock detail: the current price with
// its change and change rate in the upper left, open, previous close,
// volume and amplitude in the upper right, and below a grid of label and
// value cells, three to a row: twelve for stocks, indexes and bonds, nine
// for a Hong Kong stock. Every text is rebuilt from the bean and the 30-day
// average at each drawing, so new data only needs a redraw.
class PriceIndexDataView : public pf::View {
 public:
  struct Cell {
    std::string label;
    std::string value;
    pf::Color valueColor;
  };

  // `isIndex` is also set for a bond.
  static std::shared_ptr<PriceIndexDataView> initWithFrame(const pf::Rect& frame, bool isIndex, bool isBond,
                                                           std::shared_ptr<_HQ_stock_info> priceInfo, bool isHKStock);
  PriceIndexDataView(const pf::Rect& frame, bool isIndex, bool isBond, std::shared_ptr<_HQ_stock_info> priceInfo,
                     bool isHKStock);

  // The stock's own quote (null is ignored), then a redraw.
  void receivePassDataWithinfo(std::shared_ptr<_HQ_stock_info> priceInfo);
  // The 30-day average volume as text, then a redraw.
  void receiveAverageOf30(const std::string& average);

  // Rebuilds the texts from the bean and the average.
  void updateTexts();
  // The lower grid's cells in drawing order (texts as last rebuilt).
  std::vector<Cell> cells() const;
  // The colour of the price, change and change rate.
  pf::Color changeColor() const;

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;

  // Properties.
  const std::shared_ptr<_HQ_stock_info>& priceInfo() const { return priceInfo_; }
  void setPriceInfo(std::shared_ptr<_HQ_stock_info> info) { priceInfo_ = std::move(info); }
  const std::string& averageOf30() const { return averageOf30_; }
  void setAverageOf30(std::string average) { averageOf30_ = std::move(average); }
  bool isIndex() const { return isIndex_; }
  void setIsIndex(bool v) { isIndex_ = v; }
  bool isBond() const { return isBond_; }
  void setIsBond(bool v) { isBond_ = v; }
  bool isHKStock() const { return isHKStock_; }
  void setIsHKStock(bool v) { isHKStock_ = v; }
  bool isHaveData() const { return isHaveData_; }
  float cellHeight() const { return cellHeight_; }
  float cellWidth() const { return cellWidth_; }
  const pf::Font& textFont() const { return textFont_; }
  const pf::Font& textFont2() const { return textFont2_; }
  const pf::Font& textFont3() const { return textFont3_; }

  // The formatted values of the last rebuild.
  std::string curPriLab, changeLab, changePercLab, startPriLab, lastEndLab, highLab, lowLab, totalCount, totalPriLab,
      totalCap, numbLab, turnoverRate, swing, outDisk, inDisk, flowMarketValueLab, volumeRatio, HKBuy1Lab, HKSell1Lab,
      perHand, HKcurPri;

 private:
  // Between a grid cell's label and its value, and the smallest size a
  // value shrinks to before it is cut.
  static constexpr float kValueGap = 4;
  static constexpr float kMinValueFontSize = 8;
  // The bean handed over by a list has a price of the list's.
  bool hasListPrice() const;
  // The value font, shrunk until the value fits `room` (or reaches the
  // smallest size).
  pf::Font fittingFont(const std::string& value, float room) const;

  std::shared_ptr<_HQ_stock_info> priceInfo_;
  std::string averageOf30_ = "0";
  bool isIndex_;
  bool isBond_;
  bool isHKStock_;
  bool isHaveData_ = false;
  // The stock's own quote came (the bean given at creation is a list's).
  bool quoteCame_ = false;
  float cellHeight_;
  float cellWidth_;
  pf::Font textFont_ = pf::Font::systemFont(15);
  pf::Font textFont2_ = pf::Font::systemFont(12);
  pf::Font textFont3_ = pf::Font::systemFont(11);
};
