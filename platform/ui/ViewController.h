#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace pf {

class NavigationController;
class NavigationItem;
class Window;

// The controller of one screen (or part of one): owns a view, loaded
// lazily, and hears when it comes and goes. Made with std::make_shared
// (one made otherwise cannot present, contain or be contained).
//
// Lazy loading: view() loads the view on its first call, once: loadView()
// (the default makes a plain view of the screen's bounds), then
// viewDidLoad(). Anything that reads the view (a frame, a subview) loads
// it. Inside loadView, view() answers what setView has set so far (null
// before), so loadView can build on it without loading again; a loadView
// that sets no view gets the plain one. isViewLoaded() never loads.
//
// Appearance calls (viewWillAppear, viewDidAppear, viewWillDisappear,
// viewDidDisappear) come from the platform in pairs, will before did, and
// never twice in a row for the same direction. When one controller takes
// another's place the order is always: the leaving one's will-disappear,
// the coming one's will-appear, then (after the animation, on the
// run-loop clock) the leaving one's did-disappear and the coming one's
// did-appear. They come:
//  - the root controller of a window when the window shows it
//    (setRootViewController on a visible window, or the window becoming
//    visible) and when it is replaced;
//  - navigation (NavigationController): on push the old top leaves and
//    the new one comes (after a 0.35 s slide when animated); on pop the
//    other way round; only while the navigation controller itself is on
//    screen;
//  - presentation: the presenter leaves and the presented controller comes
//    (after a 0.3 s slide up when animated); dismissing is the other way
//    round. One presentation at a time per presenter: asking a
//    controller that presents already, or while a presentation is
//    running, is refused with a log line and no completion; asked while
//    a dismissal slides the presented screen away, it is taken once the
//    slide ends (a person's tap must not be lost to the slide), after
//    the dismissal's completion, as if asked then; the presented
//    controller may present in turn;
//  - child transitions (transitionFromViewController): from leaves, to
//    comes, the did calls when the duration has passed;
//  - forwarding: a controller passes its own calls on to its children
//    whose views are in its view tree (a navigation controller only to its
//    top controller); a child whose view is added to a parent already on
//    screen gets its calls only through a transition.
// The appearance methods have empty defaults; the platform's forwarding
// does not depend on subclasses calling them. After its will-disappear, a
// screen's input that is editing (a text field, a web view) ends: its
// keyboard or keypad goes with the screen.
//
// Presentation places the presented view over the whole window and hides
// the presenter's view until the dismissal. A child asked to present hands
// the presentation to its outermost parent, as the platform does.
//
// Layout: a controller whose view comes from the default loadView hears
// viewWillLayoutSubviews and viewDidLayoutSubviews around each layout
// pass of its view.
//
// Orientation: the application is portrait only; controllers answer the
// platform's questions (shouldAutorotate...) but nothing rotates by
// itself. A landscape screen turns its own root view (a quarter-turn
// transform).
class ViewController : public Responder {
 public:
  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  std::shared_ptr<ViewController> controllerSelf();
  // This controller as its own class or as one of the protocols it
  // follows, for the targets, delegates and data sources that hold it;
  // null while it is being made or destroyed, or when it is not a T.
  template <class T>
  std::shared_ptr<T> selfAs() {
    return std::dynamic_pointer_cast<T>(controllerSelf());
  }
  template <class T>
  std::weak_ptr<T> weakSelfAs() {
    return selfAs<T>();
  }

  // The view, loaded on first access.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}

  // The platform's appearance calls (with forwarding); callers that show
  // views themselves may use them too.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  // Between did-appear and will-disappear.
  bool isViewVisible() const { return appearance_ == Appearance::Appeared; }
  bool isAppearing() const { return appearance_ == Appearance::Appearing; }

  const std::string& title() const { return title_; }
  // Also the navigation item's title.
  void setTitle(std::string title);
  std::shared_ptr<NavigationItem> navigationItem();

  // Containment.
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
  // The nearest navigation controller among the parents (this one's own
  // when it is pushed), or null.
  std::shared_ptr<NavigationController> navigationController() const;

  struct TransitionOptions {
    AnimationOptions animation;
    // The new view fades in over the old one.
    bool crossDissolve = false;
  };
  // Replaces `from`'s view by `to`'s in from's superview; both must be
  // children of this controller. `animations` runs inside the animation;
  // the completion gets whether it finished.
  void transitionFromViewController(const std::shared_ptr<ViewController>& from,
                                    const std::shared_ptr<ViewController>& to, double duration,
                                    TransitionOptions options, const std::function<void()>& animations,
                                    std::function<void(bool finished)> completion);

  // Presentation.
  void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller presents, or, when it presents nothing,
  // this controller (or the parent that was presented).
  void dismissViewController(bool animated, std::function<void()> completion = {});
  // The older names.
  void presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    presentViewController(controller, animated);
  }
  void dismissModalViewControllerAnimated(bool animated) { dismissViewController(animated); }
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  bool isBeingPresentedOrDismissed() const { return transitioning_; }

  // Orientation questions; the defaults keep to portrait.
  virtual bool shouldAutorotate() const { return false; }
  // Orientation masks as the platform numbers them (2: portrait).
  virtual unsigned supportedInterfaceOrientations() const { return 2; }
  // 1 portrait, 2 upside down, 3 and 4 landscape.
  virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }
  virtual bool prefersStatusBarHidden() const { return false; }

  // The view's superview, as on the platform.
  std::shared_ptr<Responder> nextResponder() const override;

  // Window roots. The window keeps its root controller; its view fills
  // the window. On a visible window the old root disappears and the new
  // one appears at once; otherwise the new root appears when
  // windowDidBecomeVisible is called (Window::makeKeyAndVisible does so).
  static void setRootViewController(const std::shared_ptr<Window>& window,
                                    const std::shared_ptr<ViewController>& controller);
  static std::shared_ptr<ViewController> rootViewController(const Window* window);
  static void windowDidBecomeVisible(const std::shared_ptr<Window>& window);

 protected:
  // The controllers this one forwards its appearance calls to.
  virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding();

 private:
  friend class NavigationController;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  class RootView;
  void loadViewIfNeeded();
  std::shared_ptr<ViewController> presentationHost();

  std::shared_ptr<View> view_;
  bool loading_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  bool animated_ = false;
  std::vector<std::weak_ptr<ViewController>> forwarded_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  bool transitioning_ = false;
  bool dismissing_ = false;
  // Presentations asked for while a dismissal runs, taken once it ends.
  std::vector<std::function<void()>> afterDismissal_;
  bool hostWasHidden_ = false;
};

}  // namespace pf
