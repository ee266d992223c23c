/*
 * Freezes a view's layer clock at its current local time and later lets it run on from that time.
 */
#include "Classes/AppEgine/Core/Other/AnimationHelper.h"

#include "platform/foundation/RunLoop.h"

void AnimationHelper::pauseLayer(pf::View& view) {
  pf::LayerTiming timing = view.layerTiming();
  // Local time is read before the speed becomes 0, while the running timing is still in force.
  const double paused = view.localTime(pf::uptime());
  timing.speed = 0;
  timing.timeOffset = paused;
  view.setLayerTiming(timing);
}

void AnimationHelper::resumeLayer(pf::View& view) {
  pf::LayerTiming timing = view.layerTiming();
  const double paused = timing.timeOffset;
  timing.speed = 1;
  timing.timeOffset = 0;
  timing.beginTime = 0;
  // The plain timing must be in force before localTime is asked again: if it then gives 50 and the
  // pause was at 42, beginTime becomes 8.
  view.setLayerTiming(timing);
  // The time spent paused is skipped.
  timing.beginTime = view.localTime(pf::uptime()) - paused;
  view.setLayerTiming(timing);
}
