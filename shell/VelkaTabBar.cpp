/*
 * Lays out a row of tab buttons with captions from a JSON array and keeps one of them selected.
 * Each button carries its index as its tag, and a map leads from that index to the tab's id. A tap
 * goes from the button's action through the map to selectTabWithName(), which code can also call
 * directly; it updates the buttons and then tells the delegate. Taps beside the icon are led to
 * the button of the same column.
 */
#include "shell/VelkaTabBar.h"

#include <algorithm>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/ui/Font.h"

namespace {

// A missing key, a value that is not a string and an entry that is not an object all read as empty
// text.
std::string textOf(const nlohmann::json& dict, const char* key) {
  if (!dict.is_object()) return "";
  auto it = dict.find(key);
  return it != dict.end() && it->is_string() ? it->get<std::string>() : "";
}

pf::ImagePtr imageOf(const nlohmann::json& dict, const char* key) {
  const std::string name = textOf(dict, key);
  return name.empty() ? nullptr : pf::Image::named(name);
}

}  // namespace

VelkaTabBar::VelkaTabBar(const pf::Rect& frame, const nlohmann::json& buttonImages, float tabBarWidth)
    : pf::View(frame), tabBarWidth_(tabBarWidth) {
  // A width of 0 stands for the full width of the frame.
  if (tabBarWidth_ == 0) tabBarWidth_ = frame.width();
  setBackgroundColor(pf::Color::clear());
  backgroundView_ = std::make_shared<pf::ImageView>(bounds());
  addSubview(backgroundView_);

  const size_t n = buttonImages.is_array() ? buttonImages.size() : 0;
  // Without entries the bar keeps just its background, and the division by n below is not reached.
  if (n == 0) return;
  const float h = frame.height();
  // For a bar 320 wide and 49 high with 4 entries, each column is 80 wide and each button 33.75
  // high.
  const float t = tabBarWidth_ / static_cast<float>(n);
  const float buttonHeight = 0.75f * h - 3;
  for (size_t i = 0; i < n; ++i) {
    const nlohmann::json& dict = buttonImages[i];
    const float x = static_cast<float>(i) * t;
    auto button = pf::Button::make(pf::Button::Type::Custom, {x, 0, t, buttonHeight});
    button->setTag(static_cast<int>(i));
    // The key is the index as text and the value is the id, so the first tab is stored under "0".
    tagForName_[std::to_string(i)] = textOf(dict, "id");
    button->setAccessibilityIdentifier("tab." + textOf(dict, "id"));
    // With those sizes the insets are 6.875, 30, 6 and 30, which leaves the image an area 20 wide
    // and 20.875 high.
    button->setImageEdgeInsets({buttonHeight / 2 - 10, t / 2 - 10, 6, t / 2 - 10});
    button->setShowsTouchWhenHighlighted(false);
    button->setImage(imageOf(dict, "Default"), pf::Control::Normal);
    button->setImage(imageOf(dict, "Highlighted"), pf::Control::Highlighted);
    button->setImage(imageOf(dict, "Seleted"), pf::Control::Selected);
    // The buttons belong to the bar and go with it; the destructor drops
    // their actions, so a button kept elsewhere never reaches a bar that
    // is gone.
    button->addAction([this](pf::Control& sender) { tabBarButtonClicked(static_cast<pf::Button&>(sender)); },
                      pf::Control::TouchUpInside);
    buttons_.push_back(button);

    // In the same example the caption runs from 31.75 to 49, so it overlaps the button by 2; the
    // button is added later and lies on top.
    auto label = std::make_shared<pf::Label>(pf::Rect{x, 0.75f * h - 5, t + 1, 0.25f * h + 5});
    label->setFont(pf::Font::systemFont(12));
    label->setTextColor(pf::Color::lightGray());
    label->setTextAlignment(pf::TextAlignment::Center);
    label->setText(textOf(dict, "Title"));
    pf::log(pf::format("title is %s", label->text().c_str()));
    labels_.push_back(label);

    addSubview(label);
    addSubview(button);
  }
}

VelkaTabBar::~VelkaTabBar() {
  for (auto& button : buttons_) button->removeAllTargets();
}

void VelkaTabBar::setBackgroundImage(pf::ImagePtr image) { backgroundView_->setImage(std::move(image)); }

std::shared_ptr<pf::View> VelkaTabBar::hitTest(pf::Point p, const pf::Event* event) {
  auto hit = pf::View::hitTest(p, event);
  // The labels lie below the buttons: without this only the icon would
  // take the tap.
  const bool ground = hit && (hit.get() == this || hit == backgroundView_ ||
                              std::any_of(labels_.begin(), labels_.end(), [&](const auto& l) { return l == hit; }));
  // A hit outside the bar (null) or on a button is passed on unchanged.
  if (!ground) return hit;
  for (const auto& button : buttons_) {
    const pf::Rect f = button->frame();
    // Only x counts, and the right edge belongs to the next column: with columns of 80, x = 80
    // goes to the second button.
    if (p.x < f.minX() || p.x >= f.maxX()) continue;
    // As a finger on the icon: a button that takes no touches (hidden,
    // disabled) leaves the bar's own answer.
    if (auto taken = button->hitTest(button->convertPointFrom({f.midX(), f.midY()}, this), event)) return taken;
    break;
  }
  return hit;
}

void VelkaTabBar::tabBarButtonClicked(pf::Button& button) {
  auto it = tagForName_.find(std::to_string(button.tag()));
  if (it == tagForName_.end()) return;
  // The key is copied: the selection may reach code that changes the bar.
  const std::string name = it->second;
  selectTabWithName(name);
}

void VelkaTabBar::selectTabWithName(const std::string& name) {
  int index = -1;
  // The map is keyed by index, so an id has to be searched for among the values.
  for (const auto& [tag, key] : tagForName_) {
    if (key == name) {
      index = std::stoi(tag);
      break;
    }
  }
  // An unknown id changes nothing: the old selection stays and the delegate is not called.
  if (index < 0) return;
  // Every button is cleared first, so no more than one ends up selected.
  for (auto& button : buttons_) {
    button->setSelected(false);
    button->setBackgroundColor(pf::Color::black());
  }
  for (auto& label : labels_) label->setBackgroundColor(pf::Color::black());
  if (static_cast<size_t>(index) >= buttons_.size()) return;
  buttons_[static_cast<size_t>(index)]->setSelected(true);
  // Called last, so the delegate finds the new selection in place. Selecting the tab that is
  // already selected calls it again.
  if (auto d = delegate_.lock()) d->tabBarDidSelectWithName(*this, name);
  pf::log(pf::format("Select index: %d", index));
}
