#pragma once

#include <functional>
#include <memory>

#include "platform/ui/SegmentedControl.h"

// A momentary two-segment control, "前一个" and "后一个", that sends a
// previous or a next action to a target it does not own.
class KXSegmentedNextPrevious : public pf::SegmentedControl {
 public:
  using Action = std::function<void()>;

  template <class T>
  static std::shared_ptr<KXSegmentedNextPrevious> initWithTarget(const std::shared_ptr<T>& target,
                                                                 void (T::*previous)(), void (T::*next)()) {
    std::weak_ptr<T> weak = target;
    auto send = [weak](void (T::*action)()) -> Action {
      return [weak, action] {
        if (auto t = weak.lock()) (t.get()->*action)();
      };
    };
    return make(send(previous), send(next));
  }
  static std::shared_ptr<KXSegmentedNextPrevious> make(Action previous, Action next);
  KXSegmentedNextPrevious(Action previous, Action next);

  // Segment 0 sends the previous action, 1 the next; others nothing.
  void segmentedControlHandler(const pf::SegmentedControl& control);

 private:
  Action previousSelector_;
  Action nextSelector_;
};
