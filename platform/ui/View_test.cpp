/*
 * Checks how views keep geometry, subview order, move hooks, tags, layout, coordinate conversion
 * and drawing consistent. Logging and self-moving view subclasses record or disturb what the view
 * tree does, and each test compares the outcome with exact lists, counts or rectangles. Layout and
 * drawing are requested first and happen later, so tests drain the main run loop before looking at
 * counters. Logs are cleared after setup, because building the tree already writes move entries.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numbers>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/Window.h"

namespace pf {
namespace view_test {

constexpr float kPi = std::numbers::pi_v<float>;

// A view that writes what happens to it into a shared log.
class LoggingView : public View {
 public:
  // The default 100 by 100 size matters to the layout test, where a frame of the same size at
  // another origin must count as a move and not a resize.
  LoggingView(std::string name, std::vector<std::string>* log, const Rect& frame = {0, 0, 100, 100})
      : View(frame), name_(std::move(name)), log_(log) {}
  void layoutSubviews() override {
    ++layouts;
    log_->push_back(name_ + ".layout");
  }
  // Each call records exactly one fill, so the size of the recorded content tells a fresh drawing
  // from one painted over older content.
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override {
    ++draws;
    lastDirty = dirty;
    ctx.setFillColor(Color::red());
    ctx.fillRect({0, 0, 10, 10});
  }
  void willMoveToSuperview(View* s) override { log_->push_back(name_ + (s ? ".willMoveTo" : ".willLeave")); }
  void didMoveToSuperview() override { log_->push_back(name_ + ".didMove"); }
  void willMoveToWindow(Window* w) override { log_->push_back(name_ + (w ? ".willEnterWindow" : ".willLeaveWindow")); }
  void didMoveToWindow() override { log_->push_back(name_ + ".didMoveToWindow"); }
  // The cast is unchecked, so only a LoggingView may be added directly under a LoggingView.
  void didAddSubview(View* v) override { log_->push_back(name_ + ".didAdd " + static_cast<LoggingView*>(v)->name_); }

  int layouts = 0;
  int draws = 0;
  Rect lastDirty;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// Runs the work queued on the main run loop, which is where pending layout and draw passes happen.
// Without it the counters below would not move, except through layoutIfNeeded.
void turn() { RunLoop::main().drain(); }

TEST(View, FrameFollowsCentreBoundsAndTransform) {
  auto v = std::make_shared<View>(Rect{10, 20, 100, 50});
  EXPECT_EQ(v->center(), (Point{60, 45}));
  EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));
  v->setTransform(AffineTransform::rotation(kPi / 2));
  // The centre stays at (60, 45) while the quarter turn swaps the extents to 50 by 100, so the
  // origin becomes 60 - 25 = 35 and 45 - 50 = -5.
  EXPECT_EQ(v->frame(), (Rect{35, -5, 50, 100}));  // turned about its centre
  EXPECT_EQ(v->bounds().size, (Size{100, 50}));
  v->setTransform({});
  v->setFrame({0, 0, 40, 40});
  EXPECT_EQ(v->center(), (Point{20, 20}));
  // One NaN is enough to reject the whole rectangle: even the valid height of 1 is not taken over.
  v->setFrame({0, 0, std::nanf(""), 1});  // refused
  EXPECT_EQ(v->frame(), (Rect{0, 0, 40, 40}));
}

TEST(View, SubviewOrderAndMoves) {
  auto parent = std::make_shared<View>();
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  parent->addSubview(a);
  parent->addSubview(b);
  parent->insertSubview(c, 0);
  EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
  // The list goes from back to front. From c, a, b, bringing c forward gives a, b, c, and sending
  // b back gives b, a, c.
  parent->bringSubviewToFront(c.get());
  parent->sendSubviewToBack(b.get());
  EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));
  parent->addSubview(b);  // again: to the front
  EXPECT_EQ(parent->subviews().back(), b);
  auto d = std::make_shared<View>();
  // After b was added again the order is a, c, b. Inserting d below a gives d, a, c, b, and the
  // unnamed view above d pushes a to index 2.
  parent->insertSubviewBelow(d, a.get());
  parent->insertSubviewAbove(std::make_shared<View>(), d.get());
  EXPECT_EQ(parent->subviews()[0], d);
  EXPECT_EQ(parent->subviews()[2], a);
  // Moving to another parent takes it out of the first.
  auto other = std::make_shared<View>();
  other->addSubview(a);
  EXPECT_EQ(a->superview(), other);
  EXPECT_EQ(std::count(parent->subviews().begin(), parent->subviews().end(), a), 0);
  // No cycles.
  a->addSubview(other);
  // At this point a sits inside other, so adding other to a would close a loop, as would adding a
  // to itself. Both calls leave a without subviews.
  a->addSubview(a);
  EXPECT_TRUE(a->subviews().empty());
  a->removeFromSuperview();
  EXPECT_FALSE(a->superview());
  EXPECT_TRUE(other->subviews().empty());
}

TEST(View, MoveHooksRunInOrder) {
  std::vector<std::string> log;
  auto window = std::make_shared<Window>();
  auto root = std::make_shared<LoggingView>("root", &log);
  window->addSubview(root);
  auto child = std::make_shared<LoggingView>("child", &log);
  log.clear();
  root->addSubview(child);
  EXPECT_EQ(log, (std::vector<std::string>{"child.willMoveTo", "child.willEnterWindow", "child.didMoveToWindow",
                                           "child.didMove", "root.didAdd child"}));
  log.clear();
  child->removeFromSuperview();
  EXPECT_EQ(log, (std::vector<std::string>{"child.willLeave", "child.willLeaveWindow", "child.didMoveToWindow",
                                           "child.didMove"}));
}

// A view whose move hook, once armed, moves the view itself: out of its
// superview, or into `moveTo`.
class Restless : public View {
 public:
  enum class Hook { Superview, Window };
  Hook hook = Hook::Superview;
  std::shared_ptr<View> moveTo;
  // Armed only after the view is placed in its first parent, so that setup move does not trigger
  // the hook.
  bool armed = false;
  void willMoveToSuperview(View*) override {
    if (hook == Hook::Superview) act();
  }
  void willMoveToWindow(Window*) override {
    if (hook == Hook::Window) act();
  }

 private:
  void act() {
    // Disarms before moving, because the move below calls the same hooks again and would otherwise
    // recurse.
    if (!std::exchange(armed, false)) return;
    if (moveTo) {
      moveTo->addSubview(self());
    } else {
      removeFromSuperview();
    }
  }
};

TEST(View, AMoveHookThatMovesTheViewItselfHasTheLastWord) {
  enum class Where { Nowhere, Parent, Target, Elsewhere };
  struct Case {
    const char* name;
    bool addToTarget;  // else removeFromSuperview
    Restless::Hook hook;
    Where hookMovesTo;  // Nowhere: the hook removes it
    Where endsIn;
  };
  using H = Restless::Hook;
  // A removal leaves the view wherever the hook put it, while an add still ends in the target even
  // if the hook removed the view meanwhile. The window hook fires because the view starts in a
  // window and both calls take it out.
  for (Case c : {Case{"remove, hook removes", false, H::Superview, Where::Nowhere, Where::Nowhere},
                 Case{"remove, window hook removes", false, H::Window, Where::Nowhere, Where::Nowhere},
                 Case{"remove, hook moves elsewhere", false, H::Superview, Where::Elsewhere, Where::Elsewhere},
                 Case{"add, hook removes", true, H::Superview, Where::Nowhere, Where::Target},
                 Case{"add, window hook removes", true, H::Window, Where::Nowhere, Where::Target},
                 Case{"add, hook adds it there itself", true, H::Superview, Where::Target, Where::Target}}) {
    auto window = std::make_shared<Window>();
    auto parent = std::make_shared<View>();
    window->addSubview(parent);  // the target and elsewhere are off the window
    auto target = std::make_shared<View>(), elsewhere = std::make_shared<View>();
    auto v = std::make_shared<Restless>();
    parent->addSubview(v);
    std::map<Where, std::shared_ptr<View>> places{
        {Where::Nowhere, nullptr}, {Where::Parent, parent}, {Where::Target, target}, {Where::Elsewhere, elsewhere}};
    v->hook = c.hook;
    v->moveTo = places[c.hookMovesTo];
    v->armed = true;
    if (c.addToTarget) {
      target->addSubview(v);
    } else {
      v->removeFromSuperview();
    }
    EXPECT_FALSE(v->armed) << c.name;  // the hook ran
    EXPECT_EQ(v->superview(), places[c.endsIn]) << c.name;
    for (auto& [where, place] : places) {
      if (!place) continue;
      // Counts entries instead of testing presence, so a view listed twice in the target, or left
      // behind in its old parent, is caught even when superview() looks right.
      auto held = std::count(place->subviews().begin(), place->subviews().end(), v);
      EXPECT_EQ(held, where == c.endsIn ? 1 : 0) << c.name;
    }
  }
}

TEST(View, TagsAndInteractionFlags) {
  auto root = std::make_shared<View>();
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  a->setTag(7);
  b->setTag(3);
  c->setTag(3);
  root->addSubview(a);
  a->addSubview(b);
  root->addSubview(c);
  // The search enters a before it reaches c, so the deeper b wins over the direct subview c with
  // the same tag.
  EXPECT_EQ(root->viewWithTag(3), b);  // depth first
  EXPECT_EQ(root->viewWithTag(7), a);
  // The search includes the view it starts from, and a view whose tag was never set answers to 0.
  EXPECT_EQ(root->viewWithTag(0), root);
  EXPECT_FALSE(root->viewWithTag(99));
}

TEST(View, LayoutRunsOncePerTurnWhenAddedResizedOrAsked) {
  std::vector<std::string> log;
  auto parent = std::make_shared<LoggingView>("parent", &log);
  auto child = std::make_shared<LoggingView>("child", &log);
  parent->addSubview(child);
  log.clear();
  EXPECT_EQ(child->layouts, 0);  // not before the turn ends
  turn();
  EXPECT_EQ(log, (std::vector<std::string>{"parent.layout", "child.layout"}));  // superviews first
  EXPECT_EQ(child->layouts, 1);

  child->setNeedsLayout();
  child->setNeedsLayout();
  child->setNeedsLayout();
  turn();
  EXPECT_EQ(child->layouts, 2);  // coalesced
  EXPECT_EQ(parent->layouts, 1);

  child->setFrame({5, 5, 100, 100});  // moved only: no layout
  turn();
  EXPECT_EQ(child->layouts, 2);
  child->setFrame({5, 5, 60, 100});  // resized: the view and its superview
  turn();
  EXPECT_EQ(child->layouts, 3);
  EXPECT_EQ(parent->layouts, 2);

  child->setNeedsLayout();
  // Running the layout now also uses up the request, so the following turn does not lay the child
  // out again.
  child->layoutIfNeeded();  // at once
  EXPECT_EQ(child->layouts, 4);
  turn();
  EXPECT_EQ(child->layouts, 4);
}

TEST(View, LayoutThatChangesChildrenSettlesInOneTurn) {
  // A container that sizes its child; the child's layout follows in the same pass.
  struct Container : View {
    std::shared_ptr<View> child;
    void layoutSubviews() override { child->setFrame({0, 0, bounds().width() / 2, 10}); }
  };
  std::vector<std::string> log;
  auto container = std::make_shared<Container>();
  auto child = std::make_shared<LoggingView>("child", &log, Rect{0, 0, 1, 1});
  container->child = child;
  container->addSubview(child);
  // The child was added and is then resized by its container, yet it is laid out just once: the
  // container goes first and sets the width to 200 / 2 = 100 before the child's turn comes.
  container->setFrame({0, 0, 200, 50});
  turn();
  EXPECT_EQ(child->frame().width(), 100);
  EXPECT_EQ(child->layouts, 1);
}

TEST(View, ConversionsThroughTransforms) {
  auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
  auto turned = std::make_shared<View>(Rect{0, 0, 480, 320});
  turned->setCenter({160, 240});
  turned->setTransform(AffineTransform::rotation(kPi / 2));
  root->addSubview(turned);
  auto inner = std::make_shared<View>(Rect{400, 20, 60, 40});
  turned->addSubview(inner);
  // The landscape point (430, 40) sits at (280, 430) of the portrait root.
  EXPECT_EQ(inner->convertPoint({30, 20}, root.get()), (Point{280, 430}));
  EXPECT_EQ(inner->convertPoint({30, 20}, nullptr), (Point{280, 430}));
  EXPECT_EQ(inner->convertPointFrom({280, 430}, root.get()), (Point{30, 20}));
  EXPECT_EQ(root->convertPoint({280, 430}, inner.get()), (Point{30, 20}));
  // The corners land on (300, 400) and (260, 460), so the result is the box around them, with
  // width and height swapped.
  EXPECT_EQ(inner->convertRect({0, 0, 60, 40}, root.get()), (Rect{260, 400, 40, 60}));
  // Bounds origins shift content, as a scrolled view does.
  auto scrolled = std::make_shared<View>(Rect{0, 100, 100, 100});
  root->addSubview(scrolled);
  scrolled->setBounds({0, 50, 100, 100});
  // The bounds origin is subtracted and the frame origin added: 50 - 50 + 100 = 100.
  EXPECT_EQ(scrolled->convertPoint({0, 50}, root.get()), (Point{0, 100}));
}

TEST(View, DrawPassRecordsMarkedViewsInAWindow) {
  std::vector<std::string> log;
  auto window = std::make_shared<Window>();
  auto v = std::make_shared<LoggingView>("v", &log);
  turn();
  EXPECT_EQ(v->draws, 0);  // not in a window
  window->addSubview(v);
  turn();
  EXPECT_EQ(v->draws, 1);
  // Setting the fill colour adds no entry of its own; the recorded fill carries the colour.
  ASSERT_EQ(v->content().size(), 1u);
  EXPECT_EQ(v->content()[0].color(), Color::red());
  turn();
  EXPECT_EQ(v->draws, 1);  // nothing asked
  v->setNeedsDisplay();
  v->setNeedsDisplay();
  turn();
  EXPECT_EQ(v->draws, 2);
  v->setNeedsDisplayInRect({10, 10, 20, 20});
  v->setNeedsDisplayInRect({50, 50, 10, 10});
  turn();
  EXPECT_EQ(v->draws, 3);
  // Both requests merge into the smallest rectangle holding them, from (10, 10) to (60, 60), hence
  // a size of 50 by 50.
  EXPECT_EQ(v->lastDirty, (Rect{10, 10, 50, 50}));
  // A partial redraw clears and repaints its rectangle over the old content.
  ASSERT_EQ(v->content().size(), 3u);
  EXPECT_EQ(v->content()[1].kind, DrawOp::Kind::Clear);
  v->setFrame({0, 0, 50, 50});  // resized: drawn whole
  turn();
  EXPECT_EQ(v->lastDirty, (Rect{0, 0, 50, 50}));
  // A whole redraw replaces the recorded content instead of adding to it, so the count falls from
  // three to one.
  EXPECT_EQ(v->content().size(), 1u);
}

}  // namespace view_test
}  // namespace pf
