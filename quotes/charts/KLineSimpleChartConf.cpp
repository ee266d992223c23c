/*
 * Fills in the two candle colours from ColorHelper at construction.
 */
#include "quotes/charts/KLineSimpleChartConf.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"

KLineSimpleChartConf::KLineSimpleChartConf()
    : upColor(ColorHelper::getStkUpperImgColor()), lowColor(ColorHelper::getStkLowImgColor()) {}
