/*
 * Runs a controller's life: loads its view on demand, moves it through four appearance states,
 * links it to children, and shows it as a window's root, as a child or as a presented screen.
 * Those ways of showing a screen share one pair, beginAppearanceTransition and
 * endAppearanceTransition, which call the will and did hooks and pass them down to children.
 * Animated changes hold their controllers in a run-loop timer that makes the end calls. Links to
 * children and presented controllers are strong and the links back are weak, so they form no
 * cycle. Window roots are held in a process-wide list.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

// Both the length of the slide and the delay before the work that ends it, so the two stay in
// step.
constexpr double kPresentSeconds = 0.3;

// The weak window shows when the entry is stale, key is compared but not dereferenced, and
// controller is the strong reference that keeps a root alive.
struct RootEntry {
  std::weak_ptr<Window> window;
  const Window* key;
  std::shared_ptr<ViewController> controller;
};

std::vector<RootEntry>& roots() {
  static auto* entries = new std::vector<RootEntry>();  // lives for the whole process
  // Purging at each call releases the roots of dead windows and keeps a new window at a reused
  // address from matching an old key.
  std::erase_if(*entries, [](const RootEntry& e) { return e.window.expired(); });
  return *entries;
}

// Runs `done` after `seconds` on the run loop (at once for no time).
void after(double seconds, bool animated, std::function<void()> done) {
  // Here `done` has finished before this function returns, so callers must have their state
  // complete before they call it.
  if (!animated) {
    done();
    return;
  }
  RunLoop::main().scheduleTimer(seconds, false, std::move(done));
}

}  // namespace

// The default root view: tells its controller around its layout passes.
class ViewController::RootView : public View {
 public:
  RootView(const Rect& frame, std::weak_ptr<ViewController> owner) : View(frame), owner_(std::move(owner)) {}
  void layoutSubviews() override {
    // The controller owns this view, so the link back is weak. The lock keeps the controller alive
    // through the pass; a view that outlives its controller is still laid out, without the hooks.
    auto owner = owner_.lock();
    if (owner) owner->viewWillLayoutSubviews();
    View::layoutSubviews();
    if (owner) owner->viewDidLayoutSubviews();
  }

 private:
  std::weak_ptr<ViewController> owner_;
};

ViewController::ViewController() = default;

ViewController::~ViewController() {
  for (auto& child : children_) child->parent_.reset();
}

std::shared_ptr<ViewController> ViewController::controllerSelf() {
  // Null when no shared_ptr owns the object, and while it is being constructed or destroyed.
  return std::static_pointer_cast<ViewController>(weak_from_this().lock());
}

std::shared_ptr<View> ViewController::view() {
  if (!view_ && !loading_) loadViewIfNeeded();
  return view_;
}

void ViewController::loadViewIfNeeded() {
  if (view_ || loading_) return;
  // Holds the controller while loadView and viewDidLoad run, as either may drop the last outside
  // reference.
  auto keep = controllerSelf();
  loading_ = true;
  loadView();
  if (!view_) setView(std::make_shared<View>(Screen::bounds()));
  // Cleared before viewDidLoad, so the view counts as fully loaded there; view_ being set is what
  // stops a second load from then on.
  loading_ = false;
  viewDidLoad();
}

void ViewController::setView(std::shared_ptr<View> view) {
  // The old view lets go of this controller before the new one takes it. Setting null unloads: the
  // next view() loads again and viewDidLoad runs again.
  if (view_) view_->setViewController({});
  view_ = std::move(view);
  if (view_) view_->setViewController(weak_from_this());
}

void ViewController::loadView() {
  setView(std::make_shared<RootView>(Screen::bounds(), std::weak_ptr<ViewController>(controllerSelf())));
}

// Appearance.

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearanceForwarding() {
  std::vector<std::shared_ptr<ViewController>> out;
  // Reads view_ directly on both sides, so asking who takes part loads no view.
  if (!view_) return out;
  for (auto& child : children_) {
    if (child->view_ && child->view_->isDescendantOf(view_.get())) out.push_back(child);
  }
  return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  auto keep = controllerSelf();
  if (appearing) {
    // A repeated call in the same direction stops here, before the hooks and the forwarding. A
    // reversal passes: Appearing followed by a call with false goes to Disappearing, and
    // viewDidAppear is skipped for that round.
    if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
    loadViewIfNeeded();
    // Set before the hook, so a call in the same direction from inside viewWillAppear returns at
    // once.
    appearance_ = Appearance::Appearing;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
    // A screen that goes takes its keyboard with it: the input editing in
    // its view ends, or its input view (a keypad) would stay over what
    // comes.
    auto editing = std::dynamic_pointer_cast<View>(Responder::firstResponder());
    if (editing && isViewLoaded() && editing->isDescendantOf(view_.get())) {
      editing->resignFirstResponder();
    }
  }
  // Kept for endAppearanceTransition, which has no argument of its own to pass to the did hooks.
  animated_ = animated;
  // Remembers which children got the begin call, so the end call reaches those same ones even if
  // the view tree changes in between. The list is built after this controller's own hook, so child
  // views added there are included.
  forwarded_.clear();
  for (auto& child : childrenForAppearanceForwarding()) {
    forwarded_.push_back(child);
    child->beginAppearanceTransition(appearing, animated);
  }
}

void ViewController::endAppearanceTransition() {
  auto keep = controllerSelf();
  // The state picks the hook: Appearing becomes Appeared and a second end call then does nothing,
  // so an end without a begin is harmless.
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(animated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(animated_);
  } else {
    return;
  }
  // Taken out of the member first, since a child's hook may start a new transition here and refill
  // forwarded_ during the loop.
  auto forwarded = std::move(forwarded_);
  forwarded_.clear();
  for (auto& weak : forwarded) {
    if (auto child = weak.lock()) child->endAppearanceTransition();
  }
}

// Titles and items.

void ViewController::setTitle(std::string title) {
  title_ = std::move(title);
  navigationItem()->setTitle(title_);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
  return navigationItem_;
}

// Containment.

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  // Adding a present child again changes nothing, so children_ holds no duplicates.
  if (child->parent_.lock().get() == this) return;
  // A child has one parent at a time: leaving the old one calls its did-move hook with null before
  // the will-move hook names this controller.
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = controllerSelf();
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // The parent's list may hold the last reference; without this the erase would destroy the object
  // in the middle of the method.
  auto keep = controllerSelf();
  std::erase_if(parent->children_, [this](auto& c) { return c.get() == this; });
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  }
  return nullptr;
}

void ViewController::transitionFromViewController(const std::shared_ptr<ViewController>& from,
                                                  const std::shared_ptr<ViewController>& to, double duration,
                                                  TransitionOptions options, const std::function<void()>& animations,
                                                  std::function<void(bool)> completion) {
  auto isChild = [&](const std::shared_ptr<ViewController>& c) {
    return c && std::find(children_.begin(), children_.end(), c) != children_.end();
  };
  if (!isChild(from) || !isChild(to) || from == to || !from->view_ || !from->view_->superview()) {
    log("ui: a child transition needs two children of the controller, the first one's view shown");
    return;
  }
  auto keep = controllerSelf();
  auto container = from->view_->superview();
  auto toView = to->view();
  auto fromView = from->view_;
  container->insertSubviewAbove(toView, fromView.get());
  // Children of a controller that is off screen swap views without appearance calls. The answer is
  // fixed here so that the begin and end calls match when the timer fires.
  const bool visible = appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing;
  const bool animated = duration > 0;
  if (visible) {
    from->beginAppearanceTransition(false, animated);
    to->beginAppearanceTransition(true, animated);
  }
  // Set outside the animation block, so the change to 1 inside it is what gets animated.
  if (options.crossDissolve) toView->setAlpha(0);
  View::animate(duration, 0, options.animation, [&] {
    if (animations) animations();
    if (options.crossDissolve) toView->setAlpha(1);
  });
  // The completion keeps its own time, so a transition that changes no
  // animatable property still lasts its duration.
  RunLoop::main().scheduleTimer(std::max(0.0, duration), false,
                                [keep, from, to, fromView, visible, completion = std::move(completion)] {
                                  // The views may have changed during the wait: fromView may be
                                  // out of the tree already, or `to` may have taken it as its own.
                                  if (fromView->superview() && to->view_ != fromView) fromView->removeFromSuperview();
                                  if (visible) {
                                    from->endAppearanceTransition();
                                    to->endAppearanceTransition();
                                  }
                                  if (completion) completion(true);
                                });
}

// Presentation.

std::shared_ptr<ViewController> ViewController::presentationHost() {
  // The outermost parent carries the presentation state, so a request from a nested child and one
  // from its parent meet the same checks.
  auto host = controllerSelf();
  if (!host) return nullptr;
  while (auto p = host->parent_.lock()) host = p;
  return host;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
  if (!controller || controller.get() == this) return;
  auto host = presentationHost();
  if (!host) {
    log("ui: only a controller made with make_shared can present; refused");
    return;
  }
  // Tested before presented_ and transitioning_, which are also set during a dismissal; the other
  // order would refuse the request instead of queueing it.
  if (host->dismissing_) {
    // The screen going is still sliding away: the presentation waits for
    // its end rather than being lost.
    log("ui: a presentation asked for while a dismissal runs comes once the dismissal ends");
    host->afterDismissal_.push_back(
        [asker = std::weak_ptr<ViewController>(controllerSelf()), controller, animated, completion] {
          // The request goes through every check again, and is dropped if the asker is gone. Of
          // two queued on one host, the first to succeed sets presented_ and the second is
          // refused.
          if (auto me = asker.lock()) me->presentViewController(controller, animated, completion);
        });
    return;
  }
  if (host->presented_ || host->transitioning_) {
    log("ui: a controller that presents already (or is busy presenting) was asked to present another; refused");
    return;
  }
  if (controller->presenting_.lock() || controller->parent_.lock()) {
    log("ui: a controller that is presented or contained already cannot be presented; refused");
    return;
  }
  std::shared_ptr<Window> window = host->view_ ? host->view_->window() : nullptr;
  if (!window) window = Window::keyWindow();
  if (!window) {
    log("ui: no window to present in; refused");
    return;
  }
  const bool visible = host->appearance_ == Appearance::Appeared || host->appearance_ == Appearance::Appearing;
  // The links and the busy flag are set before view() below, which may run loadView and
  // viewDidLoad; a presentation asked for there is refused.
  host->presented_ = controller;
  controller->presenting_ = host;
  host->transitioning_ = true;
  auto view = controller->view();
  const Rect wb = window->bounds();
  window->addSubview(view);
  if (visible) {
    host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
  }
  if (animated) {
    // Starts just below the window: with bounds of 320 by 480, y goes from 480 to 0.
    view->setFrame({0, wb.height(), wb.width(), wb.height()});
    View::animate(kPresentSeconds, [&] { view->setFrame(wb); });
  } else {
    view->setFrame(wb);
  }
  after(kPresentSeconds, animated, [host, controller, visible, completion = std::move(completion)] {
    if (host->view_) {
      // The earlier hidden state is saved for the dismissal to restore. The presented view sits in
      // the window, not in the host's view, so hiding the host leaves it showing.
      host->hostWasHidden_ = host->view_->isHidden();
      host->view_->setHidden(true);
    }
    if (visible) {
      host->endAppearanceTransition();
      controller->endAppearanceTransition();
    }
    // Cleared before the completion, which may therefore dismiss or present again at once.
    host->transitioning_ = false;
    if (completion) completion();
  });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  std::shared_ptr<ViewController> host;
  // Climbs from this controller and stops at the first that presents or is presented. Presenting
  // is tested first, so a controller in the middle of a stack dismisses what is above it, not
  // itself.
  for (auto c = controllerSelf(); c; c = c->parent_.lock()) {
    if (c->presented_) {
      host = c;
      break;
    }
    if (auto p = c->presenting_.lock()) {
      host = p;
      break;
    }
  }
  if (!host) return;  // nothing presented: nothing to do
  if (host->transitioning_) {
    log("ui: a dismissal was asked while a presentation or dismissal runs; refused");
    return;
  }
  auto controller = host->presented_;
  // Controllers that the presented one presents in turn go with it.
  std::vector<std::shared_ptr<ViewController>> above;
  for (auto c = controller->presented_; c; c = c->presented_) above.push_back(c);
  // Topmost first, without animation. If A presents B, B presents C and C presents D, dismissing
  // from A removes D, then C, then slides B away. C was covered and has disappeared already, so
  // its two calls do nothing.
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    auto& c = *it;
    if (c->view_) c->view_->removeFromSuperview();
    c->beginAppearanceTransition(false, false);
    c->endAppearanceTransition();
    if (auto p = c->presenting_.lock()) p->presented_.reset();
    c->presenting_.reset();
  }
  // The presented view was hidden when the next one covered it; it is restored so that there is
  // something to slide.
  if (!above.empty() && controller->view_) controller->view_->setHidden(controller->hostWasHidden_);
  // With controllers above it, the presented one has already disappeared, yet the host must still
  // get its appear calls; the last term sees to that.
  const bool visible = controller->appearance_ == Appearance::Appeared ||
                       controller->appearance_ == Appearance::Appearing || !above.empty();
  host->transitioning_ = true;
  host->dismissing_ = true;
  // Shown again before the slide, so the host is visible behind the leaving view.
  if (host->view_) host->view_->setHidden(host->hostWasHidden_);
  if (visible) {
    controller->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);
  }
  auto view = controller->view_;
  if (animated && view) {
    Rect f = view->frame();
    View::animate(kPresentSeconds, [&] { view->setFrame(f.offsetBy(0, f.height())); });
  }
  after(kPresentSeconds, animated, [host, controller, view, visible, completion = std::move(completion)] {
    if (view) view->removeFromSuperview();
    if (visible) {
      controller->endAppearanceTransition();
      host->endAppearanceTransition();
    }
    host->presented_.reset();
    controller->presenting_.reset();
    host->transitioning_ = false;
    host->dismissing_ = false;
    if (completion) completion();
    // Runs after the flags are cleared and the completion is done, so a presentation made by the
    // completion wins over the waiting ones. The exchange empties the list first, so requests
    // queued during the loop go into a fresh one.
    for (auto& present : std::exchange(host->afterDismissal_, {})) present();
  });
}

// Responder chain.

std::shared_ptr<Responder> ViewController::nextResponder() const {
  // Skips the controller's own view, and does not load one: null without a view or a superview.
  return view_ ? std::static_pointer_cast<Responder>(view_->superview()) : nullptr;
}

// Window roots.

void ViewController::setRootViewController(const std::shared_ptr<Window>& window,
                                           const std::shared_ptr<ViewController>& controller) {
  if (!window) return;
  auto& entries = roots();
  auto it = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.key == window.get(); });
  std::shared_ptr<ViewController> old = it == entries.end() ? nullptr : it->controller;
  if (old == controller) return;
  const bool visible = !window->isHidden();
  if (old) {
    if (visible) old->beginAppearanceTransition(false, false);
    // A view that has since moved to another superview is left where it is.
    if (old->view_ && old->view_->superview() == window) old->view_->removeFromSuperview();
    if (visible) old->endAppearanceTransition();
  }
  // Recorded before view() below, so hooks that run during loading already find the new root. A
  // null controller leaves the entry in place with no root.
  if (it == entries.end()) {
    entries.push_back({window, window.get(), controller});
  } else {
    it->controller = controller;
  }
  if (!controller) return;
  window->setRootView(controller->view());
  if (visible) {
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition();
  }
}

std::shared_ptr<ViewController> ViewController::rootViewController(const Window* window) {
  for (auto& e : roots()) {
    if (e.key == window) return e.controller;
  }
  return nullptr;
}

void ViewController::windowDidBecomeVisible(const std::shared_ptr<Window>& window) {
  auto root = window ? rootViewController(window.get()) : nullptr;
  // A root that has appeared is left alone, so repeated calls for one window do no harm.
  if (!root || root->appearance_ == Appearance::Appeared || window->isHidden()) return;
  root->beginAppearanceTransition(true, false);
  root->endAppearanceTransition();
}

}  // namespace pf
