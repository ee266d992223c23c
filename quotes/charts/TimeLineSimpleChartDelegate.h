#pragma once

class TimeLineSimpleChart;

// Told when a finger goes down on an intraday chart and when it lifts or is
// cancelled. Both are optional: a delegate says which it answers, and only
// those are sent.
class TimeLineSimpleChartDelegate {
 public:
  enum class Callback { BeginTouch, EndTouch };

  virtual ~TimeLineSimpleChartDelegate() = default;
  virtual bool answers(Callback /*callback*/) const { return true; }
  virtual void timeLineSimpleChartBeginTouch(TimeLineSimpleChart& /*chart*/) {}
  virtual void timeLineSimpleChartEndTouch(TimeLineSimpleChart& /*chart*/) {}
};
