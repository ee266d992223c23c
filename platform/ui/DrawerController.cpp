/*
 * Slides a centre view sideways to show a drawer view lying under it, on request or by gesture.
 * Opening and closing update openSide_ as the move starts and give moveCenter a completion that
 * ends the drawer's appearance transition. moveCenter holds transiting_ during a timed move, and
 * new opens, closes and gestures are refused meanwhile. The gate made in viewDidLoad reads
 * openSide_ and the masks to let a gesture begin; pan() then follows the finger and finishes
 * through the same open, close or move calls.
 */
#include "platform/ui/DrawerController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {

// Asks the container whether a gesture may begin, so that a pan or tap it
// would ignore is not taken from the views under it.
class GestureGate : public GestureRecognizerDelegate {
 public:
  explicit GestureGate(std::function<bool(GestureRecognizer&)> ask) : ask_(std::move(ask)) {}
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override { return ask_(recognizer); }

 private:
  std::function<bool(GestureRecognizer&)> ask_;
};

}  // namespace

DrawerController::DrawerController(std::shared_ptr<ViewController> center, std::shared_ptr<ViewController> left,
                                   std::shared_ptr<ViewController> right)
    : center_(std::move(center)), left_(std::move(left)), right_(std::move(right)) {}

DrawerController::~DrawerController() = default;

std::shared_ptr<DrawerController> DrawerController::create(std::shared_ptr<ViewController> center,
                                                           std::shared_ptr<ViewController> left,
                                                           std::shared_ptr<ViewController> right) {
  auto drawer = std::make_shared<DrawerController>(std::move(center), std::move(left), std::move(right));
  // Loaded only once make_shared has returned, because viewDidLoad needs a shared pointer to the
  // controller.
  drawer->view();
  return drawer;
}

std::shared_ptr<DrawerController> DrawerController::drawerControllerOf(
    const std::shared_ptr<ViewController>& controller) {
  // The search starts with the controller itself and climbs its parents; only at the top of a
  // chain does it cross to the presenting controller.
  for (auto c = controller; c;) {
    if (auto drawer = std::dynamic_pointer_cast<DrawerController>(c)) return drawer;
    if (auto parent = c->parentViewController()) {
      c = parent;
    } else {
      c = c->presentingViewController();
    }
  }
  return nullptr;
}

void DrawerController::setMaximumLeftDrawerWidth(float width) {
  if (std::isfinite(width) && width >= 0) leftWidth_ = width;
}

void DrawerController::setMaximumRightDrawerWidth(float width) {
  if (std::isfinite(width) && width >= 0) rightWidth_ = width;
}

// Zero is refused as well as negative and non-finite values, since distances are divided by this.
void DrawerController::setAnimationVelocity(float velocity) {
  if (std::isfinite(velocity) && velocity > 0) velocity_ = velocity;
}

double DrawerController::animationDuration(float distance, float velocity, bool animated) {
  if (!animated) return 0;
  // The sign of either argument is ignored. 280 points at 840 take about 0.33 s; 84 points would
  // take 0.1 s and are raised to 0.15.
  const double v = std::fabs(velocity);
  if (!std::isfinite(v) || v == 0) return kMinimumAnimationSeconds;
  return std::max(kMinimumAnimationSeconds, std::fabs(distance) / v);
}

std::shared_ptr<ViewController> DrawerController::drawerFor(Side side) const {
  // None gives null, so openSide_ can be passed without a check.
  return side == Left ? left_ : side == Right ? right_ : nullptr;
}

float DrawerController::widthFor(Side side) const { return side == Left ? leftWidth_ : rightWidth_; }

bool DrawerController::viewIsOnScreen() const { return isViewVisible() || isAppearing(); }

void DrawerController::installChild(const std::shared_ptr<ViewController>& child) {
  if (child) addChildViewController(child);
}

void DrawerController::loadView() {
  ViewController::loadView();
  auto root = view();
  installChild(left_);
  installChild(right_);
  installChild(center_);
  // Only the centre's view goes in now; a drawer's view is added by placeDrawerView when it is
  // about to show.
  if (center_) {
    auto cv = center_->view();
    cv->setFrame(root->bounds());
    root->addSubview(cv);
  }
}

