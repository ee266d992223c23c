#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace view_controller_test {

using Log = std::vector<std::string>;

// Writes its life into a shared log as "name.event".
class Screen : public ViewController {
 public:
  Screen(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
  void loadView() override {
    note("loadView");
    ViewController::loadView();
  }
  void viewDidLoad() override { note("viewDidLoad"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override { note("willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }

 private:
  void note(const std::string& what) { log_->push_back(name_ + "." + what); }
  std::string name_;
  Log* log_;
};

class Controllers : public ::testing::Test {
 protected:
  void SetUp() override {
    installManualClock(100);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
  }
  std::shared_ptr<Screen> screen(const std::string& name) { return std::make_shared<Screen>(name, &log); }
  Log take() { return std::exchange(log, {}); }
  Log log;
  std::shared_ptr<Window> window;
};

TEST_F(Controllers, TheViewLoadsOnFirstAccessAndOnlyOnce) {
  auto a = screen("a");
  a->setTitle("行情");
  a->navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("刷新"));
  EXPECT_FALSE(a->isViewLoaded());
  EXPECT_TRUE(log.empty());
  Rect f = a->view()->frame();  // reading the frame loads the view
  EXPECT_EQ(f, (Rect{0, 0, 320, 480}));
  EXPECT_EQ(take(), (Log{"a.loadView", "a.viewDidLoad"}));
  a->view();
  a->view()->setBackgroundColor(Color::white());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a->view()->viewController(), a);  // the controller is the view's next responder

  // A loadView that reads the view sees nothing yet and does not recurse;
  // one that sets no view gets a plain one.
  struct Careful : ViewController {
    std::shared_ptr<View> seen = std::make_shared<View>();
    int loads = 0;
    void loadView() override {
      ++loads;
      seen = view();
    }
  };
  auto careful = std::make_shared<Careful>();
  ASSERT_TRUE(careful->view());
  EXPECT_EQ(careful->seen, nullptr);
  EXPECT_EQ(careful->loads, 1);

  // One not made with make_shared still loads, and refuses to present.
  Screen local("local", &log);
  EXPECT_TRUE(local.view());
  local.presentViewController(screen("other"), false);
  EXPECT_EQ(take(), (Log{"local.loadView", "local.viewDidLoad"}));
}

TEST_F(Controllers, AWindowsRootAppearsAndItsChildrenHearOfIt) {
  auto root = screen("root");
  auto child = screen("child");
  auto stray = screen("stray");
  root->addChildViewController(child);
  root->addChildViewController(stray);
  root->view()->addSubview(child->view());  // the stray's view stays out of the tree
  take();
  ViewController::setRootViewController(window, root);
  EXPECT_EQ(take(), (Log{"root.willAppear", "child.willAppear", "root.didAppear", "child.didAppear"}));
  EXPECT_EQ(window->rootView(), root->view());

  auto next = screen("next");
  ViewController::setRootViewController(window, next);
  EXPECT_EQ(take(), (Log{"root.willDisappear", "child.willDisappear", "root.didDisappear", "child.didDisappear",
                         "next.loadView", "next.viewDidLoad", "next.willAppear", "next.didAppear"}));

  // A container made around the shown root takes its view along: the view
  // stays in the container when the container becomes the window's root.
  auto frame = screen("frame");
  frame->addChildViewController(next);
  frame->view()->addSubview(next->view());
  take();
  ViewController::setRootViewController(window, frame);
  EXPECT_EQ(next->view()->superview(), frame->view());
  EXPECT_EQ(take(), (Log{"next.willDisappear", "next.didDisappear", "frame.willAppear", "next.willAppear",
                         "frame.didAppear", "next.didAppear"}));

  // A window that is not yet shown shows its root when it becomes visible.
  auto hidden = std::make_shared<Window>();
  auto later = screen("later");
  ViewController::setRootViewController(hidden, later);
  EXPECT_EQ(take(), (Log{"later.loadView", "later.viewDidLoad"}));
  hidden->makeKeyAndVisible();
  EXPECT_EQ(take(), (Log{"later.willAppear", "later.didAppear"}));
  hidden->makeKeyAndVisible();
  ViewController::windowDidBecomeVisible(hidden);  // once only
  EXPECT_TRUE(take().empty());
}

TEST_F(Controllers, PushAndPopSlideAndTellBothScreens) {
  auto a = screen("a");
  auto nav = std::make_shared<NavigationController>(a);
  ViewController::setRootViewController(window, nav);
  EXPECT_EQ(take(), (Log{"a.loadView", "a.viewDidLoad", "a.willAppear", "a.didAppear"}));
  EXPECT_EQ(a->navigationController(), nav);

  auto b = screen("b");
  nav->pushViewController(b, true);
  EXPECT_EQ(take(), (Log{"b.loadView", "b.viewDidLoad", "a.willDisappear", "b.willAppear"}));
  EXPECT_EQ(nav->topViewController(), b);
  TouchInjector::wait(0.34);
  EXPECT_TRUE(log.empty());  // still sliding
  TouchInjector::wait(0.01);
  EXPECT_EQ(take(), (Log{"a.didDisappear", "b.didAppear"}));
  EXPECT_EQ(b->view()->superview(), nav->view());
  EXPECT_EQ(a->view()->superview(), nullptr);
  EXPECT_EQ(b->view()->frame(), nav->contentFrame());

  auto popped = nav->popViewController(true);
  EXPECT_EQ(popped, b);
  EXPECT_EQ(take(), (Log{"b.willDisappear", "a.willAppear"}));
  EXPECT_EQ(b->parentViewController(), nav);  // until the slide ends
  TouchInjector::wait(0.35);
  EXPECT_EQ(take(), (Log{"b.didDisappear", "a.didAppear"}));
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(nav->childViewControllers().size(), 1u);

  // Without animation all four come at once; a push during a slide ends it first.
  auto c = screen("c");
  auto d = screen("d");
  nav->pushViewController(c, false);
  EXPECT_EQ(take(),
            (Log{"c.loadView", "c.viewDidLoad", "a.willDisappear", "c.willAppear", "a.didDisappear", "c.didAppear"}));
  nav->pushViewController(d, true);
  nav->popToRootViewController(true);
  TouchInjector::wait(0.35);
  EXPECT_EQ(take(), (Log{"d.loadView", "d.viewDidLoad", "c.willDisappear", "d.willAppear", "c.didDisappear",
                         "d.didAppear", "d.willDisappear", "a.willAppear", "d.didDisappear", "a.didAppear"}));
  EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a}));
  EXPECT_EQ(c->parentViewController(), nullptr);  // went without a word: it was never on screen again

