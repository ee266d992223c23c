#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "quotes/charts/TimeLineNoticeView.h"

// Colours and font of the older time-line chart. With the defaults the
// frame, grid and price line are white on white: callers set their own.
struct TimeLineChartConf {
  pf::Color backgroundColor = pf::Color::white();
  pf::Color fontAndScaleColor = pf::Color::white();  // frame and grid
  pf::Color lineColor = pf::Color::white();          // the price line
  pf::Color volColor = pf::Color::orange();          // volume bars and their scale text
  pf::Font textFont = pf::Font::boldSystemFont(13);
  pf::Color upColor;   // texts of the levels above the previous close
  pf::Color lowColor;  // texts of the levels below it

  TimeLineChartConf();
};

// One minute of the day's time line.
struct TimeLineChartItem {
  int32_t curMinute = 0;  // hours × 60 + minutes, 570 is 9:30
  float curPrice = 0;
  float totalPrice = 0;  // turnover amount
  float avePrice = 0;    // the day's average price so far
  float volNum = 0;      // volume of the minute
};

class TimeLineChartView;

// Told when a finger goes down on the chart and when it lifts.
class TimeLineChartDelegate {
 public:
  virtual ~TimeLineChartDelegate() = default;
  virtual void timeLineChartBeginTouch(TimeLineChartView& /*chart*/) {}
  virtual void timeLineChartEndTouch(TimeLineChartView& /*chart*/) {}
};

// The older intraday time line of an A-share trading day (9:30-11:30 and
// 13:00-15:00): price and average lines in a price pane centred on the
// previous close (at least ±1.25 %), minute volume bars below, price and
// percent texts, hour marks and a cross-hair with a hint box while a finger
// is down. The layout is worked out again only by updateItems and
// updateChart.
class TimeLineChartView : public pf::View {
 public:
  // A null configuration means the defaults.
  TimeLineChartView(const pf::Rect& frame, float originPrice, std::vector<TimeLineChartItem> items,
                    std::shared_ptr<TimeLineChartConf> conf = nullptr);

  void updateItems(std::vector<TimeLineChartItem> items);
  // Takes effect at the next updateChart.
  void updateLastEndP(float price) { originPrice_ = price; }
  void updateChart();

  float getXfromTime(int32_t minute) const;
  float getYfromPrice(float price) const;
  float getYFromVol(float vol) const;

  float originPrice() const { return originPrice_; }
  // The price the scale is centred on: the previous close, or without one
  // the middle of the day's prices.
  float centrePrice() const { return centrePrice_; }
  float maxPrice() const { return maxPrice_; }
  float minPrice() const { return minPrice_; }
  float maxVol() const { return maxVol_; }
  float xLength() const { return xLength_; }
  float yLength() const { return yLength_; }
  pf::Point pointZero() const { return pointZero_; }

  std::shared_ptr<TimeLineChartDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TimeLineChartDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<TimeLineChartItem>& items() const { return items_; }
  void setItems(std::vector<TimeLineChartItem> items) { items_ = std::move(items); }
  const std::shared_ptr<TimeLineChartConf>& conf() const { return conf_; }
  void setConf(std::shared_ptr<TimeLineChartConf> conf);
  const std::shared_ptr<TimeLineNoticeView>& noticeView() const { return noticeView_; }
  const std::shared_ptr<pf::View>& noticeHLine() const { return noticeHLine_; }
  const std::shared_ptr<pf::View>& noticeVLine() const { return noticeVLine_; }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  void drawScale(pf::GraphicsContext& ctx);
  void drawPriceLine(pf::GraphicsContext& ctx);
  void drawVolLine(pf::GraphicsContext& ctx);

  void touchesBegan(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesMoved(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesEnded(const pf::TouchSet& touches, const pf::Event& event) override;
  void touchesCancelled(const pf::TouchSet& touches, const pf::Event& event) override;

 private:
  void updateNotice(pf::Point p);
  void endTouch();
  std::string percentText(float level) const;

  std::weak_ptr<TimeLineChartDelegate> delegate_;
  std::vector<TimeLineChartItem> items_;
  float originPrice_ = 0;
  float centrePrice_ = 0;
  pf::Point pointZero_;
  pf::Rect curFrame_;
  float xLength_ = 0;
  float yLength_ = 0;
  int32_t itemCount_ = 0;
  float maxPrice_ = 0;
  float minPrice_ = 0;
  float maxVol_ = 0;
  float itemCenterDis_ = 0;
  float pixPerPrice_ = 0;
  float pixPerVol_ = 0;
  std::shared_ptr<pf::View> noticeHLine_;
  std::shared_ptr<pf::View> noticeVLine_;
  std::shared_ptr<TimeLineNoticeView> noticeView_;
  std::shared_ptr<TimeLineChartConf> conf_;
};
