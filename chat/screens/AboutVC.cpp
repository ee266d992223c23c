/*
 * Puts a close button in the bar when the view loads and leaves the closing itself to the
 * delegate.
 */
#include "chat/screens/AboutVC.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

void AboutVC::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::lightGray());
  auto close = pf::BarButtonItem::withTitle("返回");
  close->setAccessibilityIdentifier(kCloseId);
  close->setTarget<AboutVC>(selfAs<AboutVC>(), [](AboutVC& c, pf::BarButtonItem&) { c.clickClose(); });
  navigationItem()->setLeftBarButtonItem(close);
}

void AboutVC::clickClose() {
  // With the delegate gone, or not answering this name, the tap does nothing.
  if (auto d = delegate(); d && d->answers("aboutVCClose:")) d->aboutVCClose(*this);
}