  // The bar's back button pops.
  nav->pushViewController(b, false);
  take();
  runViewUpdates();
  ASSERT_TRUE(nav->navigationBar()->backButton());
  TouchInjector fingers;
  auto back = nav->navigationBar()->backButton();
  fingers.tap(back->convertPoint(back->bounds().center(), nullptr));
  TouchInjector::wait(0.35);
  EXPECT_EQ(take(), (Log{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
}

TEST_F(Controllers, SettingTheWholeStackShowsOnlyItsTop) {
  using Stack = std::vector<std::shared_ptr<ViewController>>;
  auto a = screen("a");
  auto nav = std::make_shared<NavigationController>(a);
  ViewController::setRootViewController(window, nav);
  take();
  auto b = screen("b");
  b->setTitle("首页");
  auto c = screen("c");
  nav->setViewControllers({b, nullptr, c, b});  // no nulls, no repeats
  EXPECT_EQ(take(),
            (Log{"c.loadView", "c.viewDidLoad", "a.willDisappear", "c.willAppear", "a.didDisappear", "c.didAppear"}));
  EXPECT_EQ(nav->viewControllers(), (Stack{b, c}));
  EXPECT_EQ(nav->childViewControllers(), (Stack{b, c}));
  EXPECT_FALSE(b->isViewLoaded());  // below the top: never shown
  EXPECT_EQ(b->navigationController(), nav);
  EXPECT_EQ(a->parentViewController(), nullptr);
  EXPECT_EQ(a->view()->superview(), nullptr);
  EXPECT_EQ(c->view()->superview(), nav->view());
  EXPECT_EQ(c->view()->frame(), nav->contentFrame());
  runViewUpdates();
  ASSERT_TRUE(nav->navigationBar()->backButton());
  EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "‹ 首页");

  // The same top stays without a word while the screens under it change.
  a->setTitle("行情");
  nav->setViewControllers({a, c});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a->parentViewController(), nav);
  EXPECT_EQ(b->parentViewController(), nullptr);
  runViewUpdates();
  EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "‹ 行情");

  // A new top slides in like a push; the old one leaves when the slide ends.
  auto d = screen("d");
  nav->setViewControllers({a, d}, true);
  EXPECT_EQ(take(), (Log{"d.loadView", "d.viewDidLoad", "c.willDisappear", "d.willAppear"}));
  EXPECT_EQ(c->parentViewController(), nav);
  TouchInjector::wait(NavigationController::kSlideSeconds);
  EXPECT_EQ(take(), (Log{"c.didDisappear", "d.didAppear"}));
  EXPECT_EQ(c->parentViewController(), nullptr);
  EXPECT_EQ(c->view()->superview(), nullptr);

