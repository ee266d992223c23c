#pragma once

#include <functional>
#include <memory>

namespace widgets {

// The target and action of a control, as one call: the member function runs
// only while the target is alive (targets are held weakly, so a screen and
// the buttons it owns do not keep each other alive).
using Action = std::function<void()>;

template <class T>
Action bindAction(const std::shared_ptr<T>& target, void (T::*action)()) {
  if (!target || !action) return {};
  std::weak_ptr<T> weak = target;
  return [weak, action] {
    if (auto t = weak.lock()) ((*t).*action)();
  };
}

}  // namespace widgets
