/*
 * Puts real views in a real window, sends it fingers at window points, and checks which handlers
 * ran, in what order, and which colours a snapshot holds. Touch tests share one pattern: logging
 * views append a line per handler call to a vector owned by the test, and the whole vector is
 * compared afterwards, so an extra or misplaced call fails as surely as a missing one. Fingers are
 * plain numbers picked by the test and keep their view from going down until they end or are
 * cancelled. Positions are worked out by hand for a window 320 points wide at two pixels per
 * point.
 */
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/demo/DemoScene.h"

namespace pf {
namespace window_test {

constexpr float kPi = std::numbers::pi_v<float>;

// Records every touch handler call as "name.phase(count)".
class TouchLog : public View {
 public:
  // The log vector is borrowed, not owned, so it has to outlive the last touch delivered to this
  // view.
  TouchLog(std::string name, std::vector<std::string>* log, const Rect& frame, bool forward = false)
      : View(frame), name_(std::move(name)), log_(log), forward_(forward) {}
  // Forwarding calls the platform's own handlers: on to the next responder.
  void touchesBegan(const TouchSet& t, const Event& e) override {
    // The entry is written before forwarding, so a view's line stands ahead of its parent's. The
    // qualified name runs the base handler directly; a plain call would come straight back to this
    // override.
    if (note("began", t)) Responder::touchesBegan(t, e);
  }
  void touchesMoved(const TouchSet& t, const Event& e) override {
    if (note("moved", t)) Responder::touchesMoved(t, e);
  }
  void touchesEnded(const TouchSet& t, const Event& e) override {
    if (note("ended", t)) Responder::touchesEnded(t, e);
  }
  void touchesCancelled(const TouchSet& t, const Event& e) override {
    if (note("cancelled", t)) Responder::touchesCancelled(t, e);
  }
  Point lastLocation;
  int lastTapCount = 0;

 private:
  // Does the work common to the four handlers, and returns whether the caller should forward. The
  // set must not be empty, because location and tap count are taken from its first touch alone.
  // The location is in this view's own co-ordinates.
  bool note(const char* phase, const TouchSet& t) {
    log_->push_back(name_ + "." + phase + "(" + std::to_string(t.size()) + ")");
    lastLocation = t.front()->locationInView(this);
    lastTapCount = t.front()->tapCount();
    return forward_;
  }
  std::string name_;
  std::vector<std::string>* log_;
  bool forward_;
};

// Stands between a view and its superview in the responder chain. It logs a beginning touch and
// does not forward it, so the chain stops here for that phase. The log pointer must be set before
// a touch arrives, and the chain ends here once the view is gone.
struct Controller : Responder {
  std::vector<std::string>* log;
  std::weak_ptr<View> view;
  void touchesBegan(const TouchSet&, const Event&) override { log->emplace_back("controller.began"); }
  std::shared_ptr<Responder> nextResponder() const override {
    auto v = view.lock();
    return v ? v->superview() : nullptr;
  }
};

// Hit testing finds nothing in a hidden window, so the tests need one that has already been shown.
std::shared_ptr<Window> visibleWindow() {
  auto w = std::make_shared<Window>();
  w->makeKeyAndVisible();
  return w;
}

TEST(Window, HitTestingThroughALandscapeRoot) {
  auto window = visibleWindow();
  std::vector<std::string> log;
  // The landscape chart screen: a 480 x 320 root turned a quarter turn.
  auto root = std::make_shared<TouchLog>("root", &log, Rect{0, 0, 480, 320});
  root->setCenter({160, 240});
  // The turn is about the centre, so a window point (x, y) lands at landscape (y, 320 - x). For
  // example, (280, 430) becomes (430, 40).
  root->setTransform(AffineTransform::rotation(kPi / 2));
  window->addSubview(root);
  auto back = std::make_shared<TouchLog>("back", &log, Rect{400, 20, 60, 40});
  root->addSubview(back);

  EXPECT_EQ(window->hitTest({280, 430}, nullptr), back);  // landscape (430, 40)
  EXPECT_EQ(window->hitTest({280, 350}, nullptr), root);  // landscape (350, 40): beside it
  EXPECT_EQ(window->hitTest({100, 10}, nullptr), root);   // landscape (10, 60)
  window->sendTouches(TouchPhase::Began, {{1, {280, 430}}});
  // Landscape (430, 40) less the origin of `back`, (400, 20), leaves (30, 20), so the location has
  // gone through the rotation as well as the offset.
  EXPECT_EQ(back->lastLocation, (Point{30, 20}));
  window->sendTouches(TouchPhase::Ended, {{1, {280, 430}}});
  EXPECT_EQ(log, (std::vector<std::string>{"back.began(1)", "back.ended(1)"}));
  EXPECT_EQ(Window::keyWindow(), window);
}

TEST(Window, HitTestingSkipsWhatCannotBeTouched) {
  auto window = visibleWindow();
  auto base = std::make_shared<View>(Rect{0, 0, 100, 100});
  auto front = std::make_shared<View>(Rect{0, 0, 50, 50});
  auto outside = std::make_shared<View>(Rect{150, 0, 50, 50});  // outside its parent's bounds
  window->addSubview(base);
  base->addSubview(front);
  base->addSubview(outside);
  EXPECT_EQ(window->hitTest({10, 10}, nullptr), front);
  // The point lies inside `outside`, which starts at x = 150, but beyond the 100-point width of
  // `base`. The parent is ruled out first, so its subviews are not reached and the window itself
  // is hit.
  EXPECT_EQ(window->hitTest({160, 10}, nullptr), window);
  // Each lambda has its own type, so they are wrapped in std::function to give the list a single
  // element type.
  for (auto off : {std::function<void()>([&] { front->setHidden(true); }),
                   std::function<void()>([&] { front->setUserInteractionEnabled(false); }),
                   std::function<void()>([&] { front->setAlpha(0); })}) {
    off();
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), base);
    // All three settings are put back after each round, so every round tests one cause alone.
    front->setHidden(false);
    front->setUserInteractionEnabled(true);
    front->setAlpha(1);
  }
  auto hidden = std::make_shared<Window>();  // a window is hidden until made visible
  EXPECT_FALSE(hidden->hitTest({10, 10}, nullptr));
}