void DrawerController::viewDidLoad() {
  auto self = std::static_pointer_cast<DrawerController>(controllerSelf());
  // The controller owns the gate through gates_, so a strong pointer captured in the gate would
  // keep both alive for good.
  std::weak_ptr<DrawerController> weak = self;
  auto pan = std::make_shared<PanGestureRecognizer>();
  auto tap = std::make_shared<TapGestureRecognizer>();
  auto gate = std::make_shared<GestureGate>([weak, panId = pan.get()](GestureRecognizer& r) {
    auto me = weak.lock();
    if (!me || me->transiting_) return false;
    const View* root = me->view().get();
    const Point at = r.locationInView(root);
    if (&r != panId) {
      // Taps only close, on the centre or its navigation bar.
      if (me->openSide_ == None || !me->center_) return false;
      const Rect centre = me->center_->view()->frame();
      if (!centre.contains(at)) return false;
      const bool onBar = at.y - centre.y() < kNavigationBarHeight;
      return (me->closeMask_ & kCloseTapCenterView) || (onBar && (me->closeMask_ & kCloseTapNavigationBar));
    }
    auto& p = static_cast<PanGestureRecognizer&>(r);
    const Point moved = p.translationInView(root);
    if (me->openSide_ != None) {
      const bool onCentre = me->center_ && me->center_->view()->frame().contains(at);
      const uint32_t m = me->closeMask_;
      return (onCentre &&
              (m & (kClosePanningCenterView | kCloseBezelPanningCenterView | kClosePanningNavigationBar))) ||
             (!onCentre && (m & kClosePanningDrawerView));
    }
    // Where the finger went down, and the side a move that way shows.
    const Point start{at.x - moved.x, at.y - moved.y};
    const Side side = moved.x > 0 ? Left : Right;
    if (!me->drawerFor(side)) return false;
    const uint32_t m = me->openMask_;
    const float w = root->bounds().width();
    // The start point is used, not the current one: a finger now at x 30 after moving 15 right
    // went down at 15, inside the left bezel.
    const bool bezel = side == Left ? start.x <= kBezelWidth : start.x >= w - kBezelWidth;
    return (m & kOpenPanningCenterView) || (bezel && (m & kOpenBezelPanningCenterView)) ||
           (start.y < kNavigationBarHeight && (m & kOpenPanningNavigationBar));
  });
  pan->setDelegate(gate);
  tap->setDelegate(gate);
  pan->addTarget<DrawerController>(
      self, [](DrawerController& me, GestureRecognizer& r) { me.pan(static_cast<PanGestureRecognizer&>(r)); });
  tap->addTarget<DrawerController>(
      self, [](DrawerController& me, GestureRecognizer& r) { me.tap(static_cast<TapGestureRecognizer&>(r)); });
  view()->addGestureRecognizer(pan);
  view()->addGestureRecognizer(tap);
  // The recognisers hold the gate weakly; the view keeps it with them.
  gates_ = gate;
}

void DrawerController::setCenterViewController(std::shared_ptr<ViewController> center) {
  if (center == center_) return;
  // With no view yet, storing the pointer is enough: loadView installs whichever centre is set by
  // then.
  if (!isViewLoaded()) {
    center_ = std::move(center);
    return;
  }
  auto root = view();
  const bool onScreen = viewIsOnScreen();
  auto old = center_;
  // The drawer is taken out without a slide, as the centre that would slide back is being
  // replaced.
  if (openSide_ != None) {
    auto drawer = drawerFor(openSide_);
    if (onScreen && drawer) drawer->beginAppearanceTransition(false, false);
    if (drawer && drawer->isViewLoaded()) drawer->view()->removeFromSuperview();
    if (onScreen && drawer) drawer->endAppearanceTransition();
    openSide_ = None;
  }
  if (old) {
    if (onScreen) old->beginAppearanceTransition(false, false);
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    if (onScreen) old->endAppearanceTransition();
    old->removeFromParentViewController();
  }
  center_ = std::move(center);
  if (!center_) return;
  installChild(center_);
  auto cv = center_->view();
  // The full bounds put the new centre at x 0, the closed position, wherever the old one stood.
  cv->setFrame(root->bounds());
  root->addSubview(cv);
  if (onScreen) {
    center_->beginAppearanceTransition(true, false);
    center_->endAppearanceTransition();
  }
}

