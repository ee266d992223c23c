#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

// The K-line chart's appearance. A chart keeps its own (shared) object, so
// the landscape layout's change of the text font affects that chart only.
struct KLineSimpleChartConf {
  pf::Color backgroundColor = pf::Color::white();                  // fills the chart
  pf::Color scaleTextColor = pf::Color::black();                   // scale texts
  pf::Color scaleLineColor = pf::Color::white(60.0f / 255.0f, 1);  // kept for callers; the chart draws none
  pf::Color lineColor = pf::Color::white(215.0f / 255.0f, 1);      // pane frames and the dashed grid
  pf::Font textFont = pf::Font::boldSystemFont(9);                 // scale texts and legends
  pf::Color upColor;      // candles and volume bars closing at or above the open
  pf::Color lowColor;     // the others
  bool hasTitle = false;  // draw the stock name and code in the chart
  // Decimals of the price scale and the high and low marks: those of the
  // stock's own price (three for a Hong Kong stock below 10, for example).
  int priceDecimals = 2;

  KLineSimpleChartConf();
};
