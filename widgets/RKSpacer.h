/*
 * Declares a gap view whose one-dimension factories set the other side to 0 and go through the
 * two-argument spacerWithWidth.
 */
#pragma once

#include <memory>

#include "platform/ui/View.h"

// An invisible fixed-size gap for layouts: clear and untouchable.
class RKSpacer : public pf::View {
 public:
  explicit RKSpacer(const pf::Rect& frame = {});
  static std::shared_ptr<RKSpacer> spacerWithWidth(float width, float height);
  static std::shared_ptr<RKSpacer> spacerWithWidth(float width) { return spacerWithWidth(width, 0); }
  static std::shared_ptr<RKSpacer> spacerWithHeight(float height) { return spacerWithWidth(0, height); }
};
