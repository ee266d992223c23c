#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/CustomAlertBox.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

// An overlay over a content view: a wait indicator with a label (which may
// lock the screen), short toasts, a confirmation box with two buttons, an
// information box with one, and shadowed message cards.
class LayerUtils : public pf::View {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kDefaultLabel = "请等待...";

  static std::shared_ptr<LayerUtils> make(const pf::Rect& frame, std::shared_ptr<pf::View> content,
                                          std::weak_ptr<pf::ProgressHUDDelegate> delegate);
  LayerUtils(const pf::Rect& frame, std::shared_ptr<pf::View> content);

  // Shows or hides the wait indicator; asking for the state in force only
  // updates the label and the lock. No label: "请等待...".
  void showLoading(bool show, const std::optional<std::string>& label);
  void showLoading(bool show) { showLoading(show, std::nullopt); }
  void closeLayer();
  // The text as a toast in the middle of the content view for 2 s.
  void showTip(const std::string& text);
  void iConfirm(const std::string& title, const std::string& msg, Action confirm, Action cancel);
  void alertMsg(const std::string& title, const std::string& msg);
  // A white card with a shadow holding the message, sized to it (up to 80 %
  // of the content view); not added anywhere.
  std::shared_ptr<pf::View> creatView(const std::string& msg) const;

  bool isShowing() const { return isShowing_; }
  bool isLockScreen() const { return isLockScreen_; }
  void setIsLockScreen(bool lock) { isLockScreen_ = lock; }
  const std::shared_ptr<pf::View>& contentView() const { return contentView_; }
  // Made on first use inside the content view.
  std::shared_ptr<pf::ProgressHUD> showLoadingHUD();
  std::shared_ptr<pf::ProgressHUD> showiMsg();
  // The confirmation box, made on first use.
  std::shared_ptr<pf::CustomAlertBox> alertInfo();
  // A new empty information box, kept as the current one.
  std::shared_ptr<pf::CustomAlertBox> alertView();
  const std::shared_ptr<pf::CustomAlertBox>& currentAlertView() const { return alertView_; }

 private:
  std::shared_ptr<pf::ProgressHUD> makeHUD();
  std::shared_ptr<pf::CustomAlertBox> makeInfoBox(const std::string& title, const std::string& msg) const;

  bool isShowing_ = false;
  std::shared_ptr<pf::View> contentView_;
  std::shared_ptr<pf::ProgressHUD> showLoading_;
  std::shared_ptr<pf::ProgressHUD> showiMsg_;
  std::shared_ptr<pf::CustomAlertBox> alertInfo_;
  std::shared_ptr<pf::CustomAlertBox> alertView_;
  std::weak_ptr<pf::ProgressHUDDelegate> hudDelegate_;
  bool isLockScreen_ = false;
};
