#pragma once

#include <memory>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "widgets/XUBRefreshTableHeaderDelegate.h"

// The older pull-to-refresh view of the widget set, above a table's content
// (onTop, a header) or below it (a footer): an arrow, a status text, the
// last-update text and a spinner. States: 0 pulled far enough, 1 normal,
// 2 loading. The owner forwards its scroll view's events.
//
// A header arms past 70 points above the content and, once released there,
// loads with 65 points of top inset; a footer arms when the content's end
// comes 65 points above the view's bottom (B' = y + height - content - 65
// above 0) and loads with 65 points of bottom inset.
class XUBRefreshTableHeaderView : public pf::View {
 public:
  static constexpr float kTriggerOffset = 70;
  static constexpr float kLoadingInset = 65;
  static constexpr const char* kLastRefreshKey = "XUBRefreshTableView_LastRefresh";

  explicit XUBRefreshTableHeaderView(const pf::Rect& frame);

  std::shared_ptr<XUBRefreshTableHeaderDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<XUBRefreshTableHeaderDelegate> delegate) { delegate_ = std::move(delegate); }
  bool onTop() const { return onTop_; }
  void setOnTop(bool onTop);
  int state() const { return state_; }
  void setState(int state);
  // "最后更新: <time>" when the delegate tells the time (also kept in the
  // user defaults), else nothing.
  void refreshLastUpdatedDate();

  void xubRefreshScrollViewDidScroll(pf::ScrollView& scrollView);
  void xubRefreshScrollViewDidEndDragging(pf::ScrollView& scrollView);
  void xubRefreshScrollViewDataSourceDidFinishedLoading(pf::ScrollView& scrollView);

  const std::shared_ptr<pf::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<pf::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
  const std::shared_ptr<pf::ImageView>& arrowImage() const { return arrowImage_; }
  const std::shared_ptr<pf::ActivityIndicatorView>& activityView() const { return activityView_; }

  void layoutSubviews() override;

 private:
  bool loading();
  // How far the content's end has come above the footer's trigger line.
  float footerOverscroll(const pf::ScrollView& scrollView) const;
  pf::EdgeInsets loadingInset() const;

  std::weak_ptr<XUBRefreshTableHeaderDelegate> delegate_;
  int state_ = -1;
  std::shared_ptr<pf::Label> lastUpdatedLabel_;
  std::shared_ptr<pf::Label> statusLabel_;
  std::shared_ptr<pf::ImageView> arrowImage_;
  std::shared_ptr<pf::ActivityIndicatorView> activityView_;
  bool onTop_ = false;
};
