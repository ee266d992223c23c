/*
 * Builds bar button items and title views and hands them to a pf::NavigationItem, keeping no state
 * of its own. Buttons made by NavBarButtonItem go through the two setters that take such a button,
 * while the calls that take a space build their image button here and put a fixed gap in front of
 * it. Both ways meet in itemFor, which settles the identifier. The spinner takes neither way: it
 * gets a gap but no identifier.
 */
#include "widgets/UINavigationItemCustomBarButtonItem.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using pf::BarButtonItem;

// Scripts tap bar buttons by their side ("nav.left", "nav.right",
// "nav.back"); a button that has its own identifier keeps it.
std::shared_ptr<BarButtonItem> itemFor(const std::shared_ptr<pf::Button>& button, const std::string& identifier) {
  // The button's own identifier wins: one marked "share" stays "share" although "nav.right" is
  // passed in. It is read here, once, so it has to be set before the item is made.
  auto item = BarButtonItem::withCustomView(button);
  item->setAccessibilityIdentifier(button->accessibilityIdentifier().empty() ? identifier
                                                                             : button->accessibilityIdentifier());
  return item;
}

std::shared_ptr<pf::Button> imageButton(float side, const std::string& image, widgets::Action action) {
  auto button = pf::Button::make(pf::Button::Type::Custom, pf::Rect{0, 0, side, side});
  button->setBackgroundImage(ImageHelper::localImage(image), pf::Control::Normal);
  // Callers may pass an empty action. It gets no handler, since a tap would otherwise call an
  // empty function.
  if (action) {
    button->addAction([action = std::move(action)](pf::Control&) { action(); }, pf::Control::TouchUpInside);
  }
  return button;
}

}  // namespace

// Version texts compare as texts, as the system always has.
float UINavigationItemCustomBarButtonItem::fixedGap(float space) {
  // With "6.1" a space of -11 becomes -1; with "7.0" or "8.1" it stays -11. Negative spaces are
  // expected and are not clamped.
  return pf::Device::systemVersion() < "7.0" ? space + 10 : space;
}

// Puts a new label in place on each call, so a label fetched from the item earlier does not change
// its text with the title.
void UINavigationItemCustomBarButtonItem::setNewTitle(pf::NavigationItem& item, const std::string& title) {
  auto label = std::make_shared<pf::Label>(pf::Rect{0, 0, 180, 20});
  label->setBackgroundColor(pf::Color::clear());
  label->setTag(kTitleLabelTag);
  label->setFont(pf::Font::boldSystemFont(18));
  label->setTextColor(pf::Color::white());
  label->setTextAlignment(pf::TextAlignment::Center);
  label->setText(title);
  item.setTitleView(label);
}

void UINavigationItemCustomBarButtonItem::setNewTitleImage(pf::NavigationItem& item, const pf::ImagePtr& image) {
  auto view = std::make_shared<pf::ImageView>(image);
  // A null image still installs a tagged view; it just gets no bounds here.
  if (image) view->setBounds(pf::Rect{0, 0, image->size().width, image->size().height});
  view->setTag(kTitleImageTag);
  item.setTitleView(view);
}

// Three arguments mean a title. The overload with a fourth one, the space, reads the same string
// as an image name.
void UINavigationItemCustomBarButtonItem::setLeftItemWithTarget(pf::NavigationItem& item, widgets::Action action,
                                                                const std::string& title) {
  setLeftItemWithButtonItem(item, *NavBarButtonItem::defauleItemWithTarget(std::move(action), title));
}

void UINavigationItemCustomBarButtonItem::setLeftItemWithTargetImage(pf::NavigationItem& item, widgets::Action action,
                                                                     const std::string& image) {
  setLeftItemWithButtonItem(item, *NavBarButtonItem::defauleItemWithTargetImage(std::move(action), image));
}

void UINavigationItemCustomBarButtonItem::setLeftItemWithButtonItem(pf::NavigationItem& item,
                                                                    const NavBarButtonItem& button) {
  // "nav.left" is a fallback: a back button arrives here already named "nav.back" and keeps that
  // name.
  item.setLeftBarButtonItem(itemFor(button.button(), "nav.left"));
}

void UINavigationItemCustomBarButtonItem::setRightItemWithTarget(pf::NavigationItem& item, widgets::Action action,
                                                                 const std::string& title) {
  setRightItemWithButtonItem(item, *NavBarButtonItem::defauleItemWithTarget(std::move(action), title));
}

