/*
 * Builds the waiting screen from code and turns its two buttons into calls on a weakly held
 * delegate. The view is made once in viewDidLoad, and the methods that write to it call view()
 * first, so the labels and buttons exist even before the screen is shown. The flag isFirst_ holds
 * the queue state the toggle acts on: false means queued, so a tap leaves, and true means out, so
 * a tap joins. setQueued changes that flag together with the title, colour and hint, which keeps
 * them in step.
 */
#include "web/witness/ChatWaitCtl.h"

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Message.h"
#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace {

const pf::Color kJoinedColor{0, 0.608f, 0.906f};  // #009BE7
const pf::Color kLeftColor{0, 0.216f, 0.906f};    // #0037E7

}  // namespace

void ChatWaitCtl::viewDidLoad() {
  auto root = view();
  const pf::Rect screen = pf::Screen::bounds();
  root->setFrame(screen);
  root->setBackgroundColor(pf::Color::white());
  const float width = root->frame().width();
  const float height = root->frame().height();

  auto background = std::make_shared<pf::View>(pf::Rect{0, 0, screen.width(), screen.height()});
  background->setCenter({width / 2, height / 2});
  background->setBackgroundColor(pf::Color::rgb255(16, 19, 23));
  root->addSubview(background);

  auto titleBar = std::make_shared<pf::View>(pf::Rect{0, 0, width, 44});
  titleBar->setBackgroundColor(pf::Color::rgb255(29, 34, 39));
  auto title = std::make_shared<pf::Label>(pf::Rect{0, 0, width, 44});
  title->setBackgroundColor(pf::Color::clear());
  title->setTextColor(pf::Color::white());
  title->setTextAlignment(pf::TextAlignment::Center);
  title->setText("视频认证");
  titleBar->addSubview(title);
  root->addSubview(titleBar);

  auto content = std::make_shared<pf::View>(pf::Rect{0, 44, width, height - 44});
  content->setBackgroundColor(pf::Color::clear());
  root->addSubview(content);

  // Ends exactly where the toggle begins. On a 568-point screen the content is 524 high, the
  // picture 444, and the toggle's top is 568 - 124 = 444.
  auto picture = std::make_shared<pf::ImageView>(pf::Rect{0, 0, width, content->frame().height() - 80});
  picture->setImage(ImageHelper::localImage("page_bg.jpg"));
  content->addSubview(picture);

  // Under the rule the picture draws (246 of its 356 points down).
  hintLab_ = std::make_shared<pf::Label>(pf::Rect{0, picture->frame().height() * 246 / 356, width, 18});
  hintLab_->setBackgroundColor(pf::Color::clear());
  hintLab_->setFont(pf::Font::systemFont(12));
  hintLab_->setTextColor(pf::Color::rgb255(0x9F, 0xB3, 0xC6));
  hintLab_->setTextAlignment(pf::TextAlignment::Center);
  hintLab_->setText(kJoinedHint);
  hintLab_->setAccessibilityIdentifier("witness.wait.hint");
  content->addSubview(hintLab_);

  // Added after the picture, which also starts at the content's top left corner, so that it lies
  // above it and can be seen and tapped.
  backBut_ = pf::Button::make(pf::Button::Type::Custom, {0, 0, 28, 28});
  backBut_->setImage(ImageHelper::localImage("button_back.png"));
  backBut_->setAccessibilityIdentifier("witness.wait.back");
  backBut_->addTarget<ChatWaitCtl>(
      selfAs<ChatWaitCtl>(), [](ChatWaitCtl& c, pf::Control&) { c.doBack(); }, pf::Control::TouchUpInside);
  content->addSubview(backBut_);

  connBut_ = pf::Button::make(pf::Button::Type::Custom, {20, height - (60 + 44 + 20), width - 40, 54});
  connBut_->setBackgroundColor(kJoinedColor);
  connBut_->setTitle(std::string(kJoinedTitle));
  connBut_->titleLabel()->setFont(pf::Font::systemFont(22));
  connBut_->setContentHorizontalAlignment(pf::Control::HorizontalAlignment::Center);
  connBut_->setAccessibilityIdentifier("witness.wait.queue");
  connBut_->addTarget<ChatWaitCtl>(
      selfAs<ChatWaitCtl>(), [](ChatWaitCtl& c, pf::Control&) { c.doEndConn(); }, pf::Control::TouchUpInside);
  content->addSubview(connBut_);

  notiLab_ = std::make_shared<pf::Label>(pf::Rect{0, 0, width, 50});
  // The centre is set after the frame, so the frame's origin of 0, 0 has no effect; the notice
  // ends up 20 points above the middle of the content.
  notiLab_->setCenter({content->frame().width() / 2, content->frame().height() / 2 - 20});
  notiLab_->setBackgroundColor(pf::Color::clear());
  notiLab_->setFont(pf::Font::boldSystemFont(10));
  notiLab_->setTextColor(pf::Color::white());
  notiLab_->setTextAlignment(pf::TextAlignment::Center);
  notiLab_->setNumberOfLines(0);
  notiLab_->setText("你已取消排队");
  notiLab_->setAccessibilityIdentifier("witness.wait.notice");
  content->addSubview(notiLab_);
}

void ChatWaitCtl::viewWillAppear(bool animated) {
  pf::ViewController::viewWillAppear(animated);
  Message message;
  message.MessageWithModuleName("", "", "close", "1002");
  AppContextImpl::instance()->sendModuleMessage(message);
  if (pf::Device::systemVersion() >= std::string("7.0")) {
    pf::Rect b = view()->bounds();
    view()->setFrame({b.x(), b.y() + 20, b.width(), b.height() - 20});
  }
}

// An absent text keeps the notice as it is, while an empty one clears it.
void ChatWaitCtl::updateNoticeStr(const std::optional<std::string>& text) {
  if (!text) return;
  view();
  notiLab_->setText(*text);
}

void ChatWaitCtl::changeStateToConnected(bool) {}

// The new state is set without waiting for an answer from the queue. When joining, the notice is
// emptied after the delegate has run, so a text the delegate wrote during that call is wiped and
// the next one comes with a later answer.
void ChatWaitCtl::doEndConn() {
  if (isFirst_) {
    doConn();
    setQueued(true);
    notiLab_->setText("");
  } else {
    todoEndConn();
    setQueued(false);
  }
}

// Changes only what the screen shows and what the next tap does. It does not call the delegate, so
// the call screen can use it without starting a request.
void ChatWaitCtl::setQueued(bool queued) {
  view();
  connBut_->setTitle(std::string(queued ? kJoinedTitle : kLeftTitle));
  connBut_->setBackgroundColor(queued ? kJoinedColor : kLeftColor);
  hintLab_->setText(queued ? kJoinedHint : kLeftHint);
  isFirst_ = !queued;
}

// setQueued has to come first, because it writes the hint for a customer who may rejoin, and the
// last line replaces that. setQueued does not enable the button again.
void ChatWaitCtl::setEnded() {
  setQueued(false);
  connBut_->setEnabled(false);
  hintLab_->setText(kEndedHint);
}

void ChatWaitCtl::doConn() {
  if (auto d = delegate_.lock()) d->chatWaitDelegateDoConn();
}

void ChatWaitCtl::todoEndConn() {
  if (auto d = delegate_.lock()) d->endRequest();
}

// The delegate is locked anew for the second call, so it is skipped if endRequest let the delegate
// go. Leaving the queue comes first, so the notice written by endConn is the one that stays.
void ChatWaitCtl::doBack() {
  if (auto d = delegate_.lock()) d->endRequest();
  if (auto d = delegate_.lock()) d->endConn();
}