// Lists the children whose views are in the container now. A closing drawer is already left out,
// because openSide_ becomes None when its slide starts and it gets its own transition calls.
std::vector<std::shared_ptr<ViewController>> DrawerController::childrenForAppearanceForwarding() {
  std::vector<std::shared_ptr<ViewController>> out;
  if (!isViewLoaded()) return out;
  const View* root = view().get();
  auto shown = [&](const std::shared_ptr<ViewController>& c) {
    return c && c->isViewLoaded() && c->view()->isDescendantOf(root);
  };
  if (shown(center_)) out.push_back(center_);
  if (auto drawer = drawerFor(openSide_); shown(drawer)) out.push_back(drawer);
  return out;
}

void DrawerController::placeDrawerView(Side side) {
  auto drawer = drawerFor(side);
  if (!drawer) return;
  auto root = view();
  const Rect b = root->bounds();
  // A drawer never exceeds the container. In one 320 wide, a 280 right drawer starts at x 40. It
  // goes below the centre so that the centre hides it until it moves.
  const float w = std::min(widthFor(side), b.width());
  auto dv = drawer->view();
  dv->setFrame(side == Left ? Rect{0, 0, w, b.height()} : Rect{b.width() - w, 0, w, b.height()});
  if (center_ && center_->isViewLoaded() && center_->view()->superview() == root) {
    root->insertSubviewBelow(dv, center_->view().get());
  } else {
    root->insertSubview(dv, 0);
  }
}

// Calls done once the centre is in place: before returning when there is no centre or no duration,
// otherwise from the timer. It is called unchecked, so callers with nothing to do pass an empty
// lambda.
void DrawerController::moveCenter(float x, double duration, AnimationOptions options, std::function<void()> done) {
  if (!center_) {
    done();
    return;
  }
  auto cv = center_->view();
  Rect f = cv->frame();
  f = {x, f.y(), f.width(), f.height()};
  if (duration <= 0) {
    View::performWithoutAnimation([&] { cv->setFrame(f); });
    done();
    return;
  }
  transiting_ = true;
  // The timer's strong pointer keeps the controller alive until the move has ended.
  auto self = std::static_pointer_cast<DrawerController>(controllerSelf());
  View::animate(duration, 0, options, [&] { cv->setFrame(f); });
  // The move keeps its own time, so a move to where the centre is already
  // still ends after its duration.
  RunLoop::main().scheduleTimer(duration, false, [self, done = std::move(done)] {
    // Cleared first, so that done may start another move.
    self->transiting_ = false;
    done();
  });
}

void DrawerController::openDrawerSide(Side side, bool animated, Completion completion) {
  auto drawer = drawerFor(side);
  if (!drawer || transiting_ || !center_) {
    if (completion) completion(false);
    return;
  }
  if (openSide_ == side) {
    if (completion) completion(true);
    return;
  }
  auto root = view();
  // Unanimated, so the other drawer's close completes before this one is placed and transiting_
  // stays false.
  if (openSide_ != None) closeDrawerAnimated(false, velocity_, {}, {});
  const bool onScreen = viewIsOnScreen();
  placeDrawerView(side);
  openSide_ = side;
  if (onScreen) drawer->beginAppearanceTransition(true, animated);
  const float w = std::min(widthFor(side), root->bounds().width());
  const float target = side == Left ? w : -w;
  // Measured from where the centre is now: if a pan left it at 100, opening to 280 covers 180
  // points, about 0.21 s at 840.
  const float distance = target - center_->view()->frame().x();
  moveCenter(target, animationDuration(distance, velocity_, animated), {},
             [drawer, onScreen, completion = std::move(completion)] {
               if (onScreen) drawer->endAppearanceTransition();
               if (completion) completion(true);
             });
}

void DrawerController::closeDrawerAnimated(bool animated, Completion completion) {
  closeDrawerAnimated(animated, velocity_, {}, std::move(completion));
}

void DrawerController::closeDrawerAnimated(bool animated, float velocity, AnimationOptions options,
                                           Completion completion) {
  if (transiting_) {
    if (completion) completion(false);
    return;
  }
  auto drawer = drawerFor(openSide_);
  if (!center_ || openSide_ == None) {
    // A centre left aside by a pan that did not open anything goes back.
    if (center_ && center_->isViewLoaded() && center_->view()->frame().x() != 0) {
      moveCenter(0, animationDuration(center_->view()->frame().x(), velocity, animated), options,
                 [completion = std::move(completion)] {
                   if (completion) completion(true);
                 });
    } else if (completion) {
      completion(true);
    }
    return;
  }
  const bool onScreen = viewIsOnScreen();
  if (onScreen && drawer) drawer->beginAppearanceTransition(false, animated);
  // Cleared after the drawer was looked up and before the slide, so openSide() answers None while
  // the drawer is still closing.
  openSide_ = None;
  const float distance = center_->view()->frame().x();
  moveCenter(0, animationDuration(distance, velocity, animated), options,
             [drawer, onScreen, completion = std::move(completion)] {
               // Removed only after the move, as the drawer stays in sight until the centre covers
               // it.
               if (drawer && drawer->isViewLoaded()) drawer->view()->removeFromSuperview();
               if (onScreen && drawer) drawer->endAppearanceTransition();
               if (completion) completion(true);
             });
}

