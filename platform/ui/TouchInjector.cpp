/*
 * Turns taps, presses, drags and pinches into timed sequences of touch phases sent to a window.
 * Every gesture is built from the same two parts, sending a phase and letting time pass, so timers
 * can fire between its steps. Single-finger gestures use finger 1, and a pinch adds finger 2.
 */
#include "platform/ui/TouchInjector.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {
// The pause between the steps of a gesture with no time of its own.
constexpr double kStep = 0.02;
}  // namespace

// With no window set, the key window is looked up for each send, so a change of key window during
// a gesture redirects the rest of it.
std::shared_ptr<Window> TouchInjector::window() const { return window_ ? window_ : Window::keyWindow(); }

void TouchInjector::wait(double seconds) {
  RunLoop& loop = RunLoop::main();
  const Clock& clock = loop.clock();
  if (clock.isManual()) {
    // Only the manual clock says it is manual; advancing it is what it is for.
    auto& manual = const_cast<ManualClock&>(static_cast<const ManualClock&>(clock));
    // A negative time counts as zero.
    manual.advance(std::max(0.0, seconds));
    return;
  }
  double end = clock.uptime() + std::max(0.0, seconds);
  loop.runUntil([&] { return loop.clock().uptime() >= end; }, seconds + 1);
  loop.drain();
}

void TouchInjector::send(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers) {
  if (auto w = window()) w->sendTouches(phase, fingers);
}

void TouchInjector::down(int finger, Point p) { send(TouchPhase::Began, {{finger, p}}); }
void TouchInjector::move(int finger, Point p) { send(TouchPhase::Moved, {{finger, p}}); }
void TouchInjector::up(int finger, Point p) { send(TouchPhase::Ended, {{finger, p}}); }

void TouchInjector::tap(Point p, int taps) {
  for (int i = 0; i < taps; ++i) {
    // Two taps go down at 0 and 0.12 s and lift at 0.02 and 0.14 s.
    if (i > 0) wait(kStep * 5);
    down(1, p);
    wait(kStep);
    up(1, p);
  }
  wait(0);
}

void TouchInjector::longPress(Point p, double seconds) {
  down(1, p);
  wait(seconds);
  up(1, p);
  wait(0);
}

void TouchInjector::drag(Point from, Point to, double seconds, int steps) {
  // At least one step, as the step count is a divisor below.
  steps = std::max(1, steps);
  down(1, from);
  for (int i = 1; i <= steps; ++i) {
    wait(seconds / steps);
    float k = static_cast<float>(i) / static_cast<float>(steps);
    // From x 0 to 100 in 10 steps, the third move lands on 30; the last has k = 1 and lands on the
    // end point.
    move(1, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
  }
  wait(kStep);
  up(1, to);
  wait(0);
}

void TouchInjector::swipe(Point from, Point to) { drag(from, to, 0.1, 4); }

void TouchInjector::pinch(Point center, float fromDistance, float toDistance, double seconds, int steps) {
  steps = std::max(1, steps);
  auto fingers = [&](float d) {
    // A distance of 100 around x 160 puts the fingers at 110 and 210.
    return std::vector<std::pair<int, Point>>{{1, {center.x - d / 2, center.y}}, {2, {center.x + d / 2, center.y}}};
  };
  send(TouchPhase::Began, fingers(fromDistance));
  for (int i = 1; i <= steps; ++i) {
    wait(seconds / steps);
    float k = static_cast<float>(i) / static_cast<float>(steps);
    // Both fingers move in one call, so the window gets them together.
    send(TouchPhase::Moved, fingers(fromDistance + (toDistance - fromDistance) * k));
  }
  wait(kStep);
  send(TouchPhase::Ended, fingers(toDistance));
  wait(0);
}

}  // namespace pf
