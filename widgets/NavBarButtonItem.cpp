/*
 * Makes a bar button and keeps it in step with its title, font, colours and type. The factories
 * build an item of a fixed type, then set its title or image and its action. Setters store the
 * value and push it to the button; those that change the type, title or font also run
 * titleOffsetWithType, since a back button's width depends on all three. The type's background and
 * setImage write to the same background slot, so whichever is called last is what shows.
 */
#include "widgets/NavBarButtonItem.h"

#include <algorithm>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/TextLayout.h"

namespace {
// Titles and backgrounds are set for each of these, so the button looks the same in them apart
// from its title colour.
constexpr uint32_t kThreeStates[] = {pf::Control::Normal, pf::Control::Highlighted, pf::Control::Selected};
// "back_vx.png" is a back arrow on the left of a clear image; as the
// background of a titled back button the arrow keeps its width (the clear
// part stretches) and the title starts past it.
constexpr pf::EdgeInsets kBackArrowCaps{0, 25, 0, 4};
// Used both in the button's width and as the title's left inset, so the room added is the room the
// title skips.
constexpr float kBackArrowWidth = 17;
}  // namespace

NavBarButtonItem::NavBarButtonItem(int type)
    : button_(pf::Button::make(pf::Button::Type::Custom, pf::Rect{0, 0, 40, 40})),
      font_(pf::Font::systemFont(16)),
      normalColor_(pf::Color::white()),
      selectedColor_(pf::Color::white(0.7f, 1)) {
  button_->titleLabel()->setFont(font_);
  button_->setTitleColor(normalColor_, pf::Control::Normal);
  button_->setTitleColor(selectedColor_, pf::Control::Highlighted);
  button_->setTitleColor(selectedColor_, pf::Control::Selected);
  // Comes last because sizing a back button measures the title in font_. The title is still empty
  // here, so a back button starts at the 40 point minimum.
  setItemType(type);
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::defauleItemWithTarget(widgets::Action action,
                                                                          const std::string& title) {
  auto item = std::make_shared<NavBarButtonItem>(0);
  item->setTitle(title);
  item->setTarget(std::move(action));
  return item;
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::defauleItemWithTargetImage(widgets::Action action,
                                                                               const std::string& image) {
  auto item = std::make_shared<NavBarButtonItem>(0);
  item->setImage(image);
  // Set after the constructor has applied the type, which clears the background for type 0.
  item->setTarget(std::move(action));
  return item;
}

std::shared_ptr<NavBarButtonItem> NavBarButtonItem::backItemWithTarget(widgets::Action action,
                                                                       const std::string& title) {
  auto item = std::make_shared<NavBarButtonItem>(1);
  // Sets the title after the type, so the button is measured again and grows to fit the real text.
  item->setTitle(title);
  item->setTarget(std::move(action));
  return item;
}

void NavBarButtonItem::applyTypeBackground() {
  pf::ImagePtr background = itemType_ == 1 ? ImageHelper::localImage("back_vx.png") : nullptr;
  if (background) background = background->resizable(kBackArrowCaps);
  // For types other than 1 the image is null, which takes away an earlier background, including
  // one put there by setImage; image_ still keeps that name.
  for (uint32_t state : kThreeStates) button_->setBackgroundImage(background, state);
}

void NavBarButtonItem::setItemType(int type) {
  itemType_ = type;
  applyTypeBackground();
  titleOffsetWithType();
}

void NavBarButtonItem::titleOffsetWithType() {
  if (itemType_ == 0) {
    // A plain button loses its insets but keeps its present width, so one that was a back button
    // before stays as wide as it was.
    button_->setContentEdgeInsets({0, 0, 0, 0});
    button_->setTitleEdgeInsets({0, 0, 0, 0});
  } else if (itemType_ == 1) {
    button_->setContentEdgeInsets({10, 10, 10, 10});
    // The back button grows to show its whole title between the insets
    // and past the arrow on its left.
    const float width = pf::measureText(title_, font_).width + 2 * 10 + kBackArrowWidth;
    pf::Rect frame = button_->frame();
    // A title 50 points wide gives 50 + 20 + 17 = 87. A title of 2 points gives 39 and is raised
    // to 40, so a short title still leaves a button of the usual size.
    button_->setFrame({frame.x(), frame.y(), std::max(40.0f, width), frame.height()});
    button_->setTitleEdgeInsets({0, kBackArrowWidth, 0, 0});
  }
}

void NavBarButtonItem::setTitle(const std::string& title) {
  title_ = title;
  for (uint32_t state : kThreeStates) button_->setTitle(title, state);
  titleOffsetWithType();
}

void NavBarButtonItem::setImage(const std::string& name) {
  image_ = name;
  pf::ImagePtr image = ImageHelper::localImage(name);
  for (uint32_t state : kThreeStates) button_->setBackgroundImage(image, state);
}

void NavBarButtonItem::setFont(const pf::Font& font) {
  font_ = font;
  button_->titleLabel()->setFont(font);
  // Another font changes the width of the title, so a back button has to be measured again.
  titleOffsetWithType();
}

void NavBarButtonItem::setNormalColor(const pf::Color& color) {
  normalColor_ = color;
  button_->setTitleColor(color, pf::Control::Normal);
}

void NavBarButtonItem::setSelectedColor(const pf::Color& color) {
  // One colour serves both the highlighted and the selected state, so the two cannot be set apart
  // here.
  selectedColor_ = color;
  button_->setTitleColor(color, pf::Control::Highlighted);
  button_->setTitleColor(color, pf::Control::Selected);
}

void NavBarButtonItem::setTarget(widgets::Action action) {
  // An empty action is turned away here, so a tap never tries to call one.
  if (!action) return;
  // The closure owns the action and does not refer to this item, so the button can still run it
  // after the item is gone.
  button_->addAction([action = std::move(action)](pf::Control&) { action(); }, pf::Control::TouchUpInside);
}

void NavBarButtonItem::setHighlightedWhileSwitch(bool) { applyTypeBackground(); }
