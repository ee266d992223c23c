#pragma once

#include "platform/ui/ScrollView.h"

// The owner of a pull-to-refresh scroll view: asked to load when an
// indicator is released far enough. State 1 asks for a refresh (pull-down),
// 0 for more rows (pull-up).
class PullDelegate {
 public:
  virtual ~PullDelegate() = default;
  virtual void scrollViewLoadWithState(pf::ScrollView& /*scrollView*/, int /*state*/) {}
};
