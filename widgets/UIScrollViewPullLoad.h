#pragma once

#include <memory>

#include "platform/ui/ScrollView.h"
#include "widgets/Interceptor.h"
#include "widgets/PullDelegate.h"

// Pull-down refresh and pull-up load-more on any scroll view. The state
// (owner, interceptor, the two switches) is kept with the scroll view for
// as long as it lives. Installing the interceptor takes the scroll-delegate
// slot; a table keeps its table delegate, which still hears every event.
class UIScrollViewPullLoad {
 public:
  static void setPullDelegate(const std::shared_ptr<pf::ScrollView>& scrollView, std::weak_ptr<PullDelegate> owner);
  static std::shared_ptr<PullDelegate> pullDelegate(const std::shared_ptr<pf::ScrollView>& scrollView);
  static void setCanPullDown(const std::shared_ptr<pf::ScrollView>& scrollView, bool on);
  static bool canPullDown(const std::shared_ptr<pf::ScrollView>& scrollView);
  static void setCanPullUp(const std::shared_ptr<pf::ScrollView>& scrollView, bool on);
  static bool canPullUp(const std::shared_ptr<pf::ScrollView>& scrollView);
  // 1 ends a refresh, 0 a load-more: the 60 points the load added to the
  // inset are taken back, the date is stamped and the indicator idles.
  static void stopLoadWithState(const std::shared_ptr<pf::ScrollView>& scrollView, int state);
  static void setRefreshViewColor(const std::shared_ptr<pf::ScrollView>& scrollView, const pf::Color& color);
  static void setRefreshViewTextColor(const std::shared_ptr<pf::ScrollView>& scrollView, const pf::Color& color);
  static void setActivityStyle(const std::shared_ptr<pf::ScrollView>& scrollView,
                               pf::ActivityIndicatorView::Style style);
  // Once per scroll view: the present scroll delegate becomes the receiver.
  static void InitInterceptor(const std::shared_ptr<pf::ScrollView>& scrollView);

  static std::shared_ptr<Interceptor> interceptor(const std::shared_ptr<pf::ScrollView>& scrollView);
  // Asks the owner, when there is one.
  static void loadWithState(const std::shared_ptr<pf::ScrollView>& scrollView, int state);
};
