/*
 * Hosts several child screens above a tab bar and keeps one of them in view. The first appearance
 * fetches the tabs from the data source, `setViewControllers` adopts them, and `setSelectedIndex`
 * does each switch, whether it comes from there or from a tapped bar button. `tabBar_` is made in
 * `viewDidLoad`, so the view must be loaded before tabs are set.
 */
#include "chat/screens/MainVC.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"

std::shared_ptr<pf::TabBarItem> MainVC::systemItem(int systemItem, int tag) {
  struct System {
    int number;
    const char* title;
    const char* image;
  };
  static const System kItems[] = {
      {0, "更多", "tab_more.png"}, {5, "通讯录", "tab_contacts.png"}, {7, "书签", "tab_bookmarks.png"}};
  for (const auto& s : kItems) {
    if (s.number == systemItem) return std::make_shared<pf::TabBarItem>(s.title, pf::Image::named(s.image), tag);
  }
  // An unlisted number still gives an item with its tag, without title or image.
  return std::make_shared<pf::TabBarItem>("", nullptr, tag);
}

void MainVC::viewDidLoad() {
  view()->setBackgroundColor(pf::Color::white());
  tabBar_ = std::make_shared<pf::TabBar>();
  view()->addSubview(tabBar_);
}

void MainVC::viewDidLayoutSubviews() {
  const pf::Rect b = view()->bounds();
  tabBar_->setFrame({0, b.size.height - kTabBarHeight, b.size.width, kTabBarHeight});
  if (selected_ < tabs_.size()) {
    tabs_[selected_].controller->view()->setFrame({0, 0, b.size.width, b.size.height - kTabBarHeight});
  }
  // The bar makes its buttons anew when its size changes: let it do so now
  // and wire the new ones.
  tabBar_->layoutIfNeeded();
  wireTabButtons();
}

void MainVC::wireTabButtons() {
  // The bar's own buttons select the item; the screen follows. A wired
  // button carries its tab's identifier.
  const auto& items = tabBar_->items();
  size_t index = 0;
  for (const auto& sub : tabBar_->subviews()) {
    auto control = std::dynamic_pointer_cast<pf::Control>(sub);
    if (!control) continue;
    // An empty identifier marks a button not wired yet, so repeated calls never add a second
    // target.
    if (control->accessibilityIdentifier().empty() && index < items.size() && items[index]) {
      control->addTarget<MainVC>(
          selfAs<MainVC>(), [index](MainVC& c, pf::Control&) { c.setSelectedIndex(index); },
          pf::Control::TouchUpInside);
      control->setAccessibilityIdentifier("chat.tab." + std::to_string(items[index]->tag()));
    }
    // Wired buttons count too, which keeps `index` in step with `items`.
    ++index;
  }
}

void MainVC::viewDidAppear(bool /*animated*/) {
  pf::Application::shared().setStatusBarHidden(false);
  if (!firstLoadVCs) return;
  auto d = dataSource();
  // Returning here leaves `firstLoadVCs` true, so the next appearance asks again.
  if (!d || !d->answers("mainVC:loadViewControllers:")) return;
  std::vector<MainVCTab> tabs;
  d->mainVCLoadViewControllers(*this, tabs);
  setViewControllers(std::move(tabs));
  firstLoadVCs = false;
}

void MainVC::setViewControllers(std::vector<MainVCTab> tabs) {
  for (const auto& tab : tabs_) {
    if (tab.controller->isViewLoaded()) tab.controller->view()->removeFromSuperview();
    tab.controller->removeFromParentViewController();
  }
  tabs_ = std::move(tabs);
  std::vector<std::shared_ptr<pf::TabBarItem>> items;
  for (const auto& tab : tabs_) {
    addChildViewController(tab.controller);
    items.push_back(tab.tabBarItem);
  }
  tabBar_->setItems(items);
  wireTabButtons();
  // One past the end means no tab is selected. With three tabs it is 3, so selecting 0 is neither
  // skipped as already selected nor preceded by hiding an old tab.
  selected_ = tabs_.size();
  if (!tabs_.empty()) setSelectedIndex(0);
}

void MainVC::setSelectedIndex(size_t index) {
  if (index >= tabs_.size() || index == selected_) return;
  if (selected_ < tabs_.size()) {
    auto old = tabs_[selected_].controller;
    old->beginAppearanceTransition(false, false);
    old->view()->removeFromSuperview();
    old->endAppearanceTransition();
  }
  selected_ = index;
  auto shown = tabs_[selected_].controller;
  const pf::Rect b = view()->bounds();
  shown->view()->setFrame({0, 0, b.size.width, b.size.height - kTabBarHeight});
  shown->beginAppearanceTransition(true, false);
  // Index 0 puts the screen beneath the tab bar.
  view()->insertSubview(shown->view(), 0);
  shown->endAppearanceTransition();
  tabBar_->setSelectedItem(tabs_[selected_].tabBarItem);
}