  // An empty stack takes the top's view away at once and says so.
  nav->setViewControllers({}, true);
  EXPECT_EQ(take(), (Log{"d.willDisappear", "d.didDisappear"}));
  EXPECT_EQ(nav->topViewController(), nullptr);
  EXPECT_EQ(d->view()->superview(), nullptr);
  EXPECT_TRUE(nav->childViewControllers().empty());
  EXPECT_TRUE(nav->navigationBar()->items().empty());
  TouchInjector::wait(1);
  EXPECT_TRUE(log.empty());
  nav->pushViewController(a, false);
  EXPECT_EQ(take(), (Log{"a.willAppear", "a.didAppear"}));
  EXPECT_EQ(a->view()->superview(), nav->view());
}

TEST_F(Controllers, HidingTheNavigationBarGivesItsRoomToTheContent) {
  StatusBar::reset();
  const Rect whole{0, 0, 320, 480};
  const Rect barShown{0, 20, 320, 44};
  const Rect barAway{0, -44, 320, 44};  // above the screen, status bar and all
  struct Case {
    bool translucent;
    bool animated;
    Rect contentUnderShownBar;
  };
  for (Case c : {Case{false, false, {0, 64, 320, 416}}, Case{false, true, {0, 64, 320, 416}}, Case{true, false, whole},
                 Case{true, true, whole}}) {
    SCOPED_TRACE(std::string(c.translucent ? "translucent" : "opaque") + (c.animated ? ", animated" : ""));
    auto a = screen("a");
    auto nav = std::make_shared<NavigationController>(a);
    auto bar = nav->navigationBar();
    bar->setTranslucent(c.translucent);
    ViewController::setRootViewController(window, nav);
    runViewUpdates();
    EXPECT_EQ(a->view()->frame(), c.contentUnderShownBar);
    EXPECT_EQ(bar->frame(), barShown);

    // Hiding: the content takes the room at once; an animated bar slides up
    // out of sight before it hides.
    nav->setNavigationBarHidden(true, c.animated);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(nav->contentFrame(), whole);
    EXPECT_EQ(a->view()->frame(), whole);
    EXPECT_EQ(bar->isHidden(), !c.animated);
    if (c.animated) {
      EXPECT_EQ(bar->presentation().frame(), barShown);
      EXPECT_EQ(bar->frame(), barAway);
    }
    TouchInjector::wait(0.3);
    EXPECT_TRUE(bar->isHidden());
    runViewUpdates();
    EXPECT_EQ(a->view()->frame(), whole);  // a layout pass keeps it

    // Showing: the bar is back at once, sliding down when animated.
    nav->setNavigationBarHidden(false, c.animated);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame(), barShown);
    if (c.animated) {
      EXPECT_EQ(bar->presentation().frame(), barAway);
    }
    EXPECT_EQ(a->view()->frame(), c.contentUnderShownBar);
    TouchInjector::wait(0.3);
    EXPECT_EQ(bar->presentation().frame(), barShown);
    EXPECT_FALSE(bar->isHidden());
    runViewUpdates();
    EXPECT_EQ(a->view()->frame(), c.contentUnderShownBar);
  }

  // Hidden before the view loads: the view comes without the bar.
  auto b = screen("b");
  auto nav = std::make_shared<NavigationController>(b);
  nav->navigationBar()->setTranslucent(false);
  nav->setNavigationBarHidden(true);
  ViewController::setRootViewController(window, nav);
  EXPECT_TRUE(nav->navigationBar()->isHidden());
  EXPECT_EQ(b->view()->frame(), whole);
}

TEST_F(Controllers, AStackOffScreenChangesWithoutAppearanceCalls) {
  auto a = screen("a");
  auto b = screen("b");
  auto nav = std::make_shared<NavigationController>(a);
  nav->pushViewController(b, true);
  EXPECT_TRUE(log.empty());  // nothing loads or appears yet
  ViewController::setRootViewController(window, nav);
  EXPECT_EQ(take(), (Log{"b.loadView", "b.viewDidLoad", "b.willAppear", "b.didAppear"}));
  EXPECT_FALSE(a->isViewLoaded());
}

