/*
 * Lays out and paints a centred box with an indicator and two texts, and runs its showing and
 * hiding. Setters store a value and request layout or drawing; layoutSubviews computes box_ and
 * the child frames, which drawRect then relies on. Two timers drive hiding: hideTimer_ waits out a
 * requested delay, fadeTimer_ waits for the fade to finish. The hiding paths end in done(), which
 * hides the view, may detach it and then tells the delegate.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
constexpr float kHudMargin = 20;
constexpr float kPadding = 4;
}  // namespace

ProgressHUDDelegate::~ProgressHUDDelegate() = default;

ProgressHUD::ProgressHUD(const Rect& frame) : View(frame) {
  // Starts hidden and fully transparent, so a new HUD stays invisible until show is called.
  setOpaque(false);
  setHidden(true);
  setAlpha(0);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
  spinner_->startAnimating();
  addSubview(spinner_);
  label_ = std::make_shared<Label>();
  label_->setFont(Font::boldSystemFont(16));
  label_->setTextColor(Color::white());
  label_->setTextAlignment(TextAlignment::Center);
  addSubview(label_);
  details_ = std::make_shared<Label>();
  details_->setFont(Font::boldSystemFont(12));
  details_->setTextColor(Color::white());
  details_->setTextAlignment(TextAlignment::Center);
  details_->setNumberOfLines(0);
  details_->setLineBreakMode(LineBreakMode::WordWrap);
  addSubview(details_);
}

ProgressHUD::~ProgressHUD() {
  if (hideTimer_) hideTimer_->invalidate();
  if (fadeTimer_) fadeTimer_->invalidate();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
  if (!view) return nullptr;
  auto hud = std::make_shared<ProgressHUD>(view->bounds());
  view->addSubview(hud);
  // Comes after addSubview because show takes its frame from the superview.
  hud->show(animated);
  return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const std::shared_ptr<View>& view) {
  std::vector<std::shared_ptr<ProgressHUD>> out;
  if (!view) return out;
  for (auto& sub : view->subviews()) {
    if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(sub)) out.push_back(hud);
  }
  return out;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
  auto all = allHUDsForView(view);
  return all.empty() ? nullptr : all.back();
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
  auto hud = HUDForView(view);
  if (!hud) return false;
  // Set before hiding, since an unanimated hide reaches done(), which reads the flag, before it
  // returns.
  hud->setRemoveFromSuperViewOnHide(true);
  hud->hide(animated);
  return true;
}

void ProgressHUD::setMode(Mode mode) {
  mode_ = mode;
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressHUD::setLabelText(std::string text) {
  labelText_ = std::move(text);
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressHUD::setDetailsLabelText(std::string text) {
  detailsText_ = std::move(text);
  setNeedsLayout();
  setNeedsDisplay();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
  // The old view is detached before the pointer is replaced; passing null just removes it.
  if (customView_) customView_->removeFromSuperview();
  customView_ = std::move(view);
  if (customView_) addSubview(customView_);
  setNeedsLayout();
}

void ProgressHUD::setProgress(float progress) {
  // NaN would pass through clamp unchanged, so non-finite values leave the old progress in place.
  // Progress doesn't affect the box's size, so a redraw is enough.
  if (!std::isfinite(progress)) return;
  progress_ = std::clamp(progress, 0.0f, 1.0f);
  setNeedsDisplay();
}

void ProgressHUD::setDimBackground(bool dim) {
  dim_ = dim;
  setNeedsDisplay();
}

void ProgressHUD::show(bool animated) {
  // Both timers are cancelled so that an earlier hide can't take away a HUD that has just been
  // shown again. Clearing the references matters too, because hide reads fadeTimer_ to tell
  // whether a fade is under way.
  if (hideTimer_) hideTimer_->invalidate();
  if (fadeTimer_) fadeTimer_->invalidate();
  hideTimer_.reset();
  fadeTimer_.reset();
  showing_ = true;
  setHidden(false);
  // Picks up the superview's current bounds, which may have changed since the HUD was made or last
  // shown.
  if (auto sv = superview()) setFrame(sv->bounds());
  if (animated) {
    // While it fades in it already holds the touches back.
    AnimationOptions options;
    options.allowUserInteraction = true;
    View::animate(kFadeSeconds, 0, options, [this] { setAlpha(1); });
  } else {
    setAlpha(1);
  }
}

void ProgressHUD::hide(bool animated) {
  if (hideTimer_) hideTimer_->invalidate();
  hideTimer_.reset();
  if (!showing_) {
    // During a fade a second hide leaves the running timer to finish, so the delegate hears one
    // hudWasHidden. A view that is visible with no fade pending is finished here.
    if (!isHidden() && !fadeTimer_) done();
    return;
  }
  // Cleared before done(), so isShowing() is already false when the delegate is called.
  showing_ = false;
  if (!animated) {
    setAlpha(0);
    done();
    return;
  }
  View::animate(kFadeSeconds, [this] { setAlpha(0); });
  auto me = std::static_pointer_cast<ProgressHUD>(self());
  // With no shared reference to give the timer, the hide finishes at once.
  if (!me) {
    done();
    return;
  }
  // Lasts as long as the fade, so the view is hidden and possibly removed once the fade's time is
  // up.
  fadeTimer_ = RunLoop::main().scheduleTimer<ProgressHUD>(kFadeSeconds, false, me, [](ProgressHUD& h) { h.done(); });
}

void ProgressHUD::hide(bool animated, double delay) {
  // A zero, negative or non-finite delay hides right away.
  if (!std::isfinite(delay) || delay <= 0) {
    hide(animated);
    return;
  }
  auto me = std::static_pointer_cast<ProgressHUD>(self());
  if (!me) return;
  // A later delayed hide replaces the earlier one: a 1 s request followed at once by a 3 s request
  // hides after 3 s.
  if (hideTimer_) hideTimer_->invalidate();
  hideTimer_ =
      RunLoop::main().scheduleTimer<ProgressHUD>(delay, false, me, [animated](ProgressHUD& h) { h.hide(animated); });
}

void ProgressHUD::done() {
  // Leaving the superview may drop the last other reference; this one keeps the HUD alive until
  // the delegate call returns.
  std::shared_ptr<View> keep = self();
  fadeTimer_.reset();
  setHidden(true);
  if (removeOnHide_) removeFromSuperview();
  if (auto d = delegate_.lock()) d->hudWasHidden(*this);
}

void ProgressHUD::layoutSubviews() {
  const Rect b = bounds();
  // Two margins outside the box and two inside it: a 320-point view leaves 240 for text.
  const float maxWidth = b.width() - 4 * kHudMargin;
  Size indicator{};
  spinner_->setHidden(mode_ != Mode::Indeterminate);
  if (customView_) customView_->setHidden(mode_ != Mode::CustomView);
  if (mode_ == Mode::Indeterminate) indicator = spinner_->bounds().size;
  if (mode_ == Mode::Determinate) indicator = {37, 37};
  if (mode_ == Mode::CustomView && customView_) indicator = customView_->bounds().size;
  // Empty text gets a zero size, so below it adds neither height nor padding.
  Size ls = labelText_.empty() ? Size{} : measureText(labelText_, label_->font());
  ls.width = std::min(ls.width, maxWidth);
  label_->setText(labelText_);
  details_->setText(detailsText_);
  Size ds = detailsText_.empty() ? Size{} : details_->sizeThatFits({maxWidth, 0});
  float w = std::max({indicator.width, ls.width, ds.width});
  float h = indicator.height;
  // Padding goes in only when something is above. A 37-point indicator and a 20-point label give
  // 37 + 4 + 20 = 61, and 101 with both margins.
  if (ls.height > 0) h += (h > 0 ? kPadding : 0) + ls.height;
  if (ds.height > 0) h += (h > 0 ? kPadding : 0) + ds.height;
  Size box{std::max(w + 2 * kHudMargin, 0.0f), h + 2 * kHudMargin};
  // With a 50-point-wide label that box would be 90 by 101, so it is widened to 101 by 101. Text
  // mode keeps its natural shape.
  if (mode_ != Mode::Text) box.width = std::max(box.width, box.height);  // square at least, as the platform shows it
  box_ = {b.midX() - box.width / 2, b.midY() - box.height / 2, box.width, box.height};
  float y = box_.y() + kHudMargin;
  Rect ind{b.midX() - indicator.width / 2, y, indicator.width, indicator.height};
  // Set even while the spinner is hidden, because drawRect places the Determinate ring by this
  // frame.
  spinner_->setFrame(ind);
  if (customView_) customView_->setFrame(ind);
  y += indicator.height + (indicator.height > 0 ? kPadding : 0);
  label_->setFrame({b.midX() - ls.width / 2, y, ls.width, ls.height});
  y += ls.height + (ls.height > 0 ? kPadding : 0);
  details_->setFrame({b.midX() - ds.width / 2, y, ds.width, ds.height});
  // The box is painted by drawRect and is no subview, so a new box_ needs a redraw.
  setNeedsDisplay();
}

void ProgressHUD::drawRect(GraphicsContext& ctx, const Rect&) {
  if (dim_) {
    ctx.setFillColor(Color::white(0, 0.5f));
    ctx.fillRect(bounds());
  }
  ctx.setFillColor(Color::white(0, 0.8f));
  ctx.addRoundedRect(box_, 10);
  ctx.fillPath();
  if (mode_ == Mode::Determinate) {
    // The 37-point indicator square shrinks to a ring 33 points across.
    Rect ring = spinner_->frame().insetBy(2, 2);
    ctx.setStrokeColor(Color::white());
    ctx.setLineWidth(2);
    ctx.strokeEllipseInRect(ring);
    Point c = ring.center();
    const float pi = 3.14159265f;
    ctx.setFillColor(Color::white());
    ctx.moveTo(c.x, c.y);
    // Starts at the top, -pi/2, and sweeps by the progress: 0.25 ends at angle 0, a quarter pie.
    // The radius, 16.5 - 2 = 14.5, leaves a gap inside the ring.
    ctx.addArc(c.x, c.y, ring.width() / 2 - 2, -pi / 2, -pi / 2 + 2 * pi * progress_, false);
    ctx.closePath();
    ctx.fillPath();
  }
}

}  // namespace pf
