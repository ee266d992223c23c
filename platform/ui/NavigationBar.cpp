#include "platform/ui/NavigationBar.h"

#include <algorithm>

#include "platform/ui/ImageView.h"

namespace pf {

namespace {

// Draws the bar's background image over its bounds.
class BarBackground : public ImageView {
 public:
  BarBackground() { setContentMode(ContentMode::ScaleToFill); }
};

}  // namespace

NavigationBar::Appearance& NavigationBar::appearance() {
  static Appearance shared;
  return shared;
}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
  const Appearance& a = appearance();
  barTint_ = a.barTintColor;
  if (a.tintColor) tint_ = *a.tintColor;
  if (a.titleColor) titleColor_ = *a.titleColor;
  if (a.titleFont) titleFont_ = *a.titleFont;
  backgroundImage_ = a.backgroundImage;
  background_ = std::make_shared<BarBackground>();
  addSubview(background_);
  hairline_ = std::make_shared<View>();
  hairline_->setBackgroundColor(Color::white(0, 0.3f));
  hairline_->setUserInteractionEnabled(false);
  addSubview(hairline_);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setTextAlignment(TextAlignment::Center);
  backButton_ = std::make_shared<Button>(Button::Type::System);
  backButton_->titleLabel()->setFont(Font::systemFont(17));
  backButton_->setAccessibilityIdentifier("nav.back");
  BarButtonItem::styleBackButton(*backButton_);
  backButton_->addAction(
      [this](Control&) {
        if (backAction_) {
          auto action = backAction_;
          action();
        }
      },
      Control::TouchUpInside);
  refreshBackground();
}

NavigationBar::~NavigationBar() { backButton_->removeAllTargets(); }

void NavigationBar::refreshBackground() {
  auto bg = std::static_pointer_cast<ImageView>(background_);
  bg->setImage(backgroundImage_);
  bg->setBackgroundColor(backgroundImage_ ? std::nullopt
                                          : std::optional<Color>(barTint_.value_or(Color::rgb255(247, 247, 247))));
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
  barTint_ = std::move(color);
  refreshBackground();
}

void NavigationBar::setTintColor(const Color& color) {
  tint_ = color;
  setNeedsLayout();
}

void NavigationBar::setTitleColor(const Color& color) {
  titleColor_ = color;
  setNeedsLayout();
}

void NavigationBar::setTitleFont(const Font& font) {
  titleFont_ = font;
  setNeedsLayout();
}

void NavigationBar::setBackgroundImage(ImagePtr image) {
  backgroundImage_ = std::move(image);
  refreshBackground();
}

void NavigationBar::itemsChanged() {
  std::weak_ptr<View> weak = self();
  for (auto& item : items_) {
    item->setChangeHandler([weak] {
      if (auto bar = weak.lock()) bar->setNeedsLayout();
    });
  }
  setNeedsLayout();
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
  std::erase(items, nullptr);
  items_ = std::move(items);
  itemsChanged();
}

void NavigationBar::pushItem(const std::shared_ptr<NavigationItem>& item, bool) {
  if (!item) return;
  items_.push_back(item);
  itemsChanged();
}

void NavigationBar::popItem(bool) {
  if (items_.empty()) return;
  items_.pop_back();
  itemsChanged();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
  return items_.size() >= 2 ? items_[items_.size() - 2] : nullptr;
}

std::shared_ptr<Button> NavigationBar::backButton() const {
  return backButton_->superview().get() == this ? backButton_ : nullptr;
}

std::shared_ptr<Label> NavigationBar::titleLabel() const {
  return titleLabel_->superview().get() == this ? titleLabel_ : nullptr;
}