TEST_F(Controllers, PresentationIsOneAtATimeAndTellsBothSides) {
  auto a = screen("a");
  auto nav = std::make_shared<NavigationController>(a);
  ViewController::setRootViewController(window, nav);
  take();
  auto modal = screen("modal");
  int done = 0;
  a->presentViewController(modal, true, [&] { ++done; });  // a child hands it to the navigation controller
  EXPECT_EQ(nav->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), nav);
  EXPECT_EQ(take(), (Log{"modal.loadView", "modal.viewDidLoad", "a.willDisappear", "modal.willAppear"}));
  EXPECT_EQ(modal->view()->presentation().frame(), (Rect{0, 480, 320, 480}));  // sliding up from below

  auto second = screen("second");
  nav->presentViewController(second, false, [&] { done += 100; });  // busy: refused
  TouchInjector::wait(0.3);
  EXPECT_EQ(take(), (Log{"a.didDisappear", "modal.didAppear"}));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(modal->view()->frame(), window->bounds());
  EXPECT_TRUE(nav->view()->isHidden());
  nav->presentViewController(second, false, [&] { done += 100; });  // presents already: refused
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(second->isViewLoaded());

  // The presented screen may present in turn. Asked to dismiss, a
  // controller that presents dismisses what it presents; one that does
  // not asks its presenter.
  auto inner = screen("inner");
  modal->presentViewController(inner, false);
  EXPECT_EQ(take(), (Log{"inner.loadView", "inner.viewDidLoad", "modal.willDisappear", "inner.willAppear",
                         "modal.didDisappear", "inner.didAppear"}));
  modal->dismissViewController(false);
  EXPECT_EQ(take(), (Log{"inner.willDisappear", "modal.willAppear", "inner.didDisappear", "modal.didAppear"}));
  EXPECT_EQ(modal->presentedViewController(), nullptr);
  modal->dismissViewController(true, [&] { done += 10; });
  EXPECT_EQ(take(), (Log{"modal.willDisappear", "a.willAppear"}));
  TouchInjector::wait(0.3);
  EXPECT_EQ(take(), (Log{"modal.didDisappear", "a.didAppear"}));
  EXPECT_EQ(done, 11);
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_EQ(modal->view()->superview(), nullptr);
  EXPECT_FALSE(nav->view()->isHidden());

  // Dismissing from the bottom of a stack of presentations takes them all.
  nav->presentViewController(modal, false);
  modal->presentViewController(inner, false);
  take();
  nav->dismissViewController(false);
  EXPECT_EQ(take(), (Log{"inner.willDisappear", "inner.didDisappear", "a.willAppear", "a.didAppear"}));
  EXPECT_EQ(inner->view()->superview(), nullptr);
  EXPECT_EQ(modal->view()->superview(), nullptr);
  nav->dismissViewController(true);  // nothing presented: nothing happens
  EXPECT_TRUE(log.empty());
}

// A presentation asked for while the presented screen slides away (a
// person opening it again at once) is taken when the slide ends: after
// the dismissal's own completion, as if asked then. A second one asked in
// the same slide is refused then, as one asked while the first shows.
TEST_F(Controllers, APresentationAskedDuringADismissalComesOnceTheSlideEnds) {
  auto a = screen("a");
  auto nav = std::make_shared<NavigationController>(a);
  ViewController::setRootViewController(window, nav);
  auto shown = screen("first");
  std::string shownName = "first";
  nav->presentViewController(shown, false);
  int round = 0;
  for (double into : {0.0, 0.1, 0.2, 0.29}) {
    SCOPED_TRACE(into);
    take();
    std::vector<std::string> done;
    nav->dismissViewController(true, [&] { done.push_back("dismissed"); });
    TouchInjector::wait(into);
    const std::string name = "again" + std::to_string(++round);
    auto again = screen(name);
    auto other = screen("other");
    a->presentViewController(again, true, [&] { done.push_back("again"); });
    nav->presentViewController(other, true, [&] { done.push_back("other"); });
    EXPECT_EQ(nav->presentedViewController(), shown) << "the slide goes on";
    TouchInjector::wait(0.3 - into);
    EXPECT_EQ(take(), (Log{shownName + ".willDisappear", "a.willAppear", shownName + ".didDisappear", "a.didAppear",
                           name + ".loadView", name + ".viewDidLoad", "a.willDisappear", name + ".willAppear"}));
    EXPECT_EQ(nav->presentedViewController(), again);
    EXPECT_FALSE(other->isViewLoaded()) << "one presentation at a time";
    TouchInjector::wait(0.3);
    EXPECT_EQ(take(), (Log{"a.didDisappear", name + ".didAppear"}));
    EXPECT_EQ(again->view()->frame(), window->bounds());
    EXPECT_EQ(done, (std::vector<std::string>{"dismissed", "again"}));
    shown = again;
    shownName = name;
  }
}

