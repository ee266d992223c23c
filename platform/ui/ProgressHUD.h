#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace pf {

class ProgressHUD;

class ProgressHUDDelegate {
 public:
  virtual ~ProgressHUDDelegate();
  virtual void hudWasHidden(ProgressHUD& /*hud*/) {}
};

// A rounded dark box in the middle of a view telling that something is
// going on: a spinner (Indeterminate), a progress bar (Determinate), only
// text (Text) or a custom view (CustomView), with a label and a details
// label under it. It covers the whole view it is added to and, unless its
// interaction is switched off, takes the touches meant for that view.
//
// show and hide fade over 0.3 s when animated. hide(animated, delay) hides
// after the delay on the run-loop clock (a show in between cancels it).
// Once hidden the HUD stays in its view unless removeFromSuperViewOnHide,
// and then the delegate hears hudWasHidden. HUDForView finds the HUD
// added to a view last (hidden or not); hideHUDForView hides it.
class ProgressHUD : public View {
 public:
  enum class Mode { Indeterminate, Determinate, Text, CustomView };
  static constexpr double kFadeSeconds = 0.3;

  explicit ProgressHUD(const Rect& frame = {});
  ~ProgressHUD() override;

  // Makes a HUD over the view's bounds, adds it and shows it.
  static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
  static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
  static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const std::shared_ptr<View>& view);
  // False when the view has no HUD.
  static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  const std::string& labelText() const { return labelText_; }
  void setLabelText(std::string text);
  const std::string& detailsLabelText() const { return detailsText_; }
  void setDetailsLabelText(std::string text);
  const std::shared_ptr<View>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view);
  float progress() const { return progress_; }
  void setProgress(float progress);
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }
  bool dimBackground() const { return dim_; }
  void setDimBackground(bool dim);
  std::shared_ptr<ProgressHUDDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ProgressHUDDelegate> delegate) { delegate_ = std::move(delegate); }

  void show(bool animated);
  void hide(bool animated);
  void hide(bool animated, double delay);
  // Shown (not hidden and not fading out).
  bool isShowing() const { return showing_; }

  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 private:
  void done();

  Mode mode_ = Mode::Indeterminate;
  std::string labelText_;
  std::string detailsText_;
  std::shared_ptr<View> customView_;
  float progress_ = 0;
  bool removeOnHide_ = false;
  bool dim_ = false;
  bool showing_ = false;
  std::weak_ptr<ProgressHUDDelegate> delegate_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Label> details_;
  Rect box_;
  TimerRef hideTimer_;
  TimerRef fadeTimer_;
};

}  // namespace pf
