/*
 * Drives a CheckBox in a real window with injected taps and checks which changes are reported, the
 * final state and the box's place.
 */
#include "platform/ui/CheckBox.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace check_box_test {

// The action records isChecked at each ValueChanged, so the vector shows both how many events came
// and the state each one saw.
TEST(CheckBoxes, ATapTurnsItOverAndOnlyTheUserIsReported) {
  installManualClock(100);
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  TouchInjector fingers;
  auto box = std::make_shared<CheckBox>(Rect{25, 110, 180, 30}, 2);
  box->setText("600519");
  std::vector<bool> reported;
  box->addAction([&](Control& c) { reported.push_back(static_cast<CheckBox&>(c).isChecked()); }, Control::ValueChanged);
  window->addSubview(box);

  // Taps are in window co-ordinates: with the control at 25, 110 this is its local point 10, 15,
  // inside the box.
  fingers.tap({35, 125});   // on the box
  fingers.tap({150, 125});  // on its text: the whole control takes the tap
  box->setChecked(true);    // in code: not reported
  fingers.tap({35, 125});
  // The taps give true, then false; the silent setChecked makes it true again, so the third tap
  // reports false.
  EXPECT_EQ(reported, (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(box->style(), 2);
  EXPECT_EQ(box->boxRect(), (Rect{0, 5, 20, 20}));
  EXPECT_GE(box->textLabel()->frame().x(), box->boxRect().maxX());

  box->setEnabled(false);
  fingers.tap({35, 125});
  EXPECT_EQ(reported.size(), 3u);
}

}  // namespace check_box_test
}  // namespace pf
