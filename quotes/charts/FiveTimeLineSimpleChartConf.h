#pragma once

#include "quotes/charts/TimeLineSimpleChartConf.h"

// Colours and font of the five-day chart: the intraday chart's fields and
// defaults.
class FiveTimeLineSimpleChartConf : public TimeLineSimpleChartConf {};
