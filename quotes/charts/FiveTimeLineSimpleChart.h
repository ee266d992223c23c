#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quotes/charts/FiveTimeLineSimpleChartConf.h"
#include "quotes/charts/FiveTimeLineSimpleChartDelegate.h"
#include "quotes/charts/FiveTimeLineSimpleChartItem.h"
#include "quotes/charts/TimeLineChartBase.h"

// The minute time lines of the last five A-share trading days side by side:
// one slot of a fifth of the axis per day, each of 48 five-minute steps
// (morning in the first half, afternoon in the second), lines and bars
// through every fifth record of a day, one shaded outline over all days,
// the trading day under each slot. Layouts (`showAll`): 0 margins 40/30
// with a gap of 18 (no screen), 1 no side margins (portrait), 2 a 50-point
// label margin and the cross-hair (landscape); any other value keeps the
// margins it had.
//
// The records come as day entries, oldest day first, each in minute order;
// only the first five days have a slot (later ones still count for the
// price range). The chart keeps its own copy and changes no record.
class FiveTimeLineSimpleChart : public TimeLineChartBase {
  struct Passkey {};

 public:
  using Day = std::vector<FiveTimeLineSimpleChartItem>;
  static constexpr size_t kDays = 5;

  static std::shared_ptr<FiveTimeLineSimpleChart> initWithFrame(const pf::Rect& frame, float originPrice,
                                                                std::vector<Day> items, const std::string& stkCode,
                                                                const std::string& stkName, bool isUp, int32_t showAll);
  static std::shared_ptr<FiveTimeLineSimpleChart> initWithFrame(const pf::Rect& frame, float originPrice,
                                                                std::vector<Day> items, const std::string& stkCode,
                                                                const std::string& stkName,
                                                                std::shared_ptr<FiveTimeLineSimpleChartConf> conf,
                                                                bool isUp, int32_t showAll);
  FiveTimeLineSimpleChart(Passkey, const pf::Rect& frame);

  const std::vector<Day>& items() const { return _items; }

  // Takes the given days, also none, and updates.
  void updateItems(std::vector<Day> items);
  // Takes the previous close, code and name for the next update; a first
  // record with a previous close of its own overrides the price.
  void updateLastEndP(float lastEndPrice, const std::string& stkCode, const std::string& stkName);
  void updateChart();
  // True when there are day entries; changes nothing.
  bool standardData() const { return !_items.empty(); }

  // The x of a minute in day slot `day`: a five-minute step per slot width,
  // the afternoon from the middle of the slot, any other minute at the
  // slot's start; 0 for a day past the entries.
  float getXfromTime(int32_t minute, int32_t day) const;
  // The minute on a one-day A-share axis of this chart's slot width.
  float getXfromTime(int32_t minute) const;

  std::weak_ptr<FiveTimeLineSimpleChartDelegate> _delegate;
  void set_delegate(std::weak_ptr<FiveTimeLineSimpleChartDelegate> delegate) { _delegate = std::move(delegate); }

  void drawRect(pf::GraphicsContext& ctx, const pf::Rect& dirty) override;
  std::vector<pf::Point> priceLine() const override;

 protected:
  void sendBeginTouch() override;
  void sendEndTouch() override;
  void placeCrossHair(pf::Point p) override;
  // The cross-hair steps by five-minute samples.
  bool hasRecordToPointAt() const override { return _itemCount > 0; }
  void touchEnded() override {}
  bool logsTouches() const override { return false; }

 private:
  size_t drawnDays() const { return std::min(_items.size(), kDays); }
  // The portrait panel's layout keeps its labels inside the axis.
  LabelPlacement labelPlacement() const { return showAll == 1 ? LabelPlacement::Inside : LabelPlacement::Margin; }
  void drawScale(pf::GraphicsContext& ctx) const;
  void drawVolume(pf::GraphicsContext& ctx) const;
  void drawPrice(pf::GraphicsContext& ctx) const;
  // Day k's price line as drawn.
  std::vector<pf::Point> dayLine(size_t k) const;
  void drawAverage(pf::GraphicsContext& ctx) const;

  std::vector<Day> _items;
};
