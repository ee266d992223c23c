/*
 * Sets the default colours and the bold 9 point label font of a time-line chart; the rising and
 * falling colours are fetched from ColorHelper when the conf is built.
 */
#include "quotes/charts/TimeLineSimpleChartConf.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"

TimeLineSimpleChartConf::TimeLineSimpleChartConf()
    : backgroundColor(pf::Color::white()),
      scaleTextColor(pf::Color::lightGray()),
      scaleLineColor(pf::Color::rgb255(215, 215, 215)),
      middleTextColor(pf::Color::lightGray()),
      lineColor(pf::Color::rgb255(2, 110, 255)),
      volColor(pf::Color::lightGray()),
      textFont(pf::Font::boldSystemFont(9)),
      upColor(ColorHelper::getStkUpperTextColor()),
      lowColor(ColorHelper::getStkLowTextColor()) {}
