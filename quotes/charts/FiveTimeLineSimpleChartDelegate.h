#pragma once

class FiveTimeLineSimpleChart;

// Told when a finger goes down on a five-day chart and when it lifts or is
// cancelled; only the callbacks the delegate answers are sent.
class FiveTimeLineSimpleChartDelegate {
 public:
  enum class Callback { BeginTouch, EndTouch };

  virtual ~FiveTimeLineSimpleChartDelegate() = default;
  virtual bool answers(Callback /*callback*/) const { return true; }
  virtual void fiveTimeLineSimpleChartBeginTouch(FiveTimeLineSimpleChart& /*chart*/) {}
  virtual void fiveTimeLineSimpleChartEndTouch(FiveTimeLineSimpleChart& /*chart*/) {}
};
