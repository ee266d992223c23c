#pragma once

#include "quotes/charts/TimeLineSimpleNoticeView.h"

// The five-day chart's hint box: the same rows and drawing as the intraday
// one.
class FiveTimeLineSimpleNoticeView : public TimeLineSimpleNoticeView {
 public:
  using TimeLineSimpleNoticeView::TimeLineSimpleNoticeView;
};
