/*
 * Puts wait indicators, toasts and alert boxes over one content view. Both indicators are created
 * once and reused, with isShowing_ tracking whether the loading one is up; the boxes are kept in
 * two slots, one for confirmations and one for information, where a new box replaces the last. The
 * content view is set at construction and may be null, in which case no indicator is made.
 */
#include "widgets/LayerUtils.h"

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/ToastQueue.h"

namespace {

// A text that cannot be read as a colour falls back to black.
pf::Color textColor(const char* text) { return TradeCommonUtil::stringToColor(text).value_or(pf::Color::black()); }

constexpr const char* kHouseBlue = "#0096d7";

}  // namespace

std::shared_ptr<LayerUtils> LayerUtils::make(const pf::Rect& frame, std::shared_ptr<pf::View> content,
                                             std::weak_ptr<pf::ProgressHUDDelegate> delegate) {
  auto layer = std::make_shared<LayerUtils>(frame, std::move(content));
  // The delegate must be stored before the two calls below, since makeHUD hands it to each
  // indicator as it is made.
  layer->hudDelegate_ = std::move(delegate);
  layer->showLoadingHUD();
  layer->showiMsg();
  return layer;
}

LayerUtils::LayerUtils(const pf::Rect& frame, std::shared_ptr<pf::View> content)
    : pf::View(frame), contentView_(std::move(content)) {}

std::shared_ptr<pf::ProgressHUD> LayerUtils::makeHUD() {
  // The callers keep this null, so each later request ends here again.
  if (!contentView_) return nullptr;
  auto hud = std::make_shared<pf::ProgressHUD>(contentView_->bounds());
  hud->setDelegate(hudDelegate_);
  contentView_->addSubview(hud);
  return hud;
}

std::shared_ptr<pf::ProgressHUD> LayerUtils::showLoadingHUD() {
  if (!showLoading_) showLoading_ = makeHUD();
  return showLoading_;
}

std::shared_ptr<pf::ProgressHUD> LayerUtils::showiMsg() {
  if (!showiMsg_) showiMsg_ = makeHUD();
  return showiMsg_;
}

void LayerUtils::showLoading(bool show, const std::optional<std::string>& label) {
  auto hud = showLoadingHUD();
  if (!hud) return;
  // A changed lock setting reaches the indicator only here, at the next showLoading call.
  hud->setUserInteractionEnabled(isLockScreen_);
  hud->setLabelText(label.value_or(kDefaultLabel));
  // A flag, not a counter: two shows followed by one hide leave the indicator hidden.
  if (show && !isShowing_) {
    isShowing_ = true;
    hud->show(true);
  } else if (!show && isShowing_) {
    isShowing_ = false;
    hud->hide(false);
  }
}

void LayerUtils::closeLayer() {
  // Unlike showLoading(false), this leaves label and lock alone and never creates an indicator.
  if (!isShowing_) return;
  isShowing_ = false;
  if (showLoading_) showLoading_->hide(false);
}

void LayerUtils::showTip(const std::string& text) {
  pf::ToastQueue::shared().show(text, contentView_, 2.0, pf::ToastQueue::Position::Center);
}

std::shared_ptr<pf::CustomAlertBox> LayerUtils::alertInfo() {
  // After iConfirm this returns that call's box, with its texts and actions, not a blank one.
  if (!alertInfo_) {
    alertInfo_ = pf::CustomAlertBox::make("", "", "取消", {"确定"});
    alertInfo_->setButtonBackgroundColor(1, textColor(kHouseBlue));
    alertInfo_->setButtonTitleColor(0, pf::Color::gray());
    alertInfo_->setButtonTitleColor(1, pf::Color::gray());
  }
  return alertInfo_;
}

void LayerUtils::iConfirm(const std::string& title, const std::string& msg, Action confirm, Action cancel) {
  // Always a new box, so the actions of an earlier question cannot carry over to this one.
  alertInfo_ = pf::CustomAlertBox::make(title, msg, "取消", {"确定"});
  alertInfo_->setButtonTitleColor(1, textColor(kHouseBlue));
  alertInfo_->setButtonTitleColor(0, pf::Color::gray());
  alertInfo_->setMessageBottomPadding(-20);
  alertInfo_->setBorderWidth(1);
  alertInfo_->setBorderColor(pf::Color::lightGray());
  alertInfo_->setCornerRadius(0);
  alertInfo_->setCancelButtonOnRight(true);
  alertInfo_->setDimBackground(true);
  alertInfo_->setTitleColor(textColor(kHouseBlue));
  // Index 1 is the confirm button and 0 the cancel button, wherever they are placed. An empty
  // callback is not set at all.
  if (confirm) alertInfo_->setAction(1, std::move(confirm));
  if (cancel) alertInfo_->setAction(0, std::move(cancel));
  alertInfo_->showInView(contentView_);
}

std::shared_ptr<pf::CustomAlertBox> LayerUtils::makeInfoBox(const std::string& title, const std::string& msg) const {
  // Without a cancel text the single button takes index 0.
  auto box = pf::CustomAlertBox::make(title, msg, std::nullopt, {"关闭"});
  box->setButtonTitleColor(0, pf::Color::gray());
  return box;
}

void LayerUtils::alertMsg(const std::string& title, const std::string& msg) {
  alertView_ = makeInfoBox(title, msg);
  alertView_->showInView(contentView_);
}

std::shared_ptr<pf::CustomAlertBox> LayerUtils::alertView() {
  // Each call replaces the stored box, so a caller must keep the result to set it up and show it;
  // currentAlertView reads the slot without replacing it.
  alertView_ = makeInfoBox("", "");
  return alertView_;
}

std::shared_ptr<pf::View> LayerUtils::creatView(const std::string& msg) const {
  auto card = std::make_shared<pf::View>();
  card->setBackgroundColor(pf::Color::white());
  card->layer().shadowColor = pf::Color::black();
  card->layer().shadowOpacity = 0.8f;
  card->layer().shadowRadius = 6;
  card->layer().shadowOffset = {4, 4};
  auto label = std::make_shared<pf::Label>();
  label->setTextColor(pf::Color::gray());
  label->setFont(pf::Font::systemFont(15));
  label->setNumberOfLines(0);
  label->setLineBreakMode(pf::LineBreakMode::WordWrap);
  label->setText(msg);
  // The 80 % limit is for the text alone. On a 320 by 480 content view it is 256 by 384, and with
  // the margins the card can reach 276 by 404.
  const pf::Size limit = contentView_
                             ? pf::Size{contentView_->bounds().width() * 0.8f, contentView_->bounds().height() * 0.8f}
                             : pf::Size{0, 0};
  // With no content view the size is measured against nothing: zero.
  const pf::Size size =
      contentView_ ? pf::measureText(msg, label->font(), limit, pf::LineBreakMode::WordWrap) : pf::Size{0, 0};
  label->setFrame({10, 10, size.width, size.height});
  // 20 more each way gives the label, placed at (10, 10), an equal margin on all four sides.
  card->setFrame({0, 0, size.width + 20, size.height + 20});
  card->addSubview(label);
  return card;
}
