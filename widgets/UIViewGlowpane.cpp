/*
 * Shows and hides HUDs by asking the view which ones are attached to it, so no state is kept here.
 * The activity calls go through activityHUD, which tells the spinner from notices by mode alone,
 * and reuse what it finds. The notice calls make a new HUD each time, give it a mode and a text,
 * and start its timed hide.
 */
#include "widgets/UIViewGlowpane.h"

#include "platform/ui/ImageView.h"

std::shared_ptr<pf::ProgressHUD> UIViewGlowpane::activityHUD(const std::shared_ptr<pf::View>& view) {
  auto all = pf::ProgressHUD::allHUDsForView(view);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // A caller that changes the mode of the returned activity HUD takes it out of this search, and
    // hideActivity then no longer finds it.
    if ((*it)->mode() == pf::ProgressHUD::Mode::Indeterminate) return *it;
  }
  return nullptr;
}

std::shared_ptr<pf::ProgressHUD> UIViewGlowpane::showActivity(const std::shared_ptr<pf::View>& view) {
  if (!view) return nullptr;
  auto hud = activityHUD(view);
  if (!hud) {
    hud = pf::ProgressHUD::showHUDAddedTo(view, true);
  } else if (!hud->isShowing()) {
    hud->show(true);
  }
  // Set on a reused HUD too, since the search can also find a spinner that other code attached to
  // the view.
  hud->setRemoveFromSuperViewOnHide(true);
  return hud;
}

std::shared_ptr<pf::ProgressHUD> UIViewGlowpane::showActivityWithText(const std::shared_ptr<pf::View>& view,
                                                                      const std::string& text) {
  auto hud = showActivity(view);
  // showActivity keeps the earlier text of a reused HUD, so a new text has to be set after it.
  if (hud) hud->setLabelText(text);
  return hud;
}

void UIViewGlowpane::hideActivity(const std::shared_ptr<pf::View>& view) {
  if (auto hud = activityHUD(view)) hud->hide(true);
}

namespace {

std::shared_ptr<pf::ProgressHUD> notice(const std::shared_ptr<pf::View>& view, pf::ProgressHUD::Mode mode,
                                        const std::string& text, float seconds) {
  if (!view) return nullptr;
  auto hud = pf::ProgressHUD::showHUDAddedTo(view, true);
  // Leaving spinner mode is what makes activityHUD pass over this notice.
  hud->setMode(mode);
  hud->setLabelText(text);
  hud->hide(true, seconds);
  return hud;
}

}  // namespace

std::shared_ptr<pf::ProgressHUD> UIViewGlowpane::showTextNoActivity(const std::shared_ptr<pf::View>& view,
                                                                    const std::string& text, float seconds) {
  return notice(view, pf::ProgressHUD::Mode::Text, text, seconds);
}

std::shared_ptr<pf::ProgressHUD> UIViewGlowpane::showText(const std::shared_ptr<pf::View>& view,
                                                          const std::string& text, pf::ImagePtr image, float seconds) {
  auto hud = notice(view, pf::ProgressHUD::Mode::CustomView, text, seconds);
  // The image goes in after the hide timer has started; a null HUD here means there was no view.
  if (hud) hud->setCustomView(std::make_shared<pf::ImageView>(std::move(image)));
  return hud;
}

std::shared_ptr<pf::ProgressHUD> UIViewGlowpane::showText(const std::shared_ptr<pf::View>& view,
                                                          const std::string& text, const std::string& imageName,
                                                          float seconds) {
  return showText(view, text, pf::Image::named(imageName), seconds);
}
