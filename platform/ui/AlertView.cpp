/*
 * Shows modal alerts and reports to a weakly held delegate how each one ends. show() enters the
 * alert in a process-wide list, builds its views from the stored texts and titles, and places it
 * over the key window; layoutSubviews then sizes the box around them. Button taps and dismissal in
 * code meet in dismiss(), which makes the delegate calls and takes the alert out of the window and
 * the list. Titles and button views share one index, so a change made while the alert is visible
 * rebuilds the views.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr float kBoxWidth = 270;
constexpr float kButtonHeight = 44;

// Holds strong references, so an alert outlives its caller's pointer while it is shown. Alerts are
// appended as they are shown, which makes the last entry the top one.
std::vector<std::shared_ptr<AlertView>>& shown() {
  static auto* alerts = new std::vector<std::shared_ptr<AlertView>>();  // lives for the whole process
  return *alerts;
}

}  // namespace

AlertViewDelegate::~AlertViewDelegate() = default;

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  setBackgroundColor(Color::white(0, 0.4f));
  // The cancel title must go in first to get index 0. Without one, cancelIndex_ stays -1 and the
  // other buttons count from 0.
  if (cancelButtonTitle) {
    titles_.push_back(*cancelButtonTitle);
    cancelIndex_ = 0;
  }
  for (auto& t : otherButtonTitles) titles_.push_back(std::move(t));
}

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate,
                                           std::optional<std::string> cancelButtonTitle,
                                           std::vector<std::string> otherButtonTitles) {
  return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                     std::move(cancelButtonTitle), std::move(otherButtonTitles));
}

void AlertView::setTitle(std::string title) {
  title_ = std::move(title);
  if (visible_) rebuild();
}

void AlertView::setMessage(std::string message) {
  message_ = std::move(message);
  if (visible_) rebuild();
}

int AlertView::addButtonWithTitle(const std::string& title) {
  titles_.push_back(title);
  if (visible_) rebuild();
  return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return "";
  return titles_[static_cast<size_t>(index)];
}

// With a cancel button alone, first is 1 but the count is also 1, so the answer is -1; with no
// buttons at all, 0 < 0 fails too.
int AlertView::firstOtherButtonIndex() const {
  int first = cancelIndex_ == 0 ? 1 : 0;
  return first < numberOfButtons() ? first : -1;
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<size_t>(index)];
}

void AlertView::rebuild() {
  // Loops over a copy, since removing a view changes the list of subviews.
  for (auto& sub : std::vector<std::shared_ptr<View>>(subviews())) sub->removeFromSuperview();
  buttons_.clear();
  box_ = std::make_shared<View>();
  box_->setBackgroundColor(Color::white(0.97f, 1));
  box_->layer().cornerRadius = 7;
  box_->setClipsToBounds(true);
  addSubview(box_);
  auto titleLabel = std::make_shared<Label>();
  titleLabel->setFont(Font::boldSystemFont(17));
  titleLabel->setTextAlignment(TextAlignment::Center);
  titleLabel->setNumberOfLines(0);
  titleLabel->setLineBreakMode(LineBreakMode::WordWrap);
  titleLabel->setText(title_);
  // layoutSubviews finds the two labels again by these tags, 1 for the title and 2 for the
  // message.
  titleLabel->setTag(1);
  box_->addSubview(titleLabel);
  auto messageLabel = std::make_shared<Label>();
  messageLabel->setFont(Font::systemFont(13));
  messageLabel->setTextAlignment(TextAlignment::Center);
  messageLabel->setNumberOfLines(0);
  messageLabel->setLineBreakMode(LineBreakMode::WordWrap);
  messageLabel->setText(message_);
  messageLabel->setTag(2);
  box_->addSubview(messageLabel);
  // The alert owns its buttons, so an action holding a strong pointer back would form a cycle and
  // the alert would never be freed.
  std::weak_ptr<View> weak = self();
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto b = std::make_shared<Button>(Button::Type::System);
    b->setTitle(titles_[static_cast<size_t>(i)]);
    b->titleLabel()->setFont(i == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
    b->layer().borderWidth = 0.5f;
    b->layer().borderColor = Color::rgb255(219, 219, 223);
    b->addAction(
        [weak, i](Control&) {
          if (auto me = std::static_pointer_cast<AlertView>(weak.lock())) me->tapButton(i);
        },
        Control::TouchUpInside);
    buttons_.push_back(b);
    box_->addSubview(b);
  }
  setNeedsLayout();
}

void AlertView::layoutSubviews() {
  if (!box_) return;
  const Rect b = bounds();
  const float inner = kBoxWidth - 32;
  auto title = box_->viewWithTag(1);
  auto message = box_->viewWithTag(2);
  float y = 19;
  // An empty title takes no height, and the 4 point gap below it goes too, so the message starts
  // at 19.
  Size ts = title_.empty() ? Size{} : title->sizeThatFits({inner, 0});
  title->setFrame({16, y, inner, ts.height});
  y += ts.height + (title_.empty() ? 0 : 4);
  Size ms = message_.empty() ? Size{} : message->sizeThatFits({inner, 0});
  message->setFrame({16, y, inner, ms.height});
  y += ms.height + 19;
  const int n = numberOfButtons();
  if (n == 2) {
    // Side by side: the cancel button on the left.
    const int left = 0, right = 1;
    buttons_[static_cast<size_t>(left)]->setFrame({0, y, kBoxWidth / 2, kButtonHeight});
    buttons_[static_cast<size_t>(right)]->setFrame({kBoxWidth / 2, y, kBoxWidth / 2, kButtonHeight});
    y += kButtonHeight;
  } else {
    for (int i = 0; i < n; ++i) {
      // Skips the cancel button, which is placed below the loop. A lone cancel button is placed
      // here instead, hence n > 1 in both tests.
      if (i == cancelIndex_ && n > 1) continue;
      buttons_[static_cast<size_t>(i)]->setFrame({0, y, kBoxWidth, kButtonHeight});
      y += kButtonHeight;
    }
    if (cancelIndex_ >= 0 && n > 1) {
      buttons_[static_cast<size_t>(cancelIndex_)]->setFrame({0, y, kBoxWidth, kButtonHeight});
      y += kButtonHeight;
    }
  }
  // By now y is the full height of the box. With both texts empty and one button it is 19 + 19 +
  // 44 = 82, so the box starts 41 points above the middle.
  box_->setFrame({b.midX() - kBoxWidth / 2, b.midY() - y / 2, kBoxWidth, y});
}

void AlertView::show() {
  if (visible_) return;
  auto me = std::static_pointer_cast<AlertView>(self());
  if (!me) return;
  // Set before the delegate hears of it, so a nested show() returns at once. The rebuild comes
  // after willPresentAlertView and so takes in texts or buttons changed there.
  visible_ = true;
  shown().push_back(me);
  if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
  rebuild();
  if (auto window = Window::keyWindow()) {
    setFrame(window->bounds());
    window->addSubview(me);
  } else {
    setFrame(Rect{0, 0, 320, 480});
  }
  layoutIfNeeded();
  if (auto d = delegate_.lock()) d->didPresentAlertView(*this);
}

void AlertView::dismiss(int index, bool clicked) {
  if (!visible_) return;
  // Keeps the alert alive to the end of this method, as erasing it from the list may drop the last
  // other owner. The delegate is likewise locked once, so one object gets the whole series of
  // calls.
  auto me = std::static_pointer_cast<AlertView>(self());
  auto d = delegate_.lock();
  if (clicked && d) d->clickedButtonAtIndex(*this, index);
  if (d) d->willDismissWithButtonIndex(*this, index);
  // Cleared before didDismissWithButtonIndex, so the delegate sees the alert as gone and may show
  // it again from there.
  visible_ = false;
  removeFromSuperview();
  auto& all = shown();
  all.erase(std::remove(all.begin(), all.end(), me), all.end());
  if (d) d->didDismissWithButtonIndex(*this, index);
}

void AlertView::tapButton(int index) {
  if (index < 0 || index >= numberOfButtons()) return;
  dismiss(index, true);
}

// Among buttons with equal titles the lowest index wins. True means the title was found, even if
// the alert is not shown and nothing happens.
bool AlertView::tapButton(const std::string& title) {
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (titles_[static_cast<size_t>(i)] == title) {
      tapButton(i);
      return true;
    }
  }
  return false;
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) { dismiss(index, false); }

std::vector<std::shared_ptr<AlertView>> AlertView::shownAlerts() { return shown(); }

std::shared_ptr<AlertView> AlertView::topAlert() { return shown().empty() ? nullptr : shown().back(); }

void AlertView::dismissAllSilently() {
  // Takes the list over first, so the loop walks its own copy and keeps the alerts alive
  // meanwhile; clear() then leaves the moved-from list surely empty.
  auto all = std::move(shown());
  shown().clear();
  for (auto& a : all) {
    a->visible_ = false;
    a->removeFromSuperview();
  }
}

}  // namespace pf
