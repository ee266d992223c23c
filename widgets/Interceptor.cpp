/*
 * Turns scroll positions into indicator states and load requests, then passes the event on. From
 * state 0 the bottom indicator goes to 1 and the top one to 3; passing the threshold switches them
 * to 2 and 4, and coming back undoes that. Letting go in 2 or 4 sets 5 and calls loadWithState
 * with 0 for the bottom or 1 for the top. No branch here leaves 5, so further scrolling cannot
 * start a second load.
 */
#include "widgets/Interceptor.h"

#include "widgets/UIScrollViewPullLoad.h"

namespace {
// Overshoot in points. The comparisons are strict on both sides, so exactly 60 keeps the current
// state.
constexpr float kThreshold = 60;
}

void Interceptor::pullOnScroll(pf::ScrollView& scrollView) {
  auto scroll = std::static_pointer_cast<pf::ScrollView>(scrollView.self());
  const float y = scrollView.contentOffset().y;
  const float h = scrollView.frame().height();
  const float c = scrollView.contentSize().height;
  const float w = scrollView.frame().width();
  // How far the visible bottom has passed the content's end: offset 500, height 400 and content
  // 850 give 50.
  const float beyond = y + h - c;
  if (downView_) {
    // Content shorter than the frame has a positive overshoot even at rest, so h < c keeps it from
    // setting off the indicator.
    if (beyond > 0 && h < c && UIScrollViewPullLoad::canPullUp(scroll) && downView_->state() == 0) {
      downView_->setState(1);
      downView_->setHidden(false);
      downView_->setFrame(pf::Rect{0, c, w, 300});
    }
    // Not an else of the block above: one large jump can go from 0 through 1 to 2 in a single
    // call.
    if (beyond > kThreshold && downView_->state() == 1) {
      downView_->setState(2);
    } else if (beyond > 0 && beyond < kThreshold && downView_->state() == 2) {
      downView_->setState(1);
    }
  }
  if (upView_) {
    if (y < 0 && UIScrollViewPullLoad::canPullDown(scroll) && upView_->state() == 0) upView_->setState(3);
    if (y < -kThreshold && upView_->state() == 3) {
      upView_->setState(4);
    } else if (y > -kThreshold && y < 0 && upView_->state() == 4) {
      upView_->setState(3);
    }
  }
}

void Interceptor::pullOnRelease(pf::ScrollView& scrollView) {
  auto scroll = std::static_pointer_cast<pf::ScrollView>(scrollView.self());
  const float y = scrollView.contentOffset().y;
  const float beyond = y + scrollView.frame().height() - scrollView.contentSize().height;
  if (downView_ && beyond > kThreshold && downView_->state() == 2) {
    // The state changes before the load call, so scroll events raised during that call already
    // find 5.
    downView_->setState(5);
    UIScrollViewPullLoad::loadWithState(scroll, 0);
  }
  if (upView_ && y < -kThreshold && upView_->state() == 4) {
    upView_->setState(5);
    UIScrollViewPullLoad::loadWithState(scroll, 1);
  }
}

void Interceptor::scrollViewDidScroll(pf::ScrollView& scrollView) {
  pullOnScroll(scrollView);
  if (auto r = receiver()) r->scrollViewDidScroll(scrollView);
}

void Interceptor::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
  if (auto r = receiver()) r->scrollViewWillBeginDragging(scrollView);
}

void Interceptor::scrollViewDidEndDragging(pf::ScrollView& scrollView, bool decelerate) {
  pullOnRelease(scrollView);
  if (auto r = receiver()) r->scrollViewDidEndDragging(scrollView, decelerate);
}

void Interceptor::scrollViewWillBeginDecelerating(pf::ScrollView& scrollView) {
  if (auto r = receiver()) r->scrollViewWillBeginDecelerating(scrollView);
}

void Interceptor::scrollViewDidEndDecelerating(pf::ScrollView& scrollView) {
  if (auto r = receiver()) r->scrollViewDidEndDecelerating(scrollView);
}

void Interceptor::scrollViewDidEndScrollingAnimation(pf::ScrollView& scrollView) {
  if (auto r = receiver()) r->scrollViewDidEndScrollingAnimation(scrollView);
}
