/*
 * Turns a bar item's description into the view a bar can show. The setters store their values and
 * push them into the button if it exists; view() makes that button on first use and styles it from
 * the stored values, so setters work equally before and after. Taps come back through trigger(),
 * which also serves calls from code. The shared appearance is read when a button is made, so set
 * it before the first view().
 */
#include "platform/ui/BarButtonItem.h"

namespace pf {

BarButtonItem::Appearance& BarButtonItem::appearance() {
  static Appearance shared;
  return shared;
}

void BarButtonItem::styleBackButton(Button& button) {
  const Appearance& a = appearance();
  if (a.titleFont) button.titleLabel()->setFont(*a.titleFont);
  if (a.backButtonBackgroundImage) button.setBackgroundImage(a.backButtonBackgroundImage);
  // Opposite insets of equal size move the title without narrowing it.
  const Point d = a.backButtonTitleOffset;
  // An offset of x = 5 moves the left edge in by 5 and the right edge out by 5, so the width stays
  // the same.
  if (d.x != 0 || d.y != 0) button.setTitleEdgeInsets({d.y, d.x, -d.y, -d.x});
}

BarButtonItem::BarButtonItem(Kind kind) : kind_(kind) {}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  // Items must be owned by a shared_ptr: trigger() calls shared_from_this(), which throws without
  // one.
  auto item = std::make_shared<BarButtonItem>(Kind::CustomView);
  item->view_ = std::move(view);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Action action) {
  auto item = std::make_shared<BarButtonItem>(Kind::Title);
  item->title_ = std::move(title);
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(ImagePtr image, Action action) {
  auto item = std::make_shared<BarButtonItem>(Kind::Image);
  item->image_ = std::move(image);
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(float width) {
  auto item = std::make_shared<BarButtonItem>(Kind::FixedSpace);
  item->width_ = width;
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
  return std::make_shared<BarButtonItem>(Kind::FlexibleSpace);
}

void BarButtonItem::setTitle(std::string title) {
  title_ = std::move(title);
  styleButton();
}

void BarButtonItem::setImage(ImagePtr image) {
  image_ = std::move(image);
  styleButton();
}

void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (button_) button_->setEnabled(enabled);
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
  tint_ = std::move(color);
  styleButton();
}

void BarButtonItem::trigger() {
  if (!enabled_ || !action_) return;
  // The action may drop the last outside reference to this item, for instance by replacing the
  // bar's items; this one keeps it alive until the action returns.
  auto keep = shared_from_this();
  auto action = action_;  // the action may replace itself
  action(*this);
}

void BarButtonItem::styleButton() {
  if (!button_) return;
  // Passing nullopt removes the title, so an image item shows no text even if setTitle() was
  // called on it.
  button_->setTitle(kind_ == Kind::Title ? std::optional<std::string>(title_) : std::nullopt);
  button_->setImage(kind_ == Kind::Image ? image_ : nullptr);
  if (tint_) button_->setTintColor(*tint_);
  button_->setEnabled(enabled_);
  // The size follows the content; the place is the bar's to give (a new
  // size makes the bar lay its items out again).
  Size s = button_->sizeThatFits({});
  // A title gets 8 points of extra width and no button is narrower than 30: a 50 point title gives
  // 58, a 10 point one gives 30.
  button_->setFrame({button_->frame().origin, {std::max(s.width + (kind_ == Kind::Title ? 8.0f : 0.0f), 30.0f), 30}});
}

void BarButtonItem::setAccessibilityIdentifier(std::string identifier) {
  identifier_ = std::move(identifier);
  if (view_) view_->setAccessibilityIdentifier(identifier_);
  if (button_) button_->setAccessibilityIdentifier(identifier_);
}

std::shared_ptr<View> BarButtonItem::view() {
  if (kind_ == Kind::CustomView) return view_;
  if (isSpace()) return nullptr;
  if (!button_) {
    button_ = std::make_shared<Button>(Button::Type::System);
    const Appearance& a = appearance();
    button_->titleLabel()->setFont(a.titleFont.value_or(Font::systemFont(17)));
    if (a.backgroundImage) button_->setBackgroundImage(a.backgroundImage);
    // The item owns the button and the button owns this action; a strong reference here would be a
    // cycle that frees neither.
    std::weak_ptr<BarButtonItem> weak = weak_from_this();
    button_->addAction(
        [weak](Control&) {
          if (auto item = weak.lock()) item->trigger();
        },
        Control::TouchUpInside);
    // Needs button_ to be set already, since styleButton() returns early without it.
    styleButton();
    if (!identifier_.empty()) button_->setAccessibilityIdentifier(identifier_);
  }
  return button_;
}

}  // namespace pf
