#pragma once

#include "platform/ui/Geometry.h"

// The one pending frame of the process: between a view's beginFrameAdjust
// and commitFrameAdjust the component setters change only this frame, so
// several changes reach the view as one frame change. Adjustments do not
// nest. Main thread only.
class RKFrameAdjustBlockManager {
 public:
  static RKFrameAdjustBlockManager& sharedRKFrameAdjustBlockManager();

  bool insideFrameAdjustBlock() const { return inside_; }
  void setInsideFrameAdjustBlock(bool inside) { inside_ = inside; }
  const pf::Rect& frame() const { return frame_; }
  void setFrame(const pf::Rect& frame) { frame_ = frame; }

 private:
  RKFrameAdjustBlockManager() = default;
  bool inside_ = false;
  pf::Rect frame_;
};