void NavigationBar::layoutSubviews() {
  const Rect b = bounds();
  const float top = std::max(0.0f, frame().y());
  background_->setFrame({0, -top, b.width(), b.height() + top});
  hairline_->setFrame({0, b.height() - 0.5f, b.width(), 0.5f});

  // The views to show and where; views are added and removed only when
  // the set changes, so a layout pass does not ask for another.
  std::vector<std::pair<std::shared_ptr<View>, Rect>> wanted;
  auto place = [&](const std::shared_ptr<View>& v, const Rect& f) { wanted.emplace_back(v, f); };
  auto item = topItem();
  float left = kMargin, right = b.width() - kMargin;
  if (item) {
    bool firstLeft = true;
    for (auto& bi : item->leftBarButtonItems()) {
      if (bi->kind() == BarButtonItem::Kind::FixedSpace) {
        left += bi->width();
        continue;
      }
      auto v = bi->view();
      if (!v) continue;
      if (!firstLeft) left += kSpacing;
      firstLeft = false;
      Size s = v->bounds().size;
      if (bi->width() > 0) s.width = bi->width();
      place(v, {left, (b.height() - s.height) / 2, s.width, s.height});
      left += s.width;
    }
    bool firstRight = true;
    for (auto& bi : item->rightBarButtonItems()) {
      if (bi->kind() == BarButtonItem::Kind::FixedSpace) {
        right -= bi->width();
        continue;
      }
      auto v = bi->view();
      if (!v) continue;
      if (!firstRight) right -= kSpacing;
      firstRight = false;
      Size s = v->bounds().size;
      if (bi->width() > 0) s.width = bi->width();
      place(v, {right - s.width, (b.height() - s.height) / 2, s.width, s.height});
      right -= s.width;
    }
    // Tints of the item buttons follow the bar's unless they have their own.
    for (auto* list : {&item->leftBarButtonItems(), &item->rightBarButtonItems()}) {
      for (auto& bi : *list) {
        if (bi->kind() == BarButtonItem::Kind::Title || bi->kind() == BarButtonItem::Kind::Image) {
          if (auto button = std::dynamic_pointer_cast<Button>(bi->view()); button && !bi->tintColor()) {
            button->setTintColor(tint_);
          }
        }
      }
    }
    // The title's width decides how much the back button may take.
    auto tv = item->titleView();
    // A title view asks for the size that fits it, so one kept narrower
    // than it wants before gets its width back when the room comes.
    const Size titleSize = tv ? tv->sizeThatFits(tv->bounds().size) : Size{};
    const float titleWidth =
        tv ? titleSize.width : (item->title().empty() ? 0.0f : measureText(item->title(), titleFont_).width);
    if (item->leftBarButtonItems().empty() && !item->hidesBackButton()) {
      if (auto back = backItem()) {
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        // Its own title while it leaves the bar's title room and takes no
        // more than a third of the bar, else "返回", else the arrow alone.
        const float limit = std::min(b.width() / 3, b.midX() - titleWidth / 2 - kTitleGap - kBackInset);
        backButton_->setTintColor(tint_);
        std::vector<std::string> titles;
        if (!title.empty() && title != "返回") titles.push_back("‹ " + title);
        titles.push_back("‹ 返回");
        titles.push_back("‹");
        Size s;
        for (const std::string& shown : titles) {
          backButton_->setTitle(shown);
          s = backButton_->sizeThatFits({});
          s.width += 4;
          if (s.width <= limit) break;
        }
        place(backButton_, {kBackInset, (b.height() - 30) / 2, s.width, 30});
        left = kBackInset + s.width;
      }
    }
    // Centred on the bar when the items leave room, else moved aside to
    // keep clear of them and, when it still does not fit, cut with "…".
    auto between = [&](float w) {
      const float lo = left + kTitleGap, hi = right - kTitleGap;
      w = std::max(0.0f, std::min(w, hi - lo));
      return std::pair{std::clamp(b.midX() - w / 2, lo, std::max(lo, hi - w)), w};
    };
    if (tv) {
      // A title view too wide for the room is narrowed to it like a title:
      // lying over the items, it would take their touches.
      auto [x, w] = between(titleSize.width);
      place(tv, {x, (b.height() - titleSize.height) / 2, w, titleSize.height});
    } else if (!item->title().empty()) {
      titleLabel_->setText(item->title());
      titleLabel_->setFont(titleFont_);
      titleLabel_->setTextColor(titleColor_);
      auto [x, w] = between(titleWidth);
      place(titleLabel_, {x, 0, w, b.height()});
    }
  }
  for (auto& v : placed_) {
    bool still = std::any_of(wanted.begin(), wanted.end(), [&](auto& p) { return p.first == v; });
    if (!still && v->superview().get() == this) v->removeFromSuperview();
  }
  placed_.clear();
  for (auto& [v, f] : wanted) {
    v->setFrame(f);
    if (v->superview().get() != this) addSubview(v);
    placed_.push_back(v);
  }
}

}  // namespace pf
