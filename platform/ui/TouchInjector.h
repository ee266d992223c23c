#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Window.h"

namespace pf {

// Plays touches into a window at window points, for tests and scripted
// sessions. The gestures let time pass between their steps (wait()), so
// timers (a long press's 0.5 s) fire and the layout and draw passes run;
// with a manual clock installed that time is simply advanced.
class TouchInjector {
 public:
  // Null: the key window at the time of each gesture.
  explicit TouchInjector(std::shared_ptr<Window> window = nullptr) : window_(std::move(window)) {}

  void tap(Point p, int taps = 1);
  void longPress(Point p, double seconds = 0.6);
  // One finger from `from` to `to` in `steps` moves spread over `seconds`.
  void drag(Point from, Point to, double seconds = 0.3, int steps = 10);
  // A quick drag (0.1 s).
  void swipe(Point from, Point to);
  // Two fingers on either side of `center` along x, moving from
  // `fromDistance` apart to `toDistance` apart.
  void pinch(Point center, float fromDistance, float toDistance, double seconds = 0.3, int steps = 10);

  // Fingers by number, delivered at once without running the loop.
  void down(int finger, Point p);
  void move(int finger, Point p);
  void up(int finger, Point p);
  void send(TouchPhase phase, const std::vector<std::pair<int, Point>>& fingers);

  // Lets `seconds` pass on the run loop's clock, running its turns: the
  // manual clock advances, the system clock is waited for.
  static void wait(double seconds);

 private:
  std::shared_ptr<Window> window() const;
  std::shared_ptr<Window> window_;
};

}  // namespace pf
