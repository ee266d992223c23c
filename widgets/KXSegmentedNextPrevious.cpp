/*
 * Maps a tap on one of two segments to one of two stored callbacks.
 */
#include "widgets/KXSegmentedNextPrevious.h"

#include <cstdlib>

#include "platform/foundation/Device.h"

// The handler is attached after construction because addTarget is given the control's own shared
// pointer.
std::shared_ptr<KXSegmentedNextPrevious> KXSegmentedNextPrevious::make(Action previous, Action next) {
  auto control = std::make_shared<KXSegmentedNextPrevious>(std::move(previous), std::move(next));
  control->addTarget<KXSegmentedNextPrevious>(
      control,
      [](KXSegmentedNextPrevious& me, pf::Control& c) {
        me.segmentedControlHandler(static_cast<pf::SegmentedControl&>(c));
      },
      pf::Control::ValueChanged);
  return control;
}

KXSegmentedNextPrevious::KXSegmentedNextPrevious(Action previous, Action next)
    : pf::SegmentedControl({"前一个", "后一个"}),
      previousSelector_(std::move(previous)),
      nextSelector_(std::move(next)) {
  // A momentary control keeps no segment selected, so the same one can be tapped again and again.
  setMomentary(true);
  // The version text read as a number, as the control always read it.
  if (std::strtod(pf::Device::systemVersion().c_str(), nullptr) >= 7) setTintColor(pf::Color::white());
}

void KXSegmentedNextPrevious::segmentedControlHandler(const pf::SegmentedControl& control) {
  switch (control.selectedSegmentIndex()) {
    case 0:
      // Calling an empty std::function would throw, so a missing action is skipped.
      if (previousSelector_) previousSelector_();
      break;
    case 1:
      if (nextSelector_) nextSelector_();
      break;
    default:
      break;
  }
}
