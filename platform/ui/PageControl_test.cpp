/*
 * Drives a page control in a real window with injected taps and checks the page, the number of
 * events sent and the hiding of a single page.
 */
#include "platform/ui/PageControl.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace page_control_test {

TEST(PageControls, TapsBesideTheCurrentDotTurnOnePage) {
  installManualClock(100);
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  TouchInjector fingers;
  auto pages = std::make_shared<PageControl>(Rect{0, 100, 320, 37});
  pages->setNumberOfPages(2);
  int turned = 0;
  pages->addAction([&](Control&) { ++turned; }, Control::ValueChanged);
  window->addSubview(pages);
  fingers.tap({300, 118});
  EXPECT_EQ(pages->currentPage(), 1);
  fingers.tap({300, 118});  // no page beyond the last
  fingers.tap({20, 118});
  EXPECT_EQ(pages->currentPage(), 0);
  // Three taps but two turns: the one past the last page changes nothing and so sends no
  // ValueChanged.
  EXPECT_EQ(turned, 2);
  pages->setHidesForSinglePage(true);
  pages->setNumberOfPages(1);
  EXPECT_TRUE(pages->isHidden());
}

}  // namespace page_control_test
}  // namespace pf
