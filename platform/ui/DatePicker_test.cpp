/*
 * Drives a DatePicker in a shown window under a manual clock and reads its wheels back after each
 * step. One counter on ValueChanged runs through the whole test, so its final value also shows
 * that the setter calls reported nothing.
 */
#include "platform/ui/DatePicker.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace date_picker_test {

double at(int y, int m, int d, int h = 0, int min = 0) {
  DateComponents c;
  c.year = y;
  c.month = m;
  c.day = d;
  c.hour = h;
  c.minute = min;
  return *dateFromLocalComponents(c);
}

TEST(DatePickers, TurningAWheelMovesTheDateAndOnlyTheUserIsReported) {
  installManualClock(at(2014, 3, 7, 9, 30));
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto picker = std::make_shared<DatePicker>();
  EXPECT_EQ(picker->date(), at(2014, 3, 7, 9, 30));  // starts at now
  picker->setMode(DatePicker::Mode::Date);
  int changes = 0;
  picker->addAction([&](Control&) { ++changes; }, Control::ValueChanged);
  window->addSubview(picker);
  picker->setDate(at(2014, 1, 31));
  // The wheels get laid out here, before rectForRow is used to aim the tap.
  runViewUpdates();
  auto wheels = picker->picker();
  EXPECT_EQ(wheels->numberOfComponents(), 3);
  // The first year row is 1900, so 2014 is row 114; day rows count from 0, so the 31st is row 30.
  EXPECT_EQ(wheels->selectedRowInComponent(0), 2014 - 1900);
  EXPECT_EQ(wheels->selectedRowInComponent(2), 30);
  EXPECT_EQ(changes, 0);

  // One month on: the 31st becomes the last day of February.
  Rect month = wheels->rectForRow(1, 1);
  TouchInjector fingers;
  fingers.tap(month.center());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(formatDate(picker->date(), "yyyy-MM-dd"), "2014-02-28");
  EXPECT_EQ(wheels->numberOfRowsInComponent(2), 28);

  // The new maximum lies before the 28th, so the date is pulled back to it.
  picker->setMaximumDate(at(2014, 2, 10));
  EXPECT_EQ(formatDate(picker->date(), "yyyy-MM-dd"), "2014-02-10");
  picker->setMode(DatePicker::Mode::CountDownTimer);
  // 5400 seconds is 1 hour 30 minutes.
  picker->setCountDownDuration(5400);
  EXPECT_EQ(wheels->selectedRowInComponent(0), 1);
  EXPECT_EQ(wheels->selectedRowInComponent(1), 30);
  EXPECT_EQ(changes, 1);
}

}  // namespace date_picker_test
}  // namespace pf
