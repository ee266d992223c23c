/*
 * Builds a banner and two image buttons with captions, all placed from the view's bounds as they
 * are when initUI() runs. make() constructs the gate first and then calls initUI(); a gate that is
 * only constructed has null buttons and no subviews. Nothing here gives the buttons an action: the
 * owner takes them through the accessors and hooks them up.
 */
#include "shell/LanternGate.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

std::shared_ptr<pf::Label> entryLabel(const pf::Rect& frame, const char* text) {
  auto label = std::make_shared<pf::Label>(frame);
  label->setText(text);
  label->setTextColor(pf::Color{157 / 255.f, 157 / 255.f, 157 / 255.f, 1});
  label->setTextAlignment(pf::TextAlignment::Center);
  // A caption can be as narrow as its button, 48 points at a height of 480, so the text may shrink
  // to fit.
  label->setAdjustsFontSizeToFitWidth(true);
  return label;
}

}  // namespace

std::shared_ptr<LanternGate> LanternGate::make(const pf::Rect& frame) {
  auto gate = std::make_shared<LanternGate>(frame);
  gate->initUI();
  return gate;
}

LanternGate::LanternGate(const pf::Rect& frame) : pf::View(frame) {}

void LanternGate::initUI() {
  const float W = bounds().size.width;
  const float H = bounds().size.height;
  // At a height of 480, top is 137.14 and side 48: the buttons start at 194.74 and end at 242.74,
  // the captions start at 252.34.
  const float top = 2 * H / 7;
  const float side = 0.1f * H;

  auto banner = std::make_shared<pf::ImageView>(pf::Rect{0, 64, W, H / 6});
  banner->setImage(pf::Image::named("binner.png"));
  addSubview(banner);

  kaiHuBtn_ = pf::Button::make(pf::Button::Type::Custom, {30, top + 0.12f * H, side, side});
  kaiHuBtn_->setBackgroundImage(pf::Image::named("kaihu.png"), pf::Control::Normal);
  kaiHuBtn_->setAccessibilityIdentifier("lanternGate.kaiHu");
  addSubview(kaiHuBtn_);
  addSubview(entryLabel({30, top + 0.24f * H, side, 15}, "股票开户"));

  gangGUBtn_ = pf::Button::make(pf::Button::Type::Custom, {W / 2 - 30, top + 0.12f * H, side, side});
  gangGUBtn_->setImage(pf::Image::named("ganggu.png"), pf::Control::Normal);
  gangGUBtn_->setAccessibilityIdentifier("lanternGate.gangGu");
  addSubview(gangGUBtn_);
  addSubview(entryLabel({W / 2 - 40, top + 0.24f * H, 80, 15}, "港股通签约"));
}
