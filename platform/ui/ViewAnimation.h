#pragma once

// Internal to the view layer: running view animations.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace pf::detail {

enum AnimatedProperty { kCenter = 0, kBounds, kTransform, kAlpha, kBackground };

struct AnimatedValue {
  Point center;
  Rect bounds;
  AffineTransform transform;
  float alpha = 1;
  Color background = Color::clear();
};

// One animation group: the animations made by one animate call or one
// begin/commit pair, sharing timing and a completion.
struct AnimationGroup {
  double start = 0;
  double duration = 0;
  AnimationOptions options;
  bool finished = true;
  bool ended = false;  // the completion has run
  std::function<void(bool)> completion;
  std::string name;
  std::function<void(const std::string&, bool)> didStop;
  std::vector<std::weak_ptr<View>> views;
};

struct ViewAnimation {
  std::shared_ptr<AnimationGroup> group;
  int property = kCenter;
  AnimatedValue from;
  AnimatedValue to;
  double begin = 0;  // the group's start in the view's own time
  // The transform's rotation from `from` to `to`, whole turns included,
  // when it was given as an angle; otherwise it turns the short way round.
  std::optional<float> turn;

  static AnimatedValue current(const View& v);
  static void willChange(View& v, int property);
  // Inside an open animation: the view's transform was set outright
  // (turned the short way), or then rotated by `angle`.
  static void transformSet(View& v);
  static void transformRotated(View& v, float angle);
  static void finish(const std::shared_ptr<AnimationGroup>& group);
  // Finishes the group once every view has played it to its end in its own
  // time; until then it looks again when that time is due.
  static void settle(const std::shared_ptr<AnimationGroup>& group);
  // Adds the animation to the view, replacing one of the same property.
  static void attach(View& v, std::shared_ptr<ViewAnimation> animation);
  // Whether an animation of `root` or a view under it is playing or waiting
  // for its delay (one held by a view's speed of 0 is not).
  static bool playingUnder(const View& root);
  // 0..1 along the group's curve at the view's own time `local`; 1 when over.
  double progress(double local) const;
};

}  // namespace pf::detail
