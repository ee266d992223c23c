#pragma once

#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// A wait view: a translucent dark layer over another view with a spinner,
// a title under it and, optionally, a cancel button ("取消") that hides it.
// Made hidden over the cover view's bounds; the maker adds it to a view.
//
// The application keeps one over its window, driven by the notification
// "kCenterWaitNotification" (keys below, flags as the texts "1"/"0").
class CenterWaitView : public pf::View {
 public:
  static constexpr const char* kNotification = "kCenterWaitNotification";
  static constexpr const char* kKeyContent = "kCenterWaitKeyContent";
  static constexpr const char* kKeyCanCancel = "kCenterWaitKeyCanCancel";
  static constexpr const char* kKeyIsShow = "kCenterWaitKeyIsShow";
  static constexpr const char* kCancelIdentifier = "centerWait.cancel";

  CenterWaitView(const std::string& title, const std::shared_ptr<pf::View>& coverView, bool canCancel);
  // initWIthTitle:coverView: — the same without a cancel button.
  CenterWaitView(const std::string& title, const std::shared_ptr<pf::View>& coverView)
      : CenterWaitView(title, coverView, false) {}
  ~CenterWaitView() override;

  // Sets the title; shows the cancel button when asked (a view made
  // without one only changes its title).
  void updateViewTitle(const std::string& title, bool canCancel);
  // Shows the view and starts the spinner.
  void beginAnimation();
  // Stops the spinner and hides the view.
  void endAnimation();
  // The cancel button's action: hides the view; what was waited for goes on.
  void doCancel();

  // Applies one wait-view notification's user info: show with the title
  // and the cancel flag when "kCenterWaitKeyIsShow" is "1", hide otherwise.
  void applyNotification(const nlohmann::json& userInfo);

  const std::shared_ptr<pf::ActivityIndicatorView>& activView() const { return activView_; }
  const std::shared_ptr<pf::Label>& markLab() const { return markLab_; }
  // Null when made without a cancel button.
  const std::shared_ptr<pf::Button>& but() const { return but_; }

 private:
  std::shared_ptr<pf::ActivityIndicatorView> activView_;
  std::shared_ptr<pf::Label> markLab_;
  std::shared_ptr<pf::Button> but_;
};
