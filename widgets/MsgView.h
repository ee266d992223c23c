#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

// A notice strip put into a view at a given height: it slides in from
// below or above (0.35 s), stays 3 s and slides back out (0.35 s), then
// leaves the view. Sized for a phone or, by the interface idiom, a tablet.
class MsgView : public pf::View {
 public:
  static constexpr double kSlideSeconds = 0.35;
  static constexpr double kHoldSeconds = 3.0;

  static std::shared_ptr<MsgView> initWithMsg(const std::string& text, float y, bool fromLow);
  MsgView(const std::string& text, float y, bool fromLow);

  void alertOnView(const std::shared_ptr<pf::View>& view);

  bool isfromLow() const { return isfromLow_; }
  const pf::Rect& realFrame() const { return realFrame_; }
  const pf::Rect& fromFrame() const { return fromFrame_; }

  // The steps of the cycle.
  void finishedShow();
  void fadeScreen();
  void finishedFading();

 private:
  bool isfromLow_;
  pf::Rect realFrame_;
  pf::Rect fromFrame_;
  pf::TimerRef holdTimer_;
};
