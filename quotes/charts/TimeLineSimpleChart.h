#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quotes/charts/TimeLineChartBase.h"
#include "quotes/charts/TimeLineSimpleChartDelegate.h"
#include "quotes/charts/TimeLineSimpleChartItem.h"

// The intraday time line of one security: the minute price line over a
// shaded area, the average-price line, one volume bar per minute, the
// dashed previous-close line, price, percentage and time labels. `showAll`
// picks the trading day and the layout:
//
//   0  A-share day, margins 30/25, top 20, gap 18   (no screen)
//   1  A-share day, no side margins, top 5          (portrait)
//   2  A-share day, 50 left for labels, top 5       (landscape, cross-hair)
//   3  Hong Kong day as 0;  4 as 1;  5 as 2
//
// The A-share day has 240 minute slots (09:30-11:30, 13:00-15:00; 11:30 and
// 13:00 share the middle), the Hong Kong day 330 (09:30-12:00, 13:00-16:00;
// 12:00 and 13:00 share the point at 15/33). Any other value of `showAll`
// is a Hong Kong day that keeps the margins it had.
//
// The chart keeps its own copy of the records and tidies it at every
// update. Main thread only.
class TimeLineSimpleChart : public TimeLineChartBase {
  struct Passkey {};

 public:
  // With the default colours and font.
  static std::shared_ptr<TimeLineSimpleChart> initWithFrame(const pf::Rect& frame, float originPrice,
                                                            std::vector<TimeLineSimpleChartItem> items,
                                                            const std::string& stkCode, const std::string& stkName,
                                                            bool isUp, int32_t showAll);
  static std::shared_ptr<TimeLineSimpleChart> initWithFrame(const pf::Rect& frame, float originPrice,
                                                            std::vector<TimeLineSimpleChartItem> items,
                                                            const std::string& stkCode, const std::string& stkName,
                                                            std::shared_ptr<TimeLineSimpleChartConf> conf, bool isUp,
                                                            int32_t showAll);
  TimeLineSimpleChart(Passkey, const pf::Rect& frame);

  const std::vector<TimeLineSimpleChartItem>& items() const { return _items; }

  // Replaces the records with the given ones and updates; an empty list
  // keeps the records the chart has.
  void updateItems(const std::vector<TimeLineSimpleChartItem>& items);
  // Takes the previous close for the next update; nothing is redrawn now.
  void updateLastEndP(float lastEndPrice);
  // Tidies the records, lays out, recomputes the scales, reloads the hint
  // box with the last record and asks for a redraw.
  void updateChart();
  // Tidies the records in place: a record whose minute goes back becomes a
  // copy of the one before, a minute later; a missing average (0), or any
  // record at minute 0, takes the average before it. False for no records.
  bool standardData();

  float getXfromTime(int32_t minute) const;
  bool isHongKongDay() const { return showAll < 0 || showAll > 2; }

  std::weak_ptr<TimeLineSimpleChartDelegate> _delegate;
  void set_delegate(std::weak_ptr<TimeLineSimpleChartDelegate> delegate) { _delegate = std::move(delegate); }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  std::vector<pf::Point> priceLine() const override;

 protected:
  void sendBeginTouch() override;
  void sendEndTouch() override;
  void placeCrossHair(pf::Point p) override;
  bool hasRecordToPointAt() const override { return !_items.empty(); }
  void touchEnded() override;
  bool logsTouches() const override { return true; }

 private:
  void loadLastRecordIntoHint();
  // The portrait panels' layouts keep their labels inside the axis.
  LabelPlacement labelPlacement() const {
    return showAll == 1 || showAll == 4 ? LabelPlacement::Inside : LabelPlacement::Margin;
  }
  void drawScale(pf::GraphicsContext& ctx) const;
  void drawVolume(pf::GraphicsContext& ctx) const;
  void drawTimes(pf::GraphicsContext& ctx) const;
  void drawPrice(pf::GraphicsContext& ctx) const;
  void drawAverage(pf::GraphicsContext& ctx) const;

  std::vector<TimeLineSimpleChartItem> _items;
};
