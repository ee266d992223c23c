#pragma once

#include "platform/ui/ViewController.h"

// Told when the root controller first appears. Nothing in the shell sets
// one; the sample chat client's start would hang on it.
class RootVCDelegate {
 public:
  virtual ~RootVCDelegate() = default;
  virtual void rootVCDidFirstAppear(pf::ViewController& /*root*/, bool /*appeared*/) {}
};
