/*
 * Links a scroll view, its former delegate and two optional pull indicators. The delegate and the
 * scroll view are held weakly, so this object keeps neither alive, while the indicators are
 * shared. Scroll events go through the private pull methods where they matter and then to the
 * receiver, if it still exists.
 */
#pragma once

#include <memory>

#include "platform/ui/ScrollView.h"
#include "widgets/PullRefreshView.h"

// Sits in a scroll view's delegate place, drives the pull indicators and
// passes every event on to the scroll view's former delegate (the pull
// logic runs first for did-scroll and did-end-dragging).
class Interceptor : public pf::ScrollViewDelegate {
 public:
  // Null once the delegate is gone, so it has to be checked at each use.
  std::shared_ptr<pf::ScrollViewDelegate> receiver() const { return receiver_.lock(); }
  void setReceiver(std::weak_ptr<pf::ScrollViewDelegate> receiver) { receiver_ = std::move(receiver); }
  std::shared_ptr<pf::ScrollView> scrollView() const { return scrollView_.lock(); }
  void setScrollView(std::weak_ptr<pf::ScrollView> scrollView) { scrollView_ = std::move(scrollView); }
  const std::shared_ptr<PullRefreshView>& upView() const { return upView_; }
  // A null view switches off pulling at the top edge; setDownView does the same for the bottom.
  void setUpView(std::shared_ptr<PullRefreshView> view) { upView_ = std::move(view); }
  const std::shared_ptr<PullRefreshView>& downView() const { return downView_; }
  void setDownView(std::shared_ptr<PullRefreshView> view) { downView_ = std::move(view); }

  void scrollViewDidScroll(pf::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(pf::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool decelerate) override;
  void scrollViewWillBeginDecelerating(pf::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(pf::ScrollView& scrollView) override;

 private:
  // Runs on each scroll event and only moves the indicators between states; it starts no load.
  void pullOnScroll(pf::ScrollView& scrollView);
  // Starts a load only when the indicator is armed and the offset is still past the threshold at
  // release.
  void pullOnRelease(pf::ScrollView& scrollView);

  std::weak_ptr<pf::ScrollViewDelegate> receiver_;
  std::weak_ptr<pf::ScrollView> scrollView_;
  std::shared_ptr<PullRefreshView> upView_;
  std::shared_ptr<PullRefreshView> downView_;
};
