/*
 * Builds an alert as a full-size ground view with a centred white box inside it, and stacks title,
 * message and a row of buttons in that box. The constructor creates the labels and buttons once;
 * the setters then restyle them or change values that layoutSubviews reads. A button's index ties
 * its view in buttons_ to its callback in actions_, and it stays the same whichever side the
 * cancel button is drawn on. A tap goes through tapButton, which takes the alert off its superview
 * and then runs the callback, so the same object can be shown again later.
 */
#include "platform/ui/CustomAlertBox.h"

#include <algorithm>

#include "platform/ui/TextLayout.h"

namespace pf {

namespace {

constexpr float kInset = 16;
constexpr float kTitleTop = 18;
constexpr float kGap = 8;
constexpr float kMessageBottom = 24;

}  // namespace

std::shared_ptr<CustomAlertBox> CustomAlertBox::make(std::string title, std::string message,
                                                     std::optional<std::string> cancelButtonTitle,
                                                     std::vector<std::string> otherButtonTitles) {
  return std::make_shared<CustomAlertBox>(std::move(title), std::move(message), std::move(cancelButtonTitle),
                                          std::move(otherButtonTitles));
}

CustomAlertBox::CustomAlertBox(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
                               std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)) {
  setBackgroundColor(Color::clear());
  box_ = std::make_shared<View>();
  box_->setBackgroundColor(Color::white());
  box_->layer().cornerRadius = 8;
  box_->setClipsToBounds(true);
  addSubview(box_);

  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::boldSystemFont(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setText(title_);
  box_->addSubview(titleLabel_);
  messageLabel_ = std::make_shared<Label>();
  messageLabel_->setFont(Font::systemFont(14));
  messageLabel_->setTextColor(Color::darkGray());
  messageLabel_->setTextAlignment(TextAlignment::Center);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setLineBreakMode(LineBreakMode::WordWrap);
  messageLabel_->setText(message_);
  box_->addSubview(messageLabel_);

  auto addButton = [&](const std::string& text, const std::string& id) {
    auto button = Button::make(Button::Type::Custom);
    button->setTitle(text);
    button->setTitleColor(Color::rgb255(0, 122, 255));
    button->titleLabel()->setFont(Font::systemFont(17));
    button->setBackgroundColor(Color::white());
    button->layer().borderWidth = 0.5f;
    button->layer().borderColor = Color::lightGray();
    button->setAccessibilityIdentifier(id);
    // Taken before the push, so it is the position this button is about to get. buttons_ and
    // actions_ must grow together, since the same index is used for both.
    const int index = static_cast<int>(buttons_.size());
    // The buttons belong to the box, so their actions may name it directly.
    button->addAction([this, index](Control&) { tapButton(index); }, Control::TouchUpInside);
    buttons_.push_back(button);
    // An empty slot until setAction fills it; a tap on such a button just dismisses the box.
    actions_.emplace_back();
    box_->addSubview(button);
  };
  // The cancel button has to be added first to get index 0. Without one, the first other button
  // takes index 0 but is still identified as "alert.button.1".
  if (cancelButtonTitle) {
    cancelIndex_ = 0;
    addButton(*cancelButtonTitle, "alert.cancel");
  }
  for (size_t i = 0; i < otherButtonTitles.size(); ++i)
    addButton(otherButtonTitles[i], "alert.button." + std::to_string(i + 1));
}

std::shared_ptr<Button> CustomAlertBox::buttonAt(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<size_t>(index)];
}

void CustomAlertBox::setTitleColor(const Color& color) { titleLabel_->setTextColor(color); }

void CustomAlertBox::setButtonTitleColor(int index, const Color& color) {
  if (auto b = buttonAt(index)) b->setTitleColor(color);
}

void CustomAlertBox::setButtonBackgroundColor(int index, const Color& color) {
  if (auto b = buttonAt(index)) b->setBackgroundColor(color);
}

