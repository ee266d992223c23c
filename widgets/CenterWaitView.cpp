/*
 * Builds a dimmed wait layer and switches it between two states: shown with the spinner turning,
 * and hidden with it stopped. beginAnimation and endAnimation make that switch, and both the
 * cancel button and the notification path go through them, so visibility and spinner change
 * together. The cancel button exists only when asked for at construction, so later code checks the
 * pointer first.
 */
#include "widgets/CenterWaitView.h"

#include "platform/ui/Font.h"

namespace {

// Reads a text leniently: a non-object, a missing key or a value of another type gives "". A JSON
// number 1 or a true therefore does not count as the flag "1".
std::string textOf(const nlohmann::json& info, const char* key) {
  if (!info.is_object()) return "";
  auto it = info.find(key);
  return it != info.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

CenterWaitView::CenterWaitView(const std::string& title, const std::shared_ptr<pf::View>& coverView, bool canCancel)
    : pf::View(coverView ? coverView->bounds() : pf::Rect{}) {
  const float w = bounds().width();
  const float h = bounds().height();
  setBackgroundColor(pf::Color(33 / 255.0f, 33 / 255.0f, 33 / 255.0f, 0.6f));

  activView_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::White);
  activView_->setCenter({w / 2, h / 2});
  addSubview(activView_);

  markLab_ = std::make_shared<pf::Label>(pf::Rect{0, 0, w, 25});
  markLab_->setTextAlignment(pf::TextAlignment::Center);
  markLab_->setTextColor(pf::Color::white());
  markLab_->setBackgroundColor(pf::Color::clear());
  markLab_->setFont(pf::Font::boldSystemFont(13));
  markLab_->setText(title);
  // The label is 25 high and centred 15 below the spinner's lower edge, which leaves a gap of 2.5.
  markLab_->setCenter({w / 2, h / 2 + activView_->bounds().height() / 2 + 15});
  addSubview(markLab_);

  if (canCancel) {
    // The fixed x of 100 centres the button only on a cover 320 wide (100 + 120 + 100).
    but_ = pf::Button::make(pf::Button::Type::Custom, {100, markLab_->frame().maxY() + 5, 120, 30});
    but_->setBackgroundColor(pf::Color::white());
    but_->setTitle("取消");
    but_->setAccessibilityIdentifier(kCancelIdentifier);
    but_->setTitleColor(pf::Color::black());
    but_->titleLabel()->setFont(pf::Font::systemFont(15));
    // The button is the view's own; the destructor drops its action.
    but_->addAction([this](pf::Control&) { doCancel(); }, pf::Control::TouchUpInside);
    addSubview(but_);
  }
  setHidden(true);
}

CenterWaitView::~CenterWaitView() {
  if (but_) but_->removeAllTargets();
}

void CenterWaitView::updateViewTitle(const std::string& title, bool canCancel) {
  markLab_->setText(title);
  if (but_) but_->setHidden(!canCancel);
}

void CenterWaitView::beginAnimation() {
  setHidden(false);
  activView_->startAnimating();
}

void CenterWaitView::endAnimation() {
  activView_->stopAnimating();
  setHidden(true);
}

void CenterWaitView::doCancel() { endAnimation(); }

void CenterWaitView::applyNotification(const nlohmann::json& userInfo) {
  // Showing without a content text blanks the title; hiding leaves the title as it was.
  if (textOf(userInfo, kKeyIsShow) == "1") {
    updateViewTitle(textOf(userInfo, kKeyContent), textOf(userInfo, kKeyCanCancel) == "1");
    beginAnimation();
  } else {
    endAnimation();
  }
}
