#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

namespace pf {

class NavigationController;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate();
  virtual void willShowViewController(NavigationController& /*nav*/, ViewController& /*controller*/,
                                      bool /*animated*/) {}
  virtual void didShowViewController(NavigationController& /*nav*/, ViewController& /*controller*/, bool /*animated*/) {
  }
};

// A stack of screens under a navigation bar. The top controller's view
// fills the navigation controller's view (under a translucent bar, which
// lies over it; below an opaque one); the bar sits under the status bar
// and shows the stack's navigation items, its back button popping the top.
//
// push, pop, popToRoot, popTo and setViewControllers change the stack at
// once; the views follow with a 0.35 s slide when animated (right to left
// for a push, back for a pop), at once otherwise; an empty list takes the
// top's view away at once, with nothing to slide to. The appearance calls of
// the leaving and coming top controllers follow the rule of ViewController
// while this controller is on screen; controllers between them that never
// showed get none. Pushed controllers become children; popped ones are
// removed from the children when their slide ends (pop answers them). A
// push or pop while a slide runs first ends that slide. Pushing a
// controller that is in the stack already is refused with a log line.
class NavigationController : public ViewController {
 public:
  static constexpr double kSlideSeconds = 0.35;

  explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
  ~NavigationController() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // What the user sees: the top controller, or what it presents.
  std::shared_ptr<ViewController> visibleViewController() const;

  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  std::shared_ptr<ViewController> popViewController(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                   bool animated);

  const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Where the top controller's view goes.
  Rect contentFrame();

  void loadView() override;
  void viewDidLayoutSubviews() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding() override;

 private:
  void show(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to, bool animated,
            bool forward, std::vector<std::shared_ptr<ViewController>> leaving);
  void finishSlide();
  void syncBarItems();
  void layoutBar();

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::function<void()> pendingFinish_;
  uint64_t slideGeneration_ = 0;
};

}  // namespace pf
