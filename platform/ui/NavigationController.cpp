/*
 * Keeps a stack of child controllers and shows the top one's view in its own view, beneath the
 * bar. A stack change first ends a running slide, then edits stack_ at once and leaves the views
 * to show(), which places them, starts the appearance calls and stores the remaining work in
 * pendingFinish_. finishSlide() runs that work: right away without a slide, from a timer after
 * one, or sooner when the next stack change comes. While the view is not loaded no screen is
 * placed; loadView() does that later from whatever the stack then holds.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/StatusBar.h"

namespace pf {

NavigationControllerDelegate::~NavigationControllerDelegate() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : bar_(std::make_shared<NavigationBar>()) {
  // The root becomes a child on first use: a controller has no shared
  // owner while it is being made.
  if (root) stack_.push_back(std::move(root));
}

NavigationController::~NavigationController() = default;

namespace {

// Makes children of the controllers on the stack that are not yet this one's. Those already
// parented here are skipped, so the stack calls and loadView() can run it again without repeating
// didMoveToParentViewController.
void adopt(NavigationController& nav, const std::vector<std::shared_ptr<ViewController>>& stack) {
  for (auto& c : stack) {
    if (c->parentViewController().get() != &nav) {
      nav.addChildViewController(c);
      c->didMoveToParentViewController(&nav);
    }
  }
}

}  // namespace

// Follows the chain of presentations to its end: if the top presents A and A presents B, the
// answer is B.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (!top) return nullptr;
  for (auto p = top->presentedViewController(); p; p = p->presentedViewController()) top = p;
  return top;
}

// Only a bar that is both shown and opaque takes room. With a 20-point status bar it takes 20 + 44
// = 64, so a 320 x 480 view leaves {0, 64, 320, 416}. The height stops at 0 in a view shorter than
// that.
Rect NavigationController::contentFrame() {
  auto v = view();
  Rect b = v->bounds();
  if (!barHidden_ && !bar_->isTranslucent()) {
    float top = StatusBar::height() + NavigationBar::kHeight;
    return {b.x(), b.y() + top, b.width(), std::max(0.0f, b.height() - top)};
  }
  return b;
}

void NavigationController::layoutBar() {
  auto v = view();
  const Rect b = v->bounds();
  bar_->setFrame({0, StatusBar::height(), b.width(), NavigationBar::kHeight});
  bar_->setHidden(barHidden_);
}

void NavigationController::loadView() {
  ViewController::loadView();
  adopt(*this, stack_);
  auto v = view();
  // The bar belongs to this controller and holds the action, so a strong pointer here would be a
  // cycle that keeps both alive.
  std::weak_ptr<ViewController> weak = controllerSelf();
  bar_->setBackAction([weak] {
    if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock())) nav->popViewController(true);
  });
  v->addSubview(bar_);
  layoutBar();
  if (auto top = topViewController()) {
    auto tv = top->view();
    tv->setFrame(contentFrame());
    v->insertSubviewBelow(tv, bar_.get());
  }
  syncBarItems();
}

void NavigationController::viewDidLayoutSubviews() {
  layoutBar();
  if (pendingFinish_) return;  // a slide places the views itself
  if (auto top = topViewController(); top && top->isViewLoaded()) top->view()->setFrame(contentFrame());
}

// Passes this controller's own appearance calls on to the top controller alone, and only once its
// view is really inside this one's.
std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearanceForwarding() {
  auto top = topViewController();
  if (top && top->isViewLoaded() && isViewLoaded() && top->view()->isDescendantOf(view().get())) return {top};
  return {};
}

// The bar gets the items of the whole stack, not just the top's, because the back button takes its
// title from the item below.
void NavigationController::syncBarItems() {
  std::vector<std::shared_ptr<NavigationItem>> items;
  for (auto& c : stack_) items.push_back(c->navigationItem());
  bar_->setItems(std::move(items));
}

// The stored work is moved out and the member cleared before it runs, since it calls delegates and
// controllers: a push or pop made from there finds no slide pending, and the work it stores is not
// wiped afterwards.
void NavigationController::finishSlide() {
  if (!pendingFinish_) return;
  auto finish = std::move(pendingFinish_);
  pendingFinish_ = nullptr;
  finish();
}

// Brings the view of `to` in for that of `from`, after the stack has changed. `forward` picks the
// direction of the slide, and `leaving` holds the controllers to unparent once it is over. The
// delegate's willShow comes before the appearance calls made here, its didShow after the last of
// them.
void NavigationController::show(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                bool animated, bool forward, std::vector<std::shared_ptr<ViewController>> leaving) {
  auto keep = controllerSelf();
  if (!isViewLoaded()) {
    for (auto& c : leaving) {
      c->willMoveToParentViewController(nullptr);
      c->removeFromParentViewController();
    }
    return;
  }
  auto container = view();
  auto toView = to->view();
  const Rect content = contentFrame();
  toView->setFrame(content);
  if (toView->superview() != container) container->insertSubviewBelow(toView, bar_.get());
  syncBarItems();
  auto d = delegate_.lock();
  if (d) d->willShowViewController(*this, *to, animated);

  // Noted now and captured below, so that the end calls are sent exactly when the matching begin
  // calls were, even if this controller's own state changes during the slide.
  bool visible = appearance_ == Appearance::Appeared;
  if (appearance_ == Appearance::Appearing) {
    // Coming on screen right now: the coming top finishes with this
    // controller, the leaving one is done at once.
    if (from && from != to) {
      from->beginAppearanceTransition(false, false);
      from->endAppearanceTransition();
    }
    to->beginAppearanceTransition(true, animated);
    forwarded_ = {to};
  } else if (visible) {
    if (from && from != to) from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
  }

  // Null when there is no other old top or its view was never loaded. Then nothing slides even if
  // `animated` is set, as with the first controller pushed on an empty stack.
  std::shared_ptr<View> fromView = from && from != to && from->isViewLoaded() ? from->view() : nullptr;
  if (animated && fromView) {
    const float w = content.width();
    // With a width of 300, a push brings the new view from x = 300 to 0 while the old one moves to
    // -100. A pop brings the lower view from -100 to 0, underneath the old one moving out to 300.
    toView->setFrame(content.offsetBy(forward ? w : -w / 3, 0));
    if (!forward) container->insertSubviewBelow(toView, fromView.get());
    View::animate(kSlideSeconds, [&] {
      toView->setFrame(content);
      fromView->setFrame(content.offsetBy(forward ? -w / 3 : w, 0));
    });
  }
  std::weak_ptr<ViewController> weak = controllerSelf();
  const uint64_t generation = ++slideGeneration_;
  // Holds this controller weakly, as it is stored in it, but both tops and the leaving controllers
  // strongly, so a popped one lives until its slide ends.
  pendingFinish_ = [weak, from, to, fromView, visible, animated, leaving = std::move(leaving)] {
    auto nav = std::static_pointer_cast<NavigationController>(weak.lock());
    if (!nav) return;
    if (fromView && fromView->superview() == nav->view_ && to->view_ != fromView) fromView->removeFromSuperview();
    // The slide left this view off to one side; it goes back to its normal place for the next time
    // it is shown.
    if (fromView) fromView->setFrame(nav->contentFrame());
    if (to->view_) to->view_->setFrame(nav->contentFrame());
    if (visible) {
      if (from && from != to) from->endAppearanceTransition();
      to->endAppearanceTransition();
    }
    for (auto& c : leaving) {
      // A controller that is on the stack again by now stays a child.
      if (std::find(nav->stack_.begin(), nav->stack_.end(), c) != nav->stack_.end()) continue;
      c->willMoveToParentViewController(nullptr);
      c->removeFromParentViewController();
    }
    if (auto d = nav->delegate_.lock()) d->didShowViewController(*nav, *to, animated);
  };
  if (animated && fromView) {
    // The timer is not cancelled when a slide is ended early. The generation keeps such a late
    // timer from cutting short the slide that followed.
    RunLoop::main().scheduleTimer(kSlideSeconds, false, [weak, generation] {
      auto nav = std::static_pointer_cast<NavigationController>(weak.lock());
      if (nav && nav->slideGeneration_ == generation) nav->finishSlide();
    });
  } else {
    finishSlide();
  }
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  adopt(*this, stack_);
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    log("ui: a controller already on the navigation stack (or none) was pushed; refused");
    return;
  }
  finishSlide();
  auto from = topViewController();
  stack_.push_back(controller);
  addChildViewController(controller);
  controller->didMoveToParentViewController(this);
  if (!isViewLoaded()) return;
  show(from, controller, animated, true, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  adopt(*this, stack_);
  // The last controller is never popped; with fewer than two the answer is null.
  if (stack_.size() < 2) return nullptr;
  finishSlide();
  auto popped = stack_.back();
  stack_.pop_back();
  if (!isViewLoaded()) {
    popped->willMoveToParentViewController(nullptr);
    popped->removeFromParentViewController();
    return popped;
  }
  show(popped, stack_.back(), animated, false, {popped});
  return popped;
}

// From a stack A, B, C, D, popping to B removes and answers C and D, lowest first. Only D, the old
// top, slides away; a view of C still in place is taken out beforehand. A controller that is not
// on the stack, or is its top already, changes nothing.
std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  adopt(*this, stack_);
  auto it = std::find(stack_.begin(), stack_.end(), controller);
  if (it == stack_.end() || controller == stack_.back()) return {};
  finishSlide();
  auto from = stack_.back();
  std::vector<std::shared_ptr<ViewController>> removed(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  for (auto& c : removed) {
    if (c != from && c->isViewLoaded() && c->view()->superview()) c->view()->removeFromSuperview();
  }
  show(from, controller, animated, false, removed);
  return removed;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated);
}

// Nulls are dropped and a repeated controller keeps its first place. A changed top goes through
// show(), which also unparents the leaving controllers; with the same top, or none, that is done
// here at once and nothing slides.
void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  adopt(*this, stack_);
  std::vector<std::shared_ptr<ViewController>> unique;
  for (auto& c : controllers) {
    if (c && std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(c);
  }
  finishSlide();
  auto oldTop = topViewController();
  std::vector<std::shared_ptr<ViewController>> leaving;
  for (auto& c : stack_) {
    if (std::find(unique.begin(), unique.end(), c) == unique.end()) leaving.push_back(c);
  }
  const bool forward = oldTop && std::find(unique.begin(), unique.end(), oldTop) == unique.end();
  stack_ = std::move(unique);
  adopt(*this, stack_);
  auto newTop = topViewController();
  if (isViewLoaded()) {
    for (auto& c : leaving) {
      if (c != oldTop && c->isViewLoaded() && c->view()->superview()) c->view()->removeFromSuperview();
    }
    // Controllers that stay but are neither the old nor the new top must not leave a view behind
    // in the container.
    for (auto& c : stack_) {
      if (c != newTop && c != oldTop && c->isViewLoaded() && c->view()->superview() == view()) {
        c->view()->removeFromSuperview();
      }
    }
  }
  if (newTop && newTop != oldTop) {
    show(oldTop, newTop, animated, forward || !oldTop, leaving);
    return;
  }
  if (!newTop && oldTop && isViewLoaded() && oldTop->isViewLoaded()) {
    // Nothing takes the old top's place, so there is nothing to slide to:
    // it leaves at once, and says so while this controller is on screen.
    const bool onScreen = appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
    if (onScreen) oldTop->beginAppearanceTransition(false, false);
    if (oldTop->view()->superview() == view()) oldTop->view()->removeFromSuperview();
    if (onScreen) oldTop->endAppearanceTransition();
  }
  syncBarItems();
  for (auto& c : leaving) {
    c->willMoveToParentViewController(nullptr);
    c->removeFromParentViewController();
  }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (barHidden_ == hidden) return;
  barHidden_ = hidden;
  if (!isViewLoaded()) return;
  auto v = view();
  const Rect shown{0, StatusBar::height(), v->bounds().width(), NavigationBar::kHeight};
  // Just above the view: with a 20-point status bar, y goes from 20 up by 64 to -44, so the bar's
  // lower edge is at 0.
  const Rect away = shown.offsetBy(0, -(shown.y() + NavigationBar::kHeight));
  if (animated) {
    // The bar has to be visible to slide in either direction. When hiding, the hidden flag is set
    // only by layoutBar() from the timer, which reads barHidden_ at that moment.
    bar_->setHidden(false);
    bar_->setFrame(hidden ? shown : away);
    View::animate(0.3, [&] { bar_->setFrame(hidden ? away : shown); });
    std::weak_ptr<ViewController> weak = controllerSelf();
    RunLoop::main().scheduleTimer(0.3, false, [weak] {
      if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock())) nav->layoutBar();
    });
  } else {
    layoutBar();
  }
  // The content takes its new frame at once, without waiting for the bar. During a slide it is
  // left alone, as the slide's end sets the frame.
  if (auto top = topViewController(); top && top->isViewLoaded() && !pendingFinish_) {
    top->view()->setFrame(contentFrame());
  }
}

}  // namespace pf
