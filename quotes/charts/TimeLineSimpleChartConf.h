#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

// Colours and font of an intraday time-line chart. The chart holds its conf
// by shared pointer and reads it at every update and drawing, so a change
// shows at the next redraw; the landscape layouts replace `textFont` with
// the plain system font of 11 at every update.
class TimeLineSimpleChartConf {
 public:
  TimeLineSimpleChartConf();
  virtual ~TimeLineSimpleChartConf() = default;

  pf::Color backgroundColor;  // the view's background and the fill behind each drawing
  pf::Color scaleTextColor;   // the stock code of the title
  pf::Color scaleLineColor;   // pane borders and dashed lines
  pf::Color middleTextColor;  // time, previous-close, zero-change and volume labels
  pf::Color lineColor;        // the price line
  pf::Color volColor;         // stroke set before the volume bars (each bar then takes up or low)
  pf::Font textFont;          // every chart label
  pf::Color upColor;          // at or above the previous close; rising bars
  pf::Color lowColor;         // below the previous close; falling bars
  bool hasTitle = false;      // print the stock name and code at the top
};