TEST(Window, TouchesStayWithTheirViewAndPassUpTheResponderChain) {
  auto window = visibleWindow();
  std::vector<std::string> log;
  auto parent = std::make_shared<TouchLog>("parent", &log, Rect{0, 0, 200, 200});
  auto left = std::make_shared<TouchLog>("left", &log, Rect{0, 0, 100, 100}, true);
  auto right = std::make_shared<TouchLog>("right", &log, Rect{100, 0, 100, 100});
  window->addSubview(parent);
  parent->addSubview(left);
  parent->addSubview(right);

  window->sendTouches(TouchPhase::Began, {{1, {50, 50}}});
  window->sendTouches(TouchPhase::Moved, {{1, {150, 50}}});  // over the right view now
  EXPECT_EQ(left->lastLocation, (Point{150, 50}));           // still the left view's touch
  window->sendTouches(TouchPhase::Ended, {{1, {150, 50}}});
  // `left` forwards and `parent` does not, so each phase gives two lines, child first. `right`
  // never appears, although the finger moved over it and was lifted there.
  EXPECT_EQ(log, (std::vector<std::string>{"left.began(1)", "parent.began(1)", "left.moved(1)", "parent.moved(1)",
                                           "left.ended(1)", "parent.ended(1)"}));

  // A view controller sits between a view and its superview.
  log.clear();
  auto controller = std::make_shared<Controller>();
  controller->log = &log;
  controller->view = left;
  left->setViewController(controller);
  window->sendTouches(TouchPhase::Began, {{2, {10, 10}}});
  window->sendTouches(TouchPhase::Cancelled, {{2, {10, 10}}});
  // Only the first two entries are compared, because the cancel phase adds more after them.
  EXPECT_EQ(log[0], "left.began(1)");
  EXPECT_EQ(log[1], "controller.began");
  EXPECT_EQ(window->activeTouchCount(), 0u);
}