void DrawerController::toggleDrawerSide(Side side, bool animated, Completion completion) {
  if (openSide_ == None) {
    openDrawerSide(side, animated, std::move(completion));
  } else {
    closeDrawerAnimated(animated, std::move(completion));
  }
}

void DrawerController::pan(PanGestureRecognizer& recognizer) {
  if (!center_) return;
  auto root = view();
  auto cv = center_->view();
  const float dx = recognizer.translationInView(root.get()).x;
  switch (recognizer.state()) {
    case GestureRecognizer::State::Began: {
      panning_ = true;
      panStartX_ = cv->frame().x();
      // The side is fixed for the whole pan; dragging back past the start stops at 0 and does not
      // show the other drawer.
      panSide_ = openSide_ != None ? openSide_ : (dx > 0 ? Left : Right);
      if (openSide_ == None) placeDrawerView(panSide_);
      [[fallthrough]];
    }
    case GestureRecognizer::State::Changed: {
      const float w = std::min(widthFor(panSide_), root->bounds().width());
      const float lo = panSide_ == Right ? -w : 0;
      const float hi = panSide_ == Left ? w : 0;
      // The translation counts from the start of the pan: from an open left drawer at 280, a dx of
      // -100 gives 180, and -300 is held at 0.
      const float x = std::clamp(panStartX_ + dx, lo, hi);
      Rect f = cv->frame();
      View::performWithoutAnimation([&] { cv->setFrame({x, f.y(), f.width(), f.height()}); });
      break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
      panning_ = false;
      const float x = cv->frame().x();
      const float w = std::min(widthFor(panSide_), root->bounds().width());
      const float v = recognizer.velocityInView(root.get()).x;
      // The move finishes at the finger's speed, but not slower than velocity_.
      const float speed = std::max(std::fabs(v), velocity_);
      // Past half way, or flung towards the open position: open.
      const bool towardsOpen = panSide_ == Left ? v > 0 : v < 0;
      // A cancelled pan never opens. With a width of 280, release at 150 opens; at 100 it takes a
      // fling faster than velocity_.
      const bool open = recognizer.state() == GestureRecognizer::State::Ended &&
                        (std::fabs(x) > w / 2 || (std::fabs(v) > velocity_ && towardsOpen));
      if (open && openSide_ == None) {
        const float previous = velocity_;
        // openDrawerSide takes no speed and reads velocity_ for its duration, so the field is
        // changed just for that call.
        velocity_ = speed;
        openDrawerSide(panSide_, true);
        velocity_ = previous;
      } else if (open) {
        // The drawer is already open, so the centre just slides back over the remaining distance,
        // with no appearance calls.
        moveCenter(panSide_ == Left ? w : -w, animationDuration(std::fabs(w) - std::fabs(x), speed, true), {}, [] {});
      } else if (openSide_ != None) {
        closeDrawerAnimated(true, speed, {}, {});
      } else {
        // This drawer was placed when the pan began but never opened, so its view is removed
        // without a transition.
        auto drawer = drawerFor(panSide_);
        moveCenter(0, animationDuration(x, speed, true), {}, [drawer, root] {
          // Checked when the slide ends, since the view may have been moved elsewhere by then.
          if (drawer && drawer->isViewLoaded() && drawer->view()->superview() == root) {
            drawer->view()->removeFromSuperview();
          }
        });
      }
      panSide_ = None;
      break;
    }
    default:
      break;
  }
}

void DrawerController::tap(TapGestureRecognizer& recognizer) {
  // The gate has already checked the place and the close mask.
  if (recognizer.state() == GestureRecognizer::State::Ended && openSide_ != None) closeDrawerAnimated(true);
}

}  // namespace pf
