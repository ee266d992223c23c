/*
 * Checks that setOn stays silent while a tap flips the switch and is reported once.
 */
#include "platform/ui/Switch.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace switch_test {

TEST(Switches, ATapTurnsItOverAndOnlyThatIsReported) {
  installManualClock(100);
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  // The constructor keeps just the origin, so the switch spans x 10 to 61 and y 10 to 41, and the
  // tap below lands on it.
  auto toggle = std::make_shared<Switch>(Rect{10, 10, 200, 200});
  EXPECT_EQ(toggle->frame().size, Switch::kSize);
  int toggled = 0;
  toggle->addAction([&](Control&) { ++toggled; }, Control::ValueChanged);
  window->addSubview(toggle);
  toggle->setOn(true);
  EXPECT_EQ(toggled, 0);
  TouchInjector fingers;
  fingers.tap({30, 25});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(toggled, 1);
}

}  // namespace switch_test
}  // namespace pf
