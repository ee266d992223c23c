/*
 * Adds pull-to-refresh and load-more to scroll views from outside, with the state of each kept in
 * one static map. Switching a direction on installs an Interceptor in the scroll-delegate slot and
 * adds that side's indicator. A load request reaches the owner through loadWithState, and
 * stopLoadWithState later takes back the inset and idles the indicator. The setters reach the map
 * through stateOf, which creates a missing entry, the queries through findState, which does not. A
 * scroll view's own delegate has to be set before the first switch-on to become the receiver.
 */
#include "widgets/UIScrollViewPullLoad.h"

#include <map>

namespace {

// The owner is held weakly, so whoever sets it must keep it alive. The interceptor is held
// strongly and outlasts switching off, which is how the indicators can come back later.
struct PullState {
  std::weak_ptr<PullDelegate> owner;
  std::shared_ptr<Interceptor> interceptor;
  bool canPullUp = false;
  bool canPullDown = false;
};

using Key = std::weak_ptr<pf::ScrollView>;

// What each scroll view keeps with it; entries of scroll views that have
// gone are dropped on the next look-up.
std::map<Key, PullState, std::owner_less<Key>>& states() {
  // Keys are ordered by shared ownership, not by address: an entry keeps its place after its
  // scroll view has died, and a new view at the same address is not mistaken for the old one.
  static std::map<Key, PullState, std::owner_less<Key>> map;
  return map;
}

// Expects a non-null pointer; the callers check. The reference stays good while the scroll view
// lives, because map entries do not move on insertion and the sweep removes just the expired ones.
PullState& stateOf(const std::shared_ptr<pf::ScrollView>& scrollView) {
  auto& map = states();
  std::erase_if(map, [](const auto& entry) { return entry.first.expired(); });
  return map[scrollView];
}

// Neither creates nor sweeps, so asking about an unknown scroll view leaves no entry behind.
PullState* findState(const std::shared_ptr<pf::ScrollView>& scrollView) {
  if (!scrollView) return nullptr;
  auto& map = states();
  auto it = map.find(scrollView);
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void UIScrollViewPullLoad::setPullDelegate(const std::shared_ptr<pf::ScrollView>& scrollView,
                                           std::weak_ptr<PullDelegate> owner) {
  if (scrollView) stateOf(scrollView).owner = std::move(owner);
}

std::shared_ptr<PullDelegate> UIScrollViewPullLoad::pullDelegate(const std::shared_ptr<pf::ScrollView>& scrollView) {
  PullState* s = findState(scrollView);
  // Null both when no owner was set and when the owner has gone since.
  return s ? s->owner.lock() : nullptr;
}

std::shared_ptr<Interceptor> UIScrollViewPullLoad::interceptor(const std::shared_ptr<pf::ScrollView>& scrollView) {
  PullState* s = findState(scrollView);
  return s ? s->interceptor : nullptr;
}

void UIScrollViewPullLoad::InitInterceptor(const std::shared_ptr<pf::ScrollView>& scrollView) {
  if (!scrollView) return;
  PullState& s = stateOf(scrollView);
  // A second run would find the interceptor in the delegate slot and make it its own receiver.
  if (s.interceptor) return;
  s.interceptor = std::make_shared<Interceptor>();
  s.interceptor->setScrollView(scrollView);
  // Read before the next line takes the slot, for the same reason.
  s.interceptor->setReceiver(scrollView->scrollDelegate());
  scrollView->setScrollDelegate(s.interceptor);
}

void UIScrollViewPullLoad::setCanPullDown(const std::shared_ptr<pf::ScrollView>& scrollView, bool on) {
  if (!scrollView) return;
  if (on) {
    InitInterceptor(scrollView);
    auto& interceptor = stateOf(scrollView).interceptor;
    if (auto up = interceptor->upView()) {
      scrollView->addSubview(up);
    } else {
      // 300 high from -300, so its lower edge touches the content's top at 0 and a pull brings it
      // into view from below.
      up = std::make_shared<PullRefreshView>(pf::Rect{0, -300, scrollView->frame().width(), 300});
      up->refreshDateLabel(true);
      scrollView->addSubview(up);
      interceptor->setUpView(up);
    }
  } else if (auto interceptor = UIScrollViewPullLoad::interceptor(scrollView); interceptor && interceptor->upView()) {
    // Detached, not dropped: the interceptor still holds the view, and switching on again adds the
    // same one.
    interceptor->upView()->removeFromSuperview();
  }
  stateOf(scrollView).canPullDown = on;
}

bool UIScrollViewPullLoad::canPullDown(const std::shared_ptr<pf::ScrollView>& scrollView) {
  PullState* s = findState(scrollView);
  return s && s->canPullDown;
}

void UIScrollViewPullLoad::setCanPullUp(const std::shared_ptr<pf::ScrollView>& scrollView, bool on) {
  if (!scrollView) return;
  if (on) {
    InitInterceptor(scrollView);
    auto& interceptor = stateOf(scrollView).interceptor;
    if (auto down = interceptor->downView()) {
      scrollView->addSubview(down);
    } else {
      // It gets its place when the pull-up begins.
      down = std::make_shared<PullRefreshView>(pf::Rect{});
      // Hidden because its frame is still empty; its place depends on the content's height.
      down->setHidden(true);
      down->refreshDateLabel(false);
      scrollView->addSubview(down);
      interceptor->setDownView(down);
    }
  } else if (auto interceptor = UIScrollViewPullLoad::interceptor(scrollView); interceptor && interceptor->downView()) {
    interceptor->downView()->removeFromSuperview();
  }
  stateOf(scrollView).canPullUp = on;
}

bool UIScrollViewPullLoad::canPullUp(const std::shared_ptr<pf::ScrollView>& scrollView) {
  PullState* s = findState(scrollView);
  return s && s->canPullUp;
}

void UIScrollViewPullLoad::stopLoadWithState(const std::shared_ptr<pf::ScrollView>& scrollView, int state) {
  auto interceptor = UIScrollViewPullLoad::interceptor(scrollView);
  if (!interceptor) return;
  auto up = interceptor->upView();
  auto down = interceptor->downView();
  // Loading added 60 points on its side; only those are taken back, so an
  // inset of the scroll view's own stays.
  if (state == 0 && down && down->state() == 5) {
    // State 5 means loading. Stopping twice is harmless to the insets, because the first stop
    // leaves state 0 and the second no longer gets here.
    pf::View::animate(0.2, [&] {
      pf::EdgeInsets inset = scrollView->contentInset();
      // A bottom inset of 80 goes back to 20; one that has shrunk to 40 meanwhile gives 0, not
      // -20.
      inset.bottom = std::max(0.0f, inset.bottom - 60);
      scrollView->setContentInset(inset);
    });
    down->refreshDateLabel(false);
    down->setState(0);
  } else if (state == 1 && up && up->state() == 5) {
    pf::View::animate(0.2, [&] {
      pf::EdgeInsets inset = scrollView->contentInset();
      inset.top = std::max(0.0f, inset.top - 60);
      scrollView->setContentInset(inset);
    });
    up->refreshDateLabel(true);
    up->setState(0);
  }
  if (down) {
    // Done for either state and also when nothing was loading, since a refresh can change the
    // content's height too.
    down->setFrame(pf::Rect{0, scrollView->contentSize().height, scrollView->frame().width(), 300});
  }
}

void UIScrollViewPullLoad::setRefreshViewColor(const std::shared_ptr<pf::ScrollView>& scrollView,
                                               const pf::Color& color) {
  auto interceptor = UIScrollViewPullLoad::interceptor(scrollView);
  if (!interceptor) return;
  // A side that is switched off is skipped and keeps its old colour, so colours are to be set
  // after switching on. The text colour and the activity style work the same way.
  if (canPullDown(scrollView) && interceptor->upView()) interceptor->upView()->setBackgroundColor(color);
  if (canPullUp(scrollView) && interceptor->downView()) interceptor->downView()->setBackgroundColor(color);
}

void UIScrollViewPullLoad::setRefreshViewTextColor(const std::shared_ptr<pf::ScrollView>& scrollView,
                                                   const pf::Color& color) {
  auto interceptor = UIScrollViewPullLoad::interceptor(scrollView);
  if (!interceptor) return;
  if (canPullDown(scrollView) && interceptor->upView()) interceptor->upView()->setTextColor(color);
  if (canPullUp(scrollView) && interceptor->downView()) interceptor->downView()->setTextColor(color);
}

void UIScrollViewPullLoad::setActivityStyle(const std::shared_ptr<pf::ScrollView>& scrollView,
                                            pf::ActivityIndicatorView::Style style) {
  auto interceptor = UIScrollViewPullLoad::interceptor(scrollView);
  if (!interceptor) return;
  if (canPullDown(scrollView) && interceptor->upView()) interceptor->upView()->setActivityStytle(style);
  if (canPullUp(scrollView) && interceptor->downView()) interceptor->downView()->setActivityStytle(style);
}

void UIScrollViewPullLoad::loadWithState(const std::shared_ptr<pf::ScrollView>& scrollView, int state) {
  // The locked pointer keeps the owner alive through the call. A null scroll view has no owner, so
  // it is not dereferenced.
  if (auto owner = pullDelegate(scrollView)) owner->scrollViewLoadWithState(*scrollView, state);
}
