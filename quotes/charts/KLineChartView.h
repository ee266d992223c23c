#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "quotes/charts/KLineNoticeView.h"

// Colours and font of the older K-line chart.
struct KLineChartConf {
  pf::Color backgroundColor = pf::Color::black();
  pf::Color fontAndScaleColor = pf::Color::white();  // scale texts, frame and pane divider
  pf::Color lineColor = pf::Color::gray();           // dashed grid
  pf::Font textFont = pf::Font::boldSystemFont(12);  // scale texts and the average legend
  pf::Color upColor;
  pf::Color lowColor;

  KLineChartConf();
};

// One bar. An average of 0 or less means the bar has none: its line skips it.
struct KLineItem {
  std::string date;  // shown unchanged
  float startPrice = 0;
  float endPrice = 0;
  float highPrice = 0;
  float lowPrice = 0;
  float vol = 0;  // the scale shows it in units of 10,000 ("万")
  float ma5 = 0;
  float ma10 = 0;
  float ma20 = 0;

  static KLineItem initWithD(std::string d, float startP, float endP, float highP, float lowP, float vol, float ma5,
                             float ma10, float ma20);
  void updateWithD(std::string d, float startP, float endP, float highP, float lowP, float vol, float ma5, float ma10,
                   float ma20);
};

class KLineChartView;

// What the older K-line chart tells its owner: the chosen period and the
// pinch direction (it loads nothing itself), and optionally touches.
class KLineChartDeletate {
 public:
  virtual ~KLineChartDeletate() = default;
  virtual void kLineChartBeginTouch(KLineChartView& /*chart*/) {}
  virtual void kLineChartEndTouch(KLineChartView& /*chart*/) {}
  // 0 day, 1 week, 2 month, 3 one minute, 4 five, 5 fifteen, 6 thirty,
  // 7 sixty minutes.
  virtual void kLineChartChooseType(int type) = 0;
  virtual void doScaleToLarger() = 0;
  virtual void doScaleToSmaller() = 0;
};

// The older candlestick chart: every record it is given spread over its
// width, the price pane with candles and the MA5, MA10 and MA20 lines, the
// volume pane below, scale texts with the first and last dates, a period
// chooser that only reports the choice, a cross-hair with a hint box while
// a finger is down, and a pinch that only reports its direction. Without
// records it draws nothing. The layout is worked out again only by
// updateItems and updateChart.
class KLineChartView : public pf::View {
 public:
  // A null configuration means the defaults.
  KLineChartView(const pf::Rect& frame, std::vector<KLineItem> items, std::shared_ptr<KLineChartConf> conf = nullptr);

  void updateItems(std::vector<KLineItem> items);
  void updateChart();

  float getXbyIndex(int index) const;
  float getPriceYByValue(float price) const;
  float getKDJYByValue(float value) const { return getPriceYByValue(value); }
  float getVolYByValue(float vol) const;

  float maxPrice() const { return maxPrice_; }
  float minPrice() const { return minPrice_; }
  float maxVol() const { return maxVol_; }
  float minVol() const { return minVol_; }
  float itemCenterDis() const { return itemCenterDis_; }
  float itemWidth() const { return itemWidth_; }
  float xLenght() const { return xLenght_; }
  float yLenght() const { return yLenght_; }
  pf::Point pointZero() const { return pointZero_; }
  float curScale() const { return curScale_; }

  std::shared_ptr<KLineChartDeletate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<KLineChartDeletate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<KLineItem>& items() const { return items_; }
  void setItems(std::vector<KLineItem> items) { items_ = std::move(items); }
  const std::shared_ptr<KLineChartConf>& conf() const { return conf_; }
  void setConf(std::shared_ptr<KLineChartConf> conf);
  const std::shared_ptr<KLineNoticeView>& noticeView() const { return noticeView_; }
  const std::shared_ptr<pf::View>& noticeHLine() const { return noticeHLine_; }
  const std::shared_ptr<pf::View>& noticeVLine() const { return noticeVLine_; }
  const std::shared_ptr<pf::Button>& typeChooseBut() const { return typeChooseBut_; }
  const std::shared_ptr<pf::View>& typeButView() const { return typeButView_; }
  const pf::Color& ma5Color() const { return ma5Color_; }
  void setMa5Color(const pf::Color& c) { ma5Color_ = c; }
  const pf::Color& ma10Color() const { return ma10Color_; }
  void setMa10Color(const pf::Color& c) { ma10Color_ = c; }
  const pf::Color& ma20Color() const { return ma20Color_; }
  void setMa20Color(const pf::Color& c) { ma20Color_ = c; }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void drawScale(pf::GraphicsContext& ctx);
  void drawKLine(pf::GraphicsContext& ctx);
  void drawMark(pf::GraphicsContext& ctx);
  void drawMA5(pf::GraphicsContext& ctx);
  void drawMA10(pf::GraphicsContext& ctx);
  void drawMA20(pf::GraphicsContext& ctx);
  // Makes the period chooser and its panel, once.
  void drawKtype();

  void doTypeChoose();
  void doChooseDay() { chooseType(0); }
  void doChooseWeek() { chooseType(1); }
  void doChooseMon() { chooseType(2); }
  void doChoose1M() { chooseType(3); }
  void doChoose5M() { chooseType(4); }
  void doChoose15M() { chooseType(5); }
  void doChoose30M() { chooseType(6); }
  void doChoose60M() { chooseType(7); }
  // The pinch action.
  void scale(pf::GestureRecognizer& recognizer);

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  void chooseType(int type);
  void drawAverage(pf::GraphicsContext& ctx, float KLineItem::*field, const pf::Color& color);
  void updateNotice(pf::Point p);
  void endTouch();

  std::weak_ptr<KLineChartDeletate> delegate_;
  std::vector<KLineItem> items_;
  pf::Point pointZero_;
  pf::Rect curFrame_;
  float xLenght_ = 0;
  float yLenght_ = 0;
  int32_t itemCount_ = 0;
  float maxPrice_ = 0;
  float minPrice_ = 0;
  float maxVol_ = 0;
  float minVol_ = 0;
  float itemCenterDis_ = 0;
  float itemWidth_ = 0;
  float pixPerPrice_ = 0;
  float volPerPix_ = 0;
  std::shared_ptr<pf::View> noticeHLine_;
  std::shared_ptr<pf::View> noticeVLine_;
  std::shared_ptr<KLineNoticeView> noticeView_;
  std::shared_ptr<pf::Button> typeChooseBut_;
  std::shared_ptr<pf::View> typeButView_;
  float curScale_ = 1;
  pf::Color ma5Color_;
  pf::Color ma10Color_;
  pf::Color ma20Color_;
  std::shared_ptr<KLineChartConf> conf_;
  // Answers for the pinch recogniser: it works together with any other
  // recogniser but a pan.
  std::shared_ptr<pf::GestureRecognizerDelegate> pinchPolicy_;
};
