#pragma once

class KLineSimpleChartView;

// What the K-line chart tells its panel. The chart holds its delegate
// weakly. The two scale calls are part of the protocol but the chart never
// sends them (its pinch zooms by itself).
class KLineSimpleChartDeletate {
 public:
  virtual ~KLineSimpleChartDeletate() = default;
  virtual void doScaleToLarger() = 0;
  virtual void doScaleToSmaller() = 0;
  // A touch began on the chart, in every layout mode.
  virtual void kLineChartBeginTouch(KLineSimpleChartView& /*chart*/) {}
  // A touch ended or was cancelled, in every layout mode.
  virtual void kLineChartEndTouch(KLineSimpleChartView& /*chart*/) {}
};
