/*
 * Builds a sideways-scrolling row of text buttons and keeps the chosen one highlighted. Both
 * initWithWidth and updateItems store the items first and then run buildStrip, which makes one
 * button per item and tags it with its index. That tag leads back from a click: doClick uses it to
 * find the item and its button, repaints the row and tells the delegate. So items_ and buts_ must
 * keep the same length and order.
 */
#include "widgets/VXScrollTabView.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/TextLayout.h"

std::shared_ptr<VXScrollTabView> VXScrollTabView::initWithWidth(float width, pf::Point origin,
                                                                std::vector<VXScrollTabItem> items,
                                                                std::weak_ptr<VXScrollTabDelegate> delegate) {
  auto strip = std::make_shared<VXScrollTabView>(pf::Rect{origin.x, origin.y, width, kHeight});
  // The delegate is set before buildStrip, which may select an item and report it at once. The
  // background is added earlier too, so that it lies beneath the scroll view.
  strip->scrollDelegate_ = std::move(delegate);
  strip->addBackground();
  strip->items_ = std::move(items);
  strip->buildStrip({10, 0, width - 20, kHeight});
  return strip;
}

VXScrollTabView::VXScrollTabView(const pf::Rect& frame) : pf::View(frame) {}

void VXScrollTabView::addBackground() {
  const float w = bounds().width();
  auto background = std::make_shared<pf::ImageView>(pf::Rect{0, 0, w, bounds().height()});
  background->setImage(ImageHelper::localImage("scrollTab_bg.png"));
  addSubview(background);
  auto left = std::make_shared<pf::ImageView>(pf::Rect{2, 15, 5, 10});
  left->setImage(ImageHelper::localImage("scrollTab_left_arr.png"));
  addSubview(left);
  auto right = std::make_shared<pf::ImageView>(pf::Rect{w - 7, 15, 5, 10});
  right->setImage(ImageHelper::localImage("scrollTab_right_arr.png"));
  addSubview(right);
}

void VXScrollTabView::awakeFromNib() {
  items_.clear();
  buts_.clear();
  addBackground();
}

void VXScrollTabView::updateItems(std::vector<VXScrollTabItem> items) {
  items_ = std::move(items);
  if (scrollView_) scrollView_->removeFromSuperview();
  for (auto& b : buts_) b->removeFromSuperview();
  // buildStrip appends to buts_, so without this the tags would no longer match the positions.
  buts_.clear();
  buildStrip({10, 0, bounds().width() - 20, bounds().height()});
}

void VXScrollTabView::buildStrip(const pf::Rect& scrollFrame) {
  scrollView_ = std::make_shared<pf::ScrollView>(scrollFrame);
  scrollView_->setBackgroundColor(pf::Color::clear());
  scrollView_->setDirectionalLockEnabled(true);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  const pf::Font font = pf::Font::systemFont(15);
  auto me = std::static_pointer_cast<VXScrollTabView>(self());
  float x = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    auto button = pf::Button::make(pf::Button::Type::Custom);
    button->setTitle(items_[i].curTitle);
    button->titleLabel()->setFont(font);
    button->setTag(static_cast<int>(i));
    button->setAccessibilityIdentifier("scrolltab." + std::to_string(i));
    stateToUnclickOnBut(*button);
    button->addTarget<VXScrollTabView>(
        me, [](VXScrollTabView& strip, pf::Control& c) { strip.doClick(c); }, pf::Control::TouchUpInside);
    // Titles 30 and 45 points wide give buttons of 45 and 60 at x = 0 and 50. x ends at 115, so
    // the content is 125 wide.
    const float width = pf::measureText(items_[i].curTitle, font).width + 15;
    button->setFrame({x, 10, width, 30});
    scrollView_->addSubview(button);
    buts_.push_back(button);
    x += width + 5;
  }
  scrollView_->setContentSize({x + 10, kHeight});
  // Waits until every button exists, because doClick repaints them all. Of several checked items
  // the first wins; with none, the delegate is not called.
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].isChecked) {
      doClick(*buts_[i]);
      break;
    }
  }
  addSubview(scrollView_);
}

// A tag outside the items is ignored. Clicking the selected button again reports it again.
void VXScrollTabView::doClick(const pf::Control& button) {
  const int t = button.tag();
  if (t < 0 || static_cast<size_t>(t) >= items_.size()) return;
  for (auto& b : buts_) stateToUnclickOnBut(*b);
  stateToClickOnBut(*buts_[static_cast<size_t>(t)]);
  if (auto d = scrollDelegate()) d->vxScrolldidSelectedItem(items_[static_cast<size_t>(t)]);
}

// An unknown key leaves the selection as it is. If several items share the key, the last of them
// ends up highlighted.
void VXScrollTabView::stateToClickedByItemId(const std::string& itemId) {
  for (size_t i = 0; i < items_.size() && i < buts_.size(); ++i) {
    if (items_[i].curId != itemId) continue;
    for (auto& b : buts_) stateToUnclickOnBut(*b);
    stateToClickOnBut(*buts_[i]);
  }
}

void VXScrollTabView::stateToClickOnBut(pf::Button& button) {
  button.setTitleColor(pf::Color::white());
  button.setBackgroundImage(ImageHelper::localImage("scrollTab_but_checked.png"));
}

void VXScrollTabView::stateToUnclickOnBut(pf::Button& button) {
  button.setTitleColor(pf::Color::black());
  button.setBackgroundImage(ImageHelper::localImage("scrollTab_but_unchecked.png"));
}