TEST_F(Controllers, AChildTransitionSwapsViewsAndForwardsAppearance) {
  auto panel = screen("panel");
  auto news = screen("news");
  auto notices = screen("notices");
  panel->addChildViewController(news);
  panel->addChildViewController(notices);
  auto container = std::make_shared<View>(Rect{0, 70, 320, 110});
  panel->view()->addSubview(container);
  container->addSubview(news->view());
  ViewController::setRootViewController(window, panel);
  take();
  bool finished = false;
  ViewController::TransitionOptions dissolve;
  dissolve.crossDissolve = true;
  panel->transitionFromViewController(news, notices, 0.3, dissolve, {}, [&](bool f) { finished = f; });
  EXPECT_EQ(take(), (Log{"notices.loadView", "notices.viewDidLoad", "news.willDisappear", "notices.willAppear"}));
  EXPECT_EQ(notices->view()->superview(), container);
  TouchInjector::wait(0.3);
  EXPECT_TRUE(finished);
  EXPECT_EQ(take(), (Log{"news.didDisappear", "notices.didAppear"}));
  EXPECT_EQ(news->view()->superview(), nullptr);
  EXPECT_EQ(notices->view()->alpha(), 1);

  // Only children can take part.
  panel->transitionFromViewController(notices, screen("outsider"), 0.3, {}, {}, [&](bool) { finished = false; });
  TouchInjector::wait(1);
  EXPECT_TRUE(finished);
}

struct Answers {
  virtual ~Answers() = default;
};
struct Unrelated {
  virtual ~Unrelated() = default;
};
class AnsweringScreen : public ViewController, public Answers {
 public:
  AnsweringScreen() { duringConstruction = selfAs<AnsweringScreen>(); }
  std::shared_ptr<AnsweringScreen> duringConstruction;
};

// A screen that goes takes its keyboard with it: the field editing in its
// view (hidden, as the password keypad's is) stops and its keypad leaves
// the window, however the screen goes; a field editing elsewhere goes on.
TEST_F(Controllers, AScreenThatGoesTakesItsKeypadWithIt) {
  struct Case {
    const char* name;
    bool fieldInNext;  // the field is the next screen's, which goes back
    std::function<void(NavigationController&, const std::shared_ptr<Screen>&)> leave;
  };
  const Case cases[] = {
      {"pushed over", false, [](NavigationController& nav, auto& next) { nav.pushViewController(next, false); }},
      {"popped", true, [](NavigationController& nav, auto&) { nav.popViewController(false); }},
      {"presented over", false, [](NavigationController& nav, auto& next) { nav.presentViewController(next, false); }},
      {"replaced as the window's root", false,
       [this](NavigationController&, auto& next) { ViewController::setRootViewController(window, next); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto first = screen("first");
    auto next = screen("next");
    auto nav = std::make_shared<NavigationController>(first);
    ViewController::setRootViewController(window, nav);
    if (c.fieldInNext) nav->pushViewController(next, false);
    auto field = std::make_shared<TextField>(Rect{});
    field->setHidden(true);
    (c.fieldInNext ? next : first)->view()->addSubview(field);
    auto pad = std::make_shared<View>(Rect{0, 0, 320, 216});
    field->setInputView(pad);
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_EQ(pad->superview(), window);
    c.leave(*nav, next);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(pad->superview(), nullptr);
    EXPECT_FALSE(Keyboard::isShown());
    if (nav->presentedViewController()) nav->dismissViewController(false);
  }

  auto first = screen("first");
  auto nav = std::make_shared<NavigationController>(first);
  ViewController::setRootViewController(window, nav);
  auto outside = std::make_shared<TextField>(Rect{0, 0, 100, 30});
  window->addSubview(outside);
  ASSERT_TRUE(outside->becomeFirstResponder());
  nav->pushViewController(screen("next"), false);
  EXPECT_TRUE(outside->isFirstResponder());
  outside->resignFirstResponder();
}

TEST_F(Controllers, AControllerHandsItselfOutAsItsClassOrItsProtocols) {
  auto screen = std::make_shared<AnsweringScreen>();
  EXPECT_EQ(screen->duringConstruction, nullptr);  // not shared yet
  EXPECT_EQ(screen->selfAs<AnsweringScreen>(), screen);
  std::shared_ptr<Answers> protocol = screen->selfAs<Answers>();
  EXPECT_EQ(protocol.get(), static_cast<Answers*>(screen.get()));
  EXPECT_EQ(screen->selfAs<Unrelated>(), nullptr);
  protocol.reset();
  std::weak_ptr<AnsweringScreen> weak = screen->weakSelfAs<AnsweringScreen>();
  screen.reset();
  EXPECT_TRUE(weak.expired());  // handing itself out keeps nothing alive
}

}  // namespace view_controller_test
}  // namespace pf
