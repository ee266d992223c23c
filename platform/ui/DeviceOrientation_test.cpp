/*
 * Walks one process-wide orientation through closed, doubly opened and closed-again reporting,
 * counting the notifications posted. It resets at both ends because the state is static and would
 * otherwise carry over between tests.
 */
#include "platform/ui/DeviceOrientation.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"

namespace pf {
namespace device_orientation_test {

TEST(DeviceOrientations, ReportedOnlyWhileNotificationsAreGenerated) {
  DeviceOrientation::reset();
  int posted = 0;
  int observer = 0;
  NotificationCenter::defaultCenter().addObserver(&observer, DeviceOrientation::kDidChangeNotification, nullptr,
                                                  [&](const Notification&) { ++posted; });
  // Stored although nothing is reported yet: the first begin below makes this value visible
  // without a post.
  DeviceOrientation::set(DeviceOrientation::LandscapeLeft);
  EXPECT_EQ(DeviceOrientation::current(), DeviceOrientation::Unknown);
  EXPECT_EQ(posted, 0);

  DeviceOrientation::beginGeneratingNotifications();
  DeviceOrientation::beginGeneratingNotifications();
  EXPECT_EQ(DeviceOrientation::current(), DeviceOrientation::LandscapeLeft);
  DeviceOrientation::set(DeviceOrientation::LandscapeRight);
  DeviceOrientation::set(DeviceOrientation::LandscapeRight);  // no change, no notice
  EXPECT_EQ(posted, 1);
  DeviceOrientation::endGeneratingNotifications();
  DeviceOrientation::set(DeviceOrientation::Portrait);  // one begin still open
  EXPECT_EQ(posted, 2);
  // This closes the second begin; the next call finds the count at 0 and must not take it
  // negative, or the later begin would not switch reporting on.
  DeviceOrientation::endGeneratingNotifications();
  DeviceOrientation::endGeneratingNotifications();  // beyond the begins: nothing
  DeviceOrientation::set(DeviceOrientation::FaceUp);
  EXPECT_EQ(posted, 2);
  EXPECT_FALSE(DeviceOrientation::isGeneratingNotifications());
  DeviceOrientation::beginGeneratingNotifications();
  DeviceOrientation::set(static_cast<DeviceOrientation::Value>(42));
  // Reporting is on here, so Unknown comes from the out-of-range value.
  EXPECT_EQ(DeviceOrientation::current(), DeviceOrientation::Unknown);
  DeviceOrientation::reset();
}

}  // namespace device_orientation_test
}  // namespace pf