TEST(Window, SecondFingersAndTapCounts) {
  auto window = visibleWindow();
  std::vector<std::string> log;
  auto single = std::make_shared<TouchLog>("single", &log, Rect{0, 0, 100, 100});
  auto multi = std::make_shared<TouchLog>("multi", &log, Rect{100, 0, 100, 100});
  multi->setMultipleTouchEnabled(true);
  window->addSubview(single);
  window->addSubview(multi);
  // Three fingers go down in one call, and the two on `multi` reach it together as one call with a
  // count of 2.
  window->sendTouches(TouchPhase::Began, {{1, {10, 10}}, {2, {110, 10}}, {3, {120, 10}}});
  window->sendTouches(TouchPhase::Began, {{4, {20, 20}}});  // a second finger on `single`: not shown to it
  window->sendTouches(TouchPhase::Ended, {{1, {10, 10}}, {2, {110, 10}}, {3, {120, 10}}, {4, {20, 20}}});
  // Finger 4 was lifted too, yet `single` still reports an end with a count of 1: a touch it was
  // not shown beginning is not shown ending either.
  EXPECT_EQ(log, (std::vector<std::string>{"single.began(1)", "multi.began(2)", "single.ended(1)", "multi.ended(2)"}));

  // A clock moved by hand makes the gaps between taps exact, whatever the speed of the machine.
  auto clock = installManualClock(1000);
  auto tap = [&](Point p) {
    window->sendTouches(TouchPhase::Began, {{9, p}});
    window->sendTouches(TouchPhase::Ended, {{9, p}});
  };
  tap({50, 50});
  clock->advance(0.2);
  // 0.2 seconds later and 2 points away still counts as the second tap of a pair. The next one, a
  // full second later at the same point, starts again from 1.
  tap({52, 50});
  EXPECT_EQ(single->lastTapCount, 2);
  clock->advance(1);
  tap({52, 50});
  EXPECT_EQ(single->lastTapCount, 1);
}

TEST(Window, SnapshotShowsTheTreeAtScreenScale) {
  auto window = visibleWindow();
  window->setBackgroundColor(Color::white());
  auto panel = std::make_shared<View>(Rect{20, 20, 100, 60});
  panel->setBackgroundColor(Color::blue());
  panel->layer().borderWidth = 4;
  panel->layer().borderColor = Color::red();
  window->addSubview(panel);
  auto faded = std::make_shared<View>(Rect{20, 100, 100, 60});
  faded->setBackgroundColor(Color::black());
  faded->setAlpha(0.5f);
  window->addSubview(faded);
  auto clipper = std::make_shared<View>(Rect{20, 200, 50, 50});
  clipper->setClipsToBounds(true);
  auto overflow = std::make_shared<View>(Rect{0, 0, 200, 50});
  overflow->setBackgroundColor(Color::green());
  clipper->addSubview(overflow);
  window->addSubview(clipper);
  // A turned view shows turned.
  struct Bar : View {
    using View::View;
    // Draws in its own unturned 40 x 10 space; the view's transform does the turning.
    void drawRect(GraphicsContext& ctx, const Rect&) override {
      ctx.setFillColor(Color::orange());
      ctx.fillRect({0, 0, 40, 10});
    }
  };
  auto bar = std::make_shared<Bar>(Rect{200, 200, 40, 10});
  bar->setTransform(AffineTransform::rotation(kPi / 2));
  window->addSubview(bar);

  ImagePtr img = window->snapshotWindow();
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixelWidth(), 640);
  EXPECT_TRUE(window->writeWindowSnapshot("ui_window.png"));
  // Takes points and reads pixels, two for each point, which is why a 320-point window gives an
  // image 640 pixels wide.
  auto at = [&](float x, float y) { return img->pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
  EXPECT_EQ(at(70, 50), Color::blue());
  EXPECT_EQ(at(21, 50), Color::red());  // border inside the edge
  EXPECT_EQ(at(70, 130), Color(0.5f, 0.5f, 0.5f, 1)) << at(70, 130);
  EXPECT_EQ(at(60, 220), Color::green());
  // `overflow` reaches from x = 20 to 220, but its parent ends at 70, so x = 60 is green and x =
  // 100 shows the window's white.
  EXPECT_EQ(at(100, 220), Color::white());   // clipped away
  EXPECT_EQ(at(220, 220), Color::orange());  // turned bar: 10 wide, 40 high around (220, 205)
  // This point was inside the bar before the turn, when it covered x = 200 to 240. Turned, it
  // covers only 215 to 225, and y = 185 to 225.
  EXPECT_EQ(at(230, 205), Color::white());
  EXPECT_EQ(at(220, 188), Color::orange());

  // Any subtree snapshots on its own, at its bounds size.
  ImagePtr part = panel->snapshot();
  EXPECT_EQ(part->size(), (Size{100, 60}));
  // pixelAt counts pixels, so at two per point (100, 60) is the middle of the panel, well clear of
  // its 4-point border.
  EXPECT_EQ(part->pixelAt(100, 60), Color::blue());
}

}  // namespace window_test
}  // namespace pf