void UINavigationItemCustomBarButtonItem::setRightItemWithTargetImage(pf::NavigationItem& item, widgets::Action action,
                                                                      const std::string& image) {
  setRightItemWithButtonItem(item, *NavBarButtonItem::defauleItemWithTargetImage(std::move(action), image));
}

void UINavigationItemCustomBarButtonItem::setRightItemWithButtonItem(pf::NavigationItem& item,
                                                                     const NavBarButtonItem& button) {
  item.setRightBarButtonItem(itemFor(button.button(), "nav.right"));
}

void UINavigationItemCustomBarButtonItem::setBackItemWithTarget(pf::NavigationItem& item, widgets::Action action) {
  setBackItemWithTarget(item, std::move(action), "返回");
}

void UINavigationItemCustomBarButtonItem::setBackItemWithTarget(pf::NavigationItem& item, widgets::Action action,
                                                                const std::string& title) {
  auto back = NavBarButtonItem::backItemWithTarget(std::move(action), title);
  // Has to come before the call below, because itemFor gives "nav.left" to a button whose
  // identifier is still empty.
  back->button()->setAccessibilityIdentifier("nav.back");
  setLeftItemWithButtonItem(item, *back);
}

void UINavigationItemCustomBarButtonItem::setLeftItemWithTarget(pf::NavigationItem& item, widgets::Action action,
                                                                const std::string& image, float space) {
  auto items = getNavButton(std::move(action), image, space);
  // The button is the last entry because getNavButton puts the gap first. Its item already bears
  // "nav.button", which the name of the side replaces here.
  items.back()->setAccessibilityIdentifier("nav.left");
  item.setLeftBarButtonItems(items);
}

void UINavigationItemCustomBarButtonItem::setRightItemWithTarget(pf::NavigationItem& item, widgets::Action action,
                                                                 const std::string& image, float space) {
  auto items = getNavButton(std::move(action), image, space);
  items.back()->setAccessibilityIdentifier("nav.right");
  item.setRightBarButtonItems(items);
}

std::vector<std::shared_ptr<BarButtonItem>> UINavigationItemCustomBarButtonItem::getNavButton(widgets::Action action,
                                                                                              const std::string& image,
                                                                                              float space) {
  // The fresh button has no identifier, so itemFor gives it "nav.button", and the setters that
  // know the side rename the item afterwards. The gap stands first because the list runs from the
  // bar's outer edge inward; the setters rely on that order when they rename the last entry.
  return {BarButtonItem::fixedSpace(fixedGap(space)), itemFor(imageButton(20, image, std::move(action)), "nav.button")};
}

void UINavigationItemCustomBarButtonItem::setRightItemWithLoadingSpace(pf::NavigationItem& item, float space) {
  auto spinner = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::White);
  spinner->setFrame(pf::Rect{0, 1, 30, 30});
  // Otherwise the spinner would vanish once it is stopped, while its item and the gap stay in the
  // bar.
  spinner->setHidesWhenStopped(false);
  spinner->startAnimating();
  item.setRightBarButtonItems({BarButtonItem::fixedSpace(fixedGap(space)), BarButtonItem::withCustomView(spinner)});
}

void UINavigationItemCustomBarButtonItem::setRightTwoItemsWithTarget(pf::NavigationItem& item, widgets::Action action1,
                                                                     widgets::Action action2, const std::string& image1,
                                                                     const std::string& image2, float space) {
  item.setRightBarButtonItems(getNavButtonWithTwo(std::move(action1), std::move(action2), image1, image2, space));
}

std::vector<std::shared_ptr<BarButtonItem>> UINavigationItemCustomBarButtonItem::getNavButtonWithTwo(
    widgets::Action action1, widgets::Action action2, const std::string& image1, const std::string& image2,
    float space) {
  auto first = imageButton(22, image1, std::move(action1));
  auto second = imageButton(20, image2, std::move(action2));
  float gap = fixedGap(space);
  // The list starts at the right edge, so button 2 lies outside button 1. The number in an
  // identifier follows the arguments, not the position: action1 belongs to "nav.right.1", the
  // inner button. With a space of -5 on "6.1" both gaps are 5 wide.
  return {BarButtonItem::fixedSpace(gap), itemFor(second, "nav.right.2"), BarButtonItem::fixedSpace(gap),
          itemFor(first, "nav.right.1")};
}