void CustomAlertBox::setBorderWidth(float width) { box_->layer().borderWidth = width; }
void CustomAlertBox::setBorderColor(const Color& color) { box_->layer().borderColor = color; }
void CustomAlertBox::setCornerRadius(float radius) { box_->layer().cornerRadius = radius; }

void CustomAlertBox::setMessageBottomPadding(float padding) {
  messagePadding_ = padding;
  setNeedsLayout();
}

void CustomAlertBox::setCancelButtonOnRight(bool onRight) {
  cancelOnRight_ = onRight;
  setNeedsLayout();
}

void CustomAlertBox::setDimBackground(bool dim) {
  dim_ = dim;
  setBackgroundColor(dim ? Color::white(0, 0.4f) : Color::clear());
}

void CustomAlertBox::setAction(int index, Action action) {
  if (index < 0 || index >= static_cast<int>(actions_.size())) return;
  actions_[static_cast<size_t>(index)] = std::move(action);
}

void CustomAlertBox::showInView(const std::shared_ptr<View>& view) {
  if (!view) return;
  // The size is taken from the host at the moment of showing, so the ground covers the host and
  // the box can be centred in it.
  setFrame(view->bounds());
  view->addSubview(self());
  setNeedsLayout();
}

void CustomAlertBox::tapButton(int index) {
  if (index < 0 || index >= static_cast<int>(actions_.size())) return;
  // Leaving the superview may drop the last reference to the box, and this method is still
  // running.
  std::shared_ptr<View> keep = self();
  // Copied out so that the callback stays valid even if it calls setAction for its own index.
  Action action = actions_[static_cast<size_t>(index)];
  // Dismissing comes first, so a callback that shows this box again is not undone afterwards.
  dismiss();
  if (action) action();
}

void CustomAlertBox::dismiss() { removeFromSuperview(); }

void CustomAlertBox::layoutSubviews() {
  const float inner = kWidth - 2 * kInset;
  float y = kTitleTop;
  // An empty title takes neither height nor gap, so the message moves up to kTitleTop.
  if (!title_.empty()) {
    Size t = measureText(title_, titleLabel_->font(), {inner, 0}, LineBreakMode::WordWrap);
    titleLabel_->setFrame({kInset, y, inner, t.height});
    y += t.height + kGap;
  }
  if (!message_.empty()) {
    Size m = measureText(message_, messageLabel_->font(), {inner, 0}, LineBreakMode::WordWrap);
    messageLabel_->setFrame({kInset, y, inner, m.height});
    y += m.height;
  }
  // A negative padding can pull the buttons up only as far as 18 + 8 = 26. With no texts and a
  // padding of -20, 18 + 24 - 20 = 22 is raised to 26.
  y = std::max(y + kMessageBottom + messagePadding_, kTitleTop + kGap);
  // Buttons side by side; the cancel button takes the left unless asked
  // for the right.
  std::vector<std::shared_ptr<Button>> order = buttons_;
  // Moves the first button to the end and keeps the rest in order: cancel, A, B becomes A, B,
  // cancel. Only the local copy is rotated, so the indices of buttons_ hold.
  if (cancelIndex_ == 0 && cancelOnRight_ && order.size() > 1)
    std::rotate(order.begin(), order.begin() + 1, order.end());
  // The buttons share the width equally: two get 270 / 2 = 135 each.
  const float w = order.empty() ? 0 : kWidth / static_cast<float>(order.size());
  for (size_t i = 0; i < order.size(); ++i) order[i]->setFrame({w * static_cast<float>(i), y, w, kButtonHeight});
  const float height = y + (order.empty() ? 0 : kButtonHeight);
  // In a view 320 wide the box starts at x = (320 - 270) / 2 = 25.
  box_->setFrame({(bounds().width() - kWidth) / 2, (bounds().height() - height) / 2, kWidth, height});
}

}  // namespace pf
