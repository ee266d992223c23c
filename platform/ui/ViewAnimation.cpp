/*
 * Animates view properties over time while the view's own fields take their new values at once. An
 * animate call or a begin/commit pair opens a transaction on a stack, and willChange notes each
 * property's old value in the innermost one, so it has to run before the field is overwritten.
 * Committing pairs those values with the view's values at that moment, attaches the animations to
 * the views and sets a run loop timer that settles the group. What is shown is worked out from the
 * clock whenever presentation is asked for. The stack and the live groups are unguarded statics,
 * so the calls belong on one thread.
 */
#include "platform/ui/ViewAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Angle.h"

namespace pf {

namespace detail {

namespace {

// `raw` only serves to recognise the view in lookups; commit goes through the weak `view`, so a
// view that dies while the transaction is open is skipped. Of `from`, only the member matching
// `property` is used for playback.
struct Change {
  std::weak_ptr<View> view;
  View* raw = nullptr;
  int property = kCenter;
  AnimatedValue from;
  std::optional<float> turn;  // see ViewAnimation::turn
};

// An open animate call or begin/commit pair.
struct Transaction {
  double duration = 0.2;  // the begin/commit default
  double delay = 0;
  AnimationOptions options;
  // False shields the changes inside from an enclosing animation too, because only the top of the
  // stack is consulted.
  bool animate = true;
  std::function<void(bool)> completion;
  std::string name;
  std::function<void(const std::string&, bool)> didStop;
  std::vector<Change> changes;
};

// A nested animation pushes onto this vector and may move its elements, so no reference to a
// transaction may be held while a changes callback runs.
std::vector<Transaction>& transactions() {
  static std::vector<Transaction> stack;
  return stack;
}

// The media timing curves: cubic Béziers from (0, 0) to (1, 1).
double bezier(double t, double p1, double p2) {
  double u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Time is the curve's x and progress its y, so the parameter t that gives x is found first and y
// is then read at that t. With the default curve, x = 0.25 is reached at t ≈ 0.225, where y ≈
// 0.13.
double curve(AnimationOptions::Curve c, double x) {
  double x1, y1, x2, y2;
  switch (c) {
    case AnimationOptions::Curve::Linear:
      return x;
    case AnimationOptions::Curve::EaseIn:
      x1 = 0.42, y1 = 0, x2 = 1, y2 = 1;
      break;
    case AnimationOptions::Curve::EaseOut:
      x1 = 0, y1 = 0, x2 = 0.58, y2 = 1;
      break;
    default:
      x1 = 0.42, y1 = 0, x2 = 0.58, y2 = 1;
      break;
  }
  double lo = 0, hi = 1, t = x;
  for (int i = 0; i < 40; ++i) {  // x(t) rises monotonically: bisect
    t = (lo + hi) / 2;
    if (bezier(t, x1, x2) < x) {
      lo = t;
    } else {
      hi = t;
    }
  }
  return bezier(t, y1, y2);
}

float lerp(float a, float b, double p) { return static_cast<float>(a + (b - a) * p); }

float rotationOf(const AffineTransform& t) { return std::atan2(t.b, t.a); }

// Transforms move by their parts: translation, rotation and scale. The
// rotation turns by `turn` when given, else the short way round (170° to
// 190° passes 180°, not 0°).
AffineTransform lerp(const AffineTransform& a, const AffineTransform& b, double p,
                     std::optional<float> turn = std::nullopt) {
  auto parts = [](const AffineTransform& t, float& sx, float& sy, float& angle) {
    sx = std::hypot(t.a, t.b);
    angle = rotationOf(t);
    // Dividing the signed determinant keeps a mirror image in sy: a = 1, d = -1 gives sx = 1 and
    // sy = -1. A zero sx cannot be divided by, so the second axis is measured directly.
    sy = sx != 0 ? t.determinant() / sx : std::hypot(t.c, t.d);
  };
  float sxa, sya, aa, sxb, syb, ab;
  parts(a, sxa, sya, aa);
  parts(b, sxb, syb, ab);
  // The matrices alone cannot tell whole turns apart. Starting at 0.3 radians with a turn of 10,
  // halfway is 0.3 + 5 = 5.3 radians.
  float by = turn ? *turn : shortestTurn(aa, ab);
  AffineTransform r = AffineTransform::rotation(static_cast<float>(aa + by * p));
  r = AffineTransform::concat(AffineTransform::scale(lerp(sxa, sxb, p), lerp(sya, syb, p)), r);
  r.tx = lerp(a.tx, b.tx, p);
  r.ty = lerp(a.ty, b.ty, p);
  return r;
}

// The groups committed with something to animate, until they finish.
std::vector<std::weak_ptr<AnimationGroup>>& liveGroups() {
  // Weak, so the list does not keep groups alive; their animations and pending timers do.
  static std::vector<std::weak_ptr<AnimationGroup>> groups;
  return groups;
}

// Finds the record willChange made in the innermost transaction, or null if nothing is being
// animated there. The pointer holds only until another change is recorded.
Change* openChange(View& v, int property) {
  auto& stack = transactions();
  if (stack.empty() || !stack.back().animate) return nullptr;
  for (auto& c : stack.back().changes) {
    if (c.raw == &v && c.property == property) return &c;
  }
  return nullptr;
}

}  // namespace

AnimatedValue ViewAnimation::current(const View& v) {
  AnimatedValue out;
  out.center = v.center_;
  out.bounds = v.bounds_;
  out.transform = v.transform_;
  out.alpha = v.alpha_;
  out.background = v.backgroundColor_.value_or(Color::clear());
  return out;
}

// Before `begin` the time is clamped, so a waiting animation stays at the start of its curve. With
// begin 10 and duration 2, local time 11 gives x = 0.5. Callers take any result below 1 as not yet
// over.
double ViewAnimation::progress(double local) const {
  if (group->duration <= 0) return 1;
  double x = (local - begin) / group->duration;
  if (x >= 1) return 1;
  return curve(group->options.curve, std::max(0.0, x));
}

void ViewAnimation::willChange(View& v, int property) {
  auto& stack = transactions();
  if (stack.empty() || !stack.back().animate) return;
  Transaction& tx = stack.back();
  for (auto& c : tx.changes) {
    if (c.raw == &v && c.property == property) return;  // the first value counts
  }
  Change c;
  c.view = v.self();
  c.raw = &v;
  c.property = property;
  // The option is read when the property is first recorded, so it must be set before the change.
  // If the model centre is at 150 but 70 is on screen, the new animation starts from 70.
  if (tx.options.beginFromCurrentState) {
    View::Presentation p = v.presentation();
    c.from.center = p.center;
    c.from.bounds = p.bounds;
    c.from.transform = p.transform;
    c.from.alpha = p.alpha;
    c.from.background = p.backgroundColor.value_or(Color::clear());
  } else {
    c.from = current(v);
  }
  tx.changes.push_back(std::move(c));
}

void ViewAnimation::transformSet(View& v) {
  if (Change* c = openChange(v, kTransform)) c->turn.reset();
}

// Must be called after transform_ has been rotated, which is why `angle` is subtracted to get back
// the earlier rotation. Repeated calls add up: 10 and then 10 turn by 20 radians.
void ViewAnimation::transformRotated(View& v, float angle) {
  Change* c = openChange(v, kTransform);
  if (!c) return;
  // The turn so far (the short way to the transform before this rotation),
  // then exactly this angle on top.
  float before = rotationOf(v.transform_) - angle;
  // From 0.3, rotating by 10 leaves a matrix angle of about -2.27, so `before` is about -12.27.
  // That is 0.3 less two whole turns, so the turn so far is 0 and the total becomes 10.
  if (!c->turn) c->turn = shortestTurn(rotationOf(c->from.transform), before);
  *c->turn += angle;
}

void ViewAnimation::finish(const std::shared_ptr<AnimationGroup>& group) {
  if (group->ended) return;
  // Set before any callback runs, so that a second timer or a call from within the completion
  // cannot report the group twice.
  group->ended = true;
  std::erase_if(liveGroups(), [&](const auto& weak) {
    auto live = weak.lock();
    return !live || live == group;
  });
  for (auto& weak : group->views) {
    if (auto v = weak.lock()) {
      // The animations go before the callbacks run, so a completion can start new ones without
      // finding this group's still attached.
      std::erase_if(v->animations_, [&](auto& a) { return a->group == group; });
    }
  }
  group->views.clear();
  if (group->completion) group->completion(group->finished);
  if (group->didStop) group->didStop(group->name, group->finished);
}

// An animation that was replaced or removed is no longer found on its view and does not hold the
// group up; the completion then gets the false already stored in `finished`.
void ViewAnimation::settle(const std::shared_ptr<AnimationGroup>& group) {
  if (group->ended) return;
  double wait = 0;
  bool held = false;
  for (auto& weak : group->views) {
    auto v = weak.lock();
    if (!v) continue;
    for (auto& a : v->animations_) {
      if (a->group != group) continue;
      double left = a->begin + group->duration - v->localTime(uptime());
      // The tolerance absorbs rounding, so a timer firing right at the end does not schedule
      // another for a tiny remainder.
      if (left <= 1e-9) continue;
      if (v->timing_.speed > 0) {
        // `left` is in the view's time and the timer runs in run loop time: 1 second left at speed
        // 0.5 means waiting 2. The longest wait covers all the views.
        wait = std::max(wait, left / v->timing_.speed);
      } else {
        held = true;
      }
    }
  }
  if (wait > 0) {
    RunLoop::main().scheduleTimer(wait, false, [group] { ViewAnimation::settle(group); });
  } else if (!held) {
    finish(group);
  }
  // Held: the view's next timing change looks again.
}

bool ViewAnimation::playingUnder(const View& root) {
  const double t = uptime();
  for (const auto& weak : liveGroups()) {
    auto group = weak.lock();
    if (!group || group->ended) continue;
    for (const auto& weakView : group->views) {
      auto v = weakView.lock();
      // The root itself counts as well as its descendants.
      if (!v || !(v->timing_.speed > 0) || (v.get() != &root && !v->isDescendantOf(&root))) continue;
      const double local = v->localTime(t);
      for (const auto& a : v->animations_) {
        if (a->group == group && a->progress(local) < 1) return true;
      }
    }
  }
  return false;
}

void ViewAnimation::attach(View& v, std::shared_ptr<ViewAnimation> animation) {
  // A newer animation of the property replaces the running one.
  std::erase_if(v.animations_, [&](auto& a) {
    if (a->property != animation->property) return false;
    // The flag belongs to the whole group: replacing only its alpha animation makes the completion
    // receive false even if its centre animation plays to the end.
    a->group->finished = false;
    return true;
  });
  v.animations_.push_back(std::move(animation));
}

namespace {

void commit(Transaction tx) {
  auto group = std::make_shared<AnimationGroup>();
  group->duration = tx.duration;
  group->start = uptime() + tx.delay;
  group->options = tx.options;
  group->completion = std::move(tx.completion);
  group->name = std::move(tx.name);
  group->didStop = std::move(tx.didStop);
  bool any = false;
  if (tx.animate && tx.duration > 0) {
    for (auto& c : tx.changes) {
      auto v = c.view.lock();
      if (!v) continue;
      auto anim = std::make_shared<ViewAnimation>();
      anim->group = group;
      anim->property = c.property;
      anim->from = c.from;
      // Read at commit, so after several changes to one property the last value is the target,
      // while `from` keeps the first.
      anim->to = ViewAnimation::current(*v);
      anim->begin = v->localTime(group->start);
      anim->turn = c.turn;
      ViewAnimation::attach(*v, anim);
      if (std::none_of(group->views.begin(), group->views.end(), [&](auto& w) { return w.lock() == v; })) {
        group->views.push_back(v);
      }
      any = true;
    }
  }
  if (any) {
    liveGroups().push_back(group);
    // This assumes views running at normal speed; settle checks each view's own time and waits
    // longer for slower ones.
    RunLoop::main().scheduleTimer(tx.delay + tx.duration, false, [group] { ViewAnimation::settle(group); });
  } else if (group->completion || group->didStop) {
    // Nothing to animate: done in the next turn.
    RunLoop::main().scheduleTimer(0, false, [group] { ViewAnimation::finish(group); });
  }
}

}  // namespace
}  // namespace detail

using detail::Transaction;
using detail::transactions;

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion) {
  animate(duration, 0, AnimationOptions{}, changes, std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
  Transaction tx;
  // Negative and non-finite times become 0, so neither the timer nor the division in progress sees
  // them.
  tx.duration = std::isfinite(duration) ? std::max(0.0, duration) : 0;
  tx.delay = std::isfinite(delay) ? std::max(0.0, delay) : 0;
  tx.options = options;
  tx.completion = std::move(completion);
  transactions().push_back(std::move(tx));
  if (changes) changes();
  // Fetched afresh because `changes` may have grown the stack, and popped before the commit so the
  // transaction is closed by then.
  Transaction done = std::move(transactions().back());
  transactions().pop_back();
  detail::commit(std::move(done));
}

void View::beginAnimations(const std::string& name) {
  Transaction tx;
  tx.name = name;
  transactions().push_back(std::move(tx));
}

// Applies to the innermost open transaction and does nothing without one. A non-finite value
// leaves the earlier duration in place, whereas animate turns it into 0.
void View::setAnimationDuration(double seconds) {
  if (!transactions().empty() && std::isfinite(seconds)) transactions().back().duration = std::max(0.0, seconds);
}

void View::setAnimationDelay(double seconds) {
  if (!transactions().empty() && std::isfinite(seconds)) transactions().back().delay = std::max(0.0, seconds);
}

void View::setAnimationCurve(AnimationOptions::Curve curve) {
  if (!transactions().empty()) transactions().back().options.curve = curve;
}

void View::setAnimationBeginsFromCurrentState(bool fromCurrent) {
  if (!transactions().empty()) transactions().back().options.beginFromCurrentState = fromCurrent;
}

void View::setAnimationDidStop(std::function<void(const std::string&, bool)> handler) {
  if (!transactions().empty()) transactions().back().didStop = std::move(handler);
}

void View::commitAnimations() {
  if (transactions().empty()) return;
  Transaction done = std::move(transactions().back());
  transactions().pop_back();
  detail::commit(std::move(done));
}

// The transaction is dropped without a commit, so no group or timer arises from it.
void View::performWithoutAnimation(const std::function<void()>& changes) {
  Transaction tx;
  tx.animate = false;
  transactions().push_back(std::move(tx));
  if (changes) changes();
  transactions().pop_back();
}

void View::willChange(int property) { detail::ViewAnimation::willChange(*this, property); }

Rect View::Presentation::frame() const {
  // The rectangle is centred on the origin so that the transform acts about the view's centre.
  // Bounds of 100 by 100 centred at (50, 50) without a transform give (0, 0, 100, 100).
  Rect local{-bounds.width() / 2, -bounds.height() / 2, bounds.width(), bounds.height()};
  return transform.apply(local).offsetBy(center.x, center.y);
}

View::Presentation View::presentation() const {
  Presentation p;
  p.center = center_;
  p.bounds = bounds_;
  p.transform = transform_;
  p.alpha = alpha_;
  p.backgroundColor = backgroundColor_;
  if (animations_.empty()) return p;
  double t = localTime(uptime());
  for (const auto& a : animations_) {
    double k = a->progress(t);
    if (k >= 1) continue;  // over: the model value shows
    // For x = 0 the bisection in curve returns only nearly 0; this pins a delayed animation to its
    // exact starting value.
    if (t < a->begin) k = 0;
    switch (a->property) {
      case detail::kCenter:
        p.center = {detail::lerp(a->from.center.x, a->to.center.x, k),
                    detail::lerp(a->from.center.y, a->to.center.y, k)};
        break;
      case detail::kBounds:
        p.bounds = {detail::lerp(a->from.bounds.x(), a->to.bounds.x(), k),
                    detail::lerp(a->from.bounds.y(), a->to.bounds.y(), k),
                    detail::lerp(a->from.bounds.width(), a->to.bounds.width(), k),
                    detail::lerp(a->from.bounds.height(), a->to.bounds.height(), k)};
        break;
      case detail::kTransform:
        p.transform = detail::lerp(a->from.transform, a->to.transform, k, a->turn);
        break;
      case detail::kAlpha:
        p.alpha = detail::lerp(a->from.alpha, a->to.alpha, k);
        break;
      case detail::kBackground: {
        const Color& f = a->from.background;
        const Color& to = a->to.background;
        p.backgroundColor = Color(detail::lerp(f.r, to.r, k), detail::lerp(f.g, to.g, k), detail::lerp(f.b, to.b, k),
                                  detail::lerp(f.a, to.a, k));
        break;
      }
    }
  }
  return p;
}

bool animationsPlaying(const View& root) { return detail::ViewAnimation::playingUnder(root); }

// Counts animations waiting for their delay and, unlike playingUnder, those held by a speed of 0.
bool View::hasAnimations() const {
  double t = localTime(uptime());
  return std::any_of(animations_.begin(), animations_.end(), [&](auto& a) { return a->progress(t) < 1; });
}

void View::removeAllAnimations() {
  // Only marks the groups; their completions are left to settle and are not called from here.
  for (auto& a : animations_) a->group->finished = false;
  animations_.clear();
}

// With beginTime 1000, speed 0.5 and timeOffset 2, run loop time 1010 is local time 7. At speed 0
// the result is timeOffset alone, so freezing a view in place needs timeOffset set to its current
// local time.
double View::localTime(double runLoopTime) const {
  return (runLoopTime - timing_.beginTime) * timing_.speed + timing_.timeOffset;
}

void View::setLayerTiming(const LayerTiming& timing) {
  timing_ = timing;
  for (auto& a : animations_) {
    std::weak_ptr<detail::AnimationGroup> weak = a->group;
    // Settling waits for the next turn because finish erases from animations_, which is being
    // walked here. A group with several animations on the view is settled several times; `ended`
    // makes the calls after its finish harmless.
    RunLoop::main().scheduleTimer(0, false, [weak] {
      if (auto group = weak.lock()) detail::ViewAnimation::settle(group);
    });
  }
}

// One running or delayed animation whose group does not allow interaction is enough to block the
// view.
bool View::blocksTouchesWhileAnimating() const {
  double t = localTime(uptime());
  return std::any_of(animations_.begin(), animations_.end(),
                     [&](auto& a) { return !a->group->options.allowUserInteraction && a->progress(t) < 1; });
}

}  // namespace pf
