/*
 * Keeps the orientation last set and a count of open begins. The count decides both what current()
 * answers and whether a change is posted.
 */
#include "platform/ui/DeviceOrientation.h"

#include "platform/foundation/NotificationCenter.h"

namespace pf {

namespace {

DeviceOrientation::Value held = DeviceOrientation::Portrait;
int generating = 0;

}  // namespace

DeviceOrientation::Value DeviceOrientation::current() { return generating > 0 ? held : Unknown; }

void DeviceOrientation::beginGeneratingNotifications() { ++generating; }

void DeviceOrientation::endGeneratingNotifications() {
  if (generating > 0) --generating;
}

bool DeviceOrientation::isGeneratingNotifications() { return generating > 0; }

void DeviceOrientation::set(Value value) {
  // Runs before the comparison, so 42 while Unknown is held counts as no change.
  if (value < Unknown || value > FaceDown) value = Unknown;
  if (value == held) return;
  // Stored before posting, so an observer calling current() gets the new value.
  held = value;
  if (generating > 0) NotificationCenter::defaultCenter().post(kDidChangeNotification);
}

void DeviceOrientation::reset() {
  held = Portrait;
  generating = 0;
}

}  // namespace pf
