/*
 * Builds a notice strip and runs it through one timed cycle. The constructor works out a resting
 * and a starting frame from the device idiom and lays out the background and text; alertOnView
 * slides between the frames, finishedShow starts the hold, and fadeScreen slides back before the
 * strip removes itself. Each step is started by the end of the one before, and the callbacks need
 * the strip to be owned by a shared_ptr, as initWithMsg makes it.
 */
#include "widgets/MsgView.h"

#include "Classes/AppEgine/Core/Other/ColorHelper.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

namespace {

// The measures that differ by idiom; offset is how far from its resting place the strip starts,
// and text is in the strip's own coordinates.
struct Geometry {
  float x, width, height, offset, capLeft, capTop;
  pf::Rect text;
};

Geometry geometry() {
  if (pf::Device::interfaceIdiom() != 0) return {60, 500, 75, 70, 70, 26, {20, 15, 500 - 40, 50}};
  return {0, 320, 70, 45, 20, 20, {20, 13, 320 - 40, 45}};
}

}  // namespace

std::shared_ptr<MsgView> MsgView::initWithMsg(const std::string& text, float y, bool fromLow) {
  return std::make_shared<MsgView>(text, y, fromLow);
}

MsgView::MsgView(const std::string& text, float y, bool fromLow) : isfromLow_(fromLow) {
  const Geometry g = geometry();
  realFrame_ = {g.x, y, g.width, g.height};
  // With y 100 on a phone the strip starts at 145 when it comes from below and at 55 when it comes
  // from above.
  fromFrame_ = {g.x, y + (fromLow ? g.offset : -g.offset), g.width, g.height};
  setFrame(realFrame_);
  setBackgroundColor(pf::Color::clear());

  auto background = std::make_shared<pf::ImageView>(pf::Rect{0, 0, g.width, g.height});
  if (auto image = ImageHelper::localImage("pad_msg_bg.png")) {
    const pf::Size s = image->size();
    // The caps leave one point to stretch each way: an image 100 wide with a left cap of 20 gets a
    // right cap of 79. The corners keep their shape at any strip size.
    background->setImage(image->resizable({g.capTop, g.capLeft, s.height - g.capTop - 1, s.width - g.capLeft - 1}));
  }
  addSubview(background);

  auto textView = std::make_shared<pf::TextView>(g.text);
  textView->setBackgroundColor(pf::Color::clear());
  textView->setFont(pf::Font::systemFont(14));
  textView->setTextAlignment(pf::TextAlignment::Center);
  textView->setTextColor(ColorHelper::getNotifFontColor());
  textView->setScrollEnabled(false);
  textView->setEditable(false);
  textView->setText(text);
  addSubview(textView);
}

void MsgView::alertOnView(const std::shared_ptr<pf::View>& view) {
  // The start values are set outside the animation block, so the slide has somewhere to move from.
  setFrame(fromFrame_);
  setAlpha(0);
  view->addSubview(self());
  // The completion holds the strip strongly, so it lives through the slide even if the caller
  // keeps no pointer to it.
  auto me = std::static_pointer_cast<MsgView>(self());
  pf::View::animate(
      kSlideSeconds,
      [&] {
        setAlpha(1);
        setFrame(realFrame_);
      },
      [me](bool) { me->finishedShow(); });
}

void MsgView::finishedShow() {
  holdTimer_ = pf::RunLoop::main().scheduleTimer<MsgView>(
      kHoldSeconds, false, std::static_pointer_cast<MsgView>(self()), [](MsgView& v) { v.fadeScreen(); });
}

void MsgView::fadeScreen() {
  auto me = std::static_pointer_cast<MsgView>(self());
  pf::View::animate(
      kSlideSeconds,
      [&] {
        setAlpha(0);
        setFrame(fromFrame_);
      },
      [me](bool) { me->finishedFading(); });
}

void MsgView::finishedFading() { removeFromSuperview(); }
