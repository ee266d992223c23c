#pragma once

#include <memory>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

// The indicator above (pull-down refresh) or below (pull-up load-more) a
// scroll view's content: an arrow, a state text, the last-update text and
// a spinner. States: 0 idle, 1 pull-up begun, 2 pull-up far enough,
// 3 pull-down begun, 4 pull-down far enough, 5 loading.
class PullRefreshView : public pf::View {
 public:
  explicit PullRefreshView(const pf::Rect& frame);

  int state() const { return state_; }
  // Applied inside one 0.2 s animation; loading also gives the scroll view
  // holding the indicator 60 points more inset on its side.
  void setState(int state);
  void setTextColor(const pf::Color& color);
  void setActivityStytle(pf::ActivityIndicatorView::Style style);
  // "最后更新" or "最后加载" and the present time, also kept in the user
  // defaults under "PullDown_LastRefresh" or "PullUp_LastRefresh".
  void refreshDateLabel(bool pullDown);

  const std::shared_ptr<pf::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<pf::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<pf::ImageView>& arrowView() const { return arrowView_; }
  const std::shared_ptr<pf::ActivityIndicatorView>& activityView() const { return activityView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<pf::Label> stateLabel_;
  std::shared_ptr<pf::Label> dateLabel_;
  std::shared_ptr<pf::ImageView> arrowView_;
  std::shared_ptr<pf::ActivityIndicatorView> activityView_;
  int state_ = 0;
};
