/*
 * Runs one video witness call from the queue to the final result. After the order request is
 * accepted, the screen polls for its turn, asks for a video server, connects and logs in to the
 * kit, enters the room and starts both pictures once an agent is there. The answers come back
 * through service and kit callbacks, and needWaiting_, startVideoFlag_ and alertViewFlag_ decide
 * whether a late or repeated one still counts. The various endings meet in end(), which stops the
 * media and reports to the delegate once. The agent's id and the camera index are shared by the
 * whole process.
 */
#include "web/witness/VXChatControllerAC.h"

#include "Classes/AppEgine/Core/AppContextImpl.h"
#include "Classes/AppEgine/Core/Message.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "platform/videocall/CameraPreviewView.h"

namespace {

const pf::Color kActiveBlue{0, 0.608f, 0.906f};  // #009BE7

// Process-wide, as the kit numbers users and cameras for the whole run.
int32_t agentId = 0;
int cameraIndex = 0;

// Serves as a test as well as a text: null means the code is not a rejection, and callers branch
// on that.
const char* rejectionMessage(const std::string& code) {
  if (code == "10001") return "见证被驳回，请重新开始视频见证";
  if (code == "10007") return "网络异常，你可以选择QQ视频预约完成验证服务";
  if (code == "10008") return "视频录制异常，你可以选择QQ视频预约完成验证服务";
  if (code == "10009") return "资料异常或不完整，请重新填写资料";
  return nullptr;
}

}  // namespace

int32_t VXChatControllerAC::agentUserId() { return agentId; }

// Turns a reported result into words for the user. "10001" gives its rejection message, while a
// result that is already a sentence, such as "用户断开", comes back unchanged.
std::string VXChatControllerAC::reasonOf(const std::string& result) {
  const char* message = rejectionMessage(result);
  return message ? message : result;
}

std::shared_ptr<VXChatControllerAC> VXChatControllerAC::initChatWithDelegate(
    std::weak_ptr<VXChatResultDelegate> delegate, std::string hostUrl, std::string userId, std::string nickName,
    std::string orgId, std::string level, std::string origin, std::string phoneModel) {
  // The object must be owned by a shared pointer before the service is made, since the service is
  // given a weak pointer to it. The kit is made later, in viewDidLoad, so anychat_ is null until
  // the view loads.
  auto c = std::make_shared<VXChatControllerAC>();
  c->delegate_ = std::move(delegate);
  c->hostUrl_ = std::move(hostUrl);
  c->userId_ = std::move(userId);
  c->nickName_ = std::move(nickName);
  c->orgId_ = std::move(orgId);
  c->level_ = std::move(level);
  c->origin_ = std::move(origin);
  c->phoneModel_ = std::move(phoneModel);
  c->service_ = VXChatService::initWithDelegate(std::weak_ptr<VXChatServiceDelegate>(c), c->hostUrl_);
  return c;
}

VXChatControllerAC::~VXChatControllerAC() {
  // Null when the view was never loaded, as the kit is made in viewDidLoad.
  if (anychat_) anychat_->Release();
  anychat_.reset();
  service_.reset();
  pf::NotificationCenter::defaultCenter().removeObserver(this);
  if (waitTime_) waitTime_->invalidate();
  if (countDownTime_) countDownTime_->invalidate();
  // Drops the delayed clearing of the server message that ShowServerStr may still have pending for
  // this object.
  pf::RunLoop::main().cancelPerforms(this);
}

float VXChatControllerAC::topOffset() const { return pf::Device::systemVersion() >= std::string("7.0") ? 0.0f : 20.0f; }

int32_t VXChatControllerAC::userIdNumber() const { return pf::leadingInteger<int32_t>(userId_); }

void VXChatControllerAC::viewDidLoad() {
  auto root = view();
  root->setFrame(pf::Screen::bounds());
  root->setBackgroundColor(pf::Color::darkGray());
  // From system 7.0 the status bar lies over the top of a full-screen view:
  // the screen (and the waiting screen laid over it) starts below it, in
  // the height that is left.
  statusBarInset_ = topOffset() == 0 ? pf::StatusBar::height() : 0;
  // A bounds origin of -20 puts a child at y 0 twenty points below the top edge. With a 568-point
  // screen and a 20-point bar, the children are laid out in a height of 548.
  root->setBounds({0, -statusBarInset_, root->frame().width(), root->frame().height()});
  const float width = root->frame().width();
  const float height = root->frame().height() - statusBarInset_;
  const float top = topOffset();

  remoteVideoSurface_ = std::make_shared<pf::ImageView>(pf::Rect{0, top, width, height / 2});
  remoteVideoSurface_->setContentMode(pf::ContentMode::ScaleAspectFill);
  remoteVideoSurface_->setClipsToBounds(true);
  remoteVideoSurface_->setBackgroundColor(pf::Color::black());
  root->addSubview(remoteVideoSurface_);

  topLab_ = std::make_shared<pf::Label>(pf::Rect{0, 0, width, 22});
  topLab_->setBackgroundColor(pf::Color::clear());
  topLab_->setFont(pf::Font::systemFont(12));
  topLab_->setTextColor(pf::Color::white());
  topLab_->setTextAlignment(pf::TextAlignment::Left);
  topLab_->setNumberOfLines(0);
  remoteVideoSurface_->addSubview(topLab_);

  bottomLab_ = std::make_shared<pf::Label>(pf::Rect{0, 0, width, 22});
  // The label is a child of the video surface, so the surface's own offset is taken off again.
  // What remains is the surface's height, and 11 is half of the label's 22, which sets it flush
  // with the lower edge.
  bottomLab_->setCenter({width / 2, remoteVideoSurface_->frame().maxY() - top - 11});
  bottomLab_->setBackgroundColor(pf::Color{0.235f, 0.235f, 0.235f, 0.5f});
  bottomLab_->setFont(pf::Font::boldSystemFont(12));
  bottomLab_->setTextColor(pf::Color::white());
  bottomLab_->setTextAlignment(pf::TextAlignment::Center);
  bottomLab_->setNumberOfLines(0);
  remoteVideoSurface_->addSubview(bottomLab_);

  endBut_ = pf::Button::make(pf::Button::Type::Custom, {20, height - 60 - top, width - 40, 54});
  endBut_->setTitle(std::string("挂  断"));
  endBut_->titleLabel()->setFont(pf::Font::systemFont(20));
  // Stays disabled until the own picture is there or connecting or logging in fails; enableEndBut
  // then turns it on.
  endBut_->setEnabled(false);
  endBut_->setBackgroundColor(pf::Color::gray());
  endBut_->setAccessibilityIdentifier("witness.call.hangup");
  endBut_->addTarget<VXChatControllerAC>(
      selfAs<VXChatControllerAC>(), [](VXChatControllerAC& c, pf::Control&) { c.doEndBut(); },
      pf::Control::TouchUpInside);
  root->addSubview(endBut_);

  // Made before begin() below, which writes its first notice into this screen.
  waitCtl_ = std::make_shared<ChatWaitCtl>();
  waitCtl_->setDelegate(std::weak_ptr<ChatWaitDelegate>(selfAs<VXChatControllerAC>()));

  auto self = selfAs<VXChatControllerAC>();
  std::weak_ptr<VXChatControllerAC> weak = self;
  pf::NotificationCenter::defaultCenter().addObserver(std::weak_ptr<void>(self), pf::kAnyChatNotify, nullptr,
                                                      [weak](const pf::Notification& n) {
                                                        // The observer is added before the kit exists, hence
                                                        // the check on anychat_. The weak pointer keeps the
                                                        // notification centre from holding the screen alive.
                                                        auto c = weak.lock();
                                                        if (c && c->anychat_)
                                                          c->anychat_->OnRecvAnyChatNotify(n.userInfo);
                                                      });

  // A call running when the application ends is left and logged out of,
  // and its kit stopped, before the process goes.
  pf::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<void>(self), pf::Application::kWillTerminateNotification, nullptr, [weak](const pf::Notification&) {
        if (auto c = weak.lock()) c->endForTermination();
      });

  anychat_ = std::make_unique<pf::AnyChatPlatform>();
  anychat_->setNotifyMsgDelegate(std::weak_ptr<pf::AnyChatNotifyMessageDelegate>(self));
  anychat_->setStateChangeDelegate(std::weak_ptr<pf::AnyChatStateChangeDelegate>(self));
  anychat_->setTransDataDelegate(std::weak_ptr<pf::AnyChatTransDataDelegate>(self));
  anychat_->setTextMsgDelegate(std::weak_ptr<pf::AnyChatTextMsgDelegate>(self));

  ShowServerStr("您好，见证开始了，请不要随意挂断或者离开");
  showWait();
  // Comes last, since the answers to its request use the labels, the waiting screen and the kit
  // set up above.
  begin();
}

void VXChatControllerAC::viewWillAppear(bool animated) {
  Message message;
  message.MessageWithModuleName("", "", "close", "1002");
  AppContextImpl::instance()->sendModuleMessage(message);
  pf::ViewController::viewWillAppear(animated);
}

void VXChatControllerAC::begin() {
  needWaiting_ = true;
  isDone_ = false;
  waitCtl_->updateNoticeStr(std::string("正在连接服务器..."));
  service_->requestForToOrder(userId_, nickName_, orgId_, level_, origin_);
}

// The check lets a timer that was started before the customer left the queue fire without sending
// a request.
void VXChatControllerAC::checkTurn() {
  if (needWaiting_) service_->requestForIsMyTurnByUserId(userId_);
}

// A one-shot timer, set again after an answer and not repeating, so a slow answer does not let
// polls pile up. The old timer is dropped first, which leaves at most one pending.
void VXChatControllerAC::scheduleCheckTurn() {
  if (waitTime_) waitTime_->invalidate();
  waitTime_ = pf::RunLoop::main().scheduleTimer<VXChatControllerAC>(kTurnInterval, false, selfAs<VXChatControllerAC>(),
                                                                    [](VXChatControllerAC& c) { c.checkTurn(); });
}

void VXChatControllerAC::endWaitAndRequestVideo() { service_->requestForVideoServerByUserId(userId_); }

void VXChatControllerAC::chatServiceRequestToOrderBack(int32_t, const std::optional<std::string>& error) {
  // A refused order ends the whole call, while a failed poll in chatServiceIsMyTurn is tried
  // again.
  if (error) return end("请求排队失败[" + *error + "]");
  waitCtl_->updateNoticeStr(std::string("进入队列等待见证,请等待..."));
  checkTurn();
}

void VXChatControllerAC::chatServiceIsMyTurn(bool myTurn, const std::optional<std::string>& error) {
  // Out of the queue (left it, or the call ended) a late answer means
  // nothing: it must not start the video.
  if (!needWaiting_) return;
  if (error) {
    // Counts failures in a row, because a good answer below sets the count back to 0. With a limit
    // of 3, two errors, one good answer and two more errors would still go on polling.
    if (++failures_ >= kErrorLimit) return end("检查排队失败:[" + *error + "]");
    return scheduleCheckTurn();
  }
  failures_ = 0;
  if (!myTurn) {
    // This answer only refreshes the position in the notice; the next poll is scheduled without
    // waiting for it.
    service_->requestForOrgOrderCountByUserId(userId_, orgId_);
    return scheduleCheckTurn();
  }
  // Cleared before the video is requested, so that a second answer to an earlier poll stops at the
  // check above and does not request it twice.
  needWaiting_ = false;
  waitCtl_->updateNoticeStr(std::string("开始获取见证资源..."));
  endWaitAndRequestVideo();
  // The kit is started only when the turn has come, so a customer who leaves while queued has not
  // started it.
  anychat_->InitSDK(0);
}

void VXChatControllerAC::chatServiceOrgOrderCount(int32_t count, const std::optional<std::string>& error) {
  // Without a position the old notice stays; the polling does not depend on this answer.
  if (error) return;
  waitCtl_->updateNoticeStr(pf::format("进入队列等待见证，当前排在第%d位,请等待...", count));
}

void VXChatControllerAC::chatServiceGetVideoIP(const std::string& ip, int32_t port, const std::string& roomId,
                                               const std::optional<std::string>& error) {
  if (error) return end("获取见证资源失败[" + *error + "]");
  waitCtl_->updateNoticeStr(std::string("获取见证资源成功，开始连接坐席进行见证..."));
  // Kept for later, because the room is entered only after OnAnyChatLogin reports success.
  roomId_ = roomId;
  anychat_->Connect(ip, port);
  anychat_->Login(roomId_, kRoomPassword);
  updateTopNumStr(roomId_);
}

void VXChatControllerAC::chatServiceValidPass(bool, const std::optional<std::string>&) {}

void VXChatControllerAC::updateTopNumStr(const std::optional<std::string>& roomId) {
  if (!roomId) return;
  topLab_->setText("我的客服号:" + *roomId);
}

void VXChatControllerAC::showWait() {
  auto waiting = waitCtl_->view();
  // Added after the call's own views, so it covers them, the hang-up button included, until
  // hidWait takes it away.
  view()->addSubview(waiting);
}

void VXChatControllerAC::hidWait() {
  // Asks first whether the view is loaded, since view() would load it just to remove it.
  if (waitCtl_->isViewLoaded()) waitCtl_->view()->removeFromSuperview();
}

void VXChatControllerAC::OnAnyChatConnect(bool success) {
  // Done on failure too: the waiting screen covers the hang-up button that is enabled next.
  hidWait();
  // A kit that could not connect says nothing more: the user needs a way out.
  if (!success) enableEndBut();
}

void VXChatControllerAC::OnAnyChatLogin(int32_t, int32_t errorCode) {
  // Only code 0 goes on to the room. Any other code leaves the user on the call screen with the
  // hang-up button enabled.
  if (errorCode == 0) return anychat_->EnterRoomEx(roomId_, "");
  pf::log(pf::format("登录视频服务器失败:%d", errorCode));
  enableEndBut();
}

void VXChatControllerAC::OnAnyChatEnterRoom(int32_t, int32_t) {
  auto users = anychat_->GetOnlineUser();
  // An empty room means that no agent has arrived yet, so the countdown runs until
  // OnAnyChatUserEnterRoom brings one or the time is up. Otherwise the first user in the list is
  // taken as the agent.
  if (users.empty()) return startCount();
  agentId = users.front();
  pf::log("坐席:" + anychat_->GetUserName(agentId));
  startVideo();
}

void VXChatControllerAC::OnAnyChatOnlineUser(int32_t userNum, int32_t roomId) {
  pf::log(pf::format("online users %d in room %d", userNum, roomId));
}

void VXChatControllerAC::OnAnyChatUserEnterRoom(int32_t userId) {
  agentId = userId;
  startVideo();
}

void VXChatControllerAC::OnAnyChatUserLeaveRoom(int32_t) { startCount(); }

void VXChatControllerAC::startCount() {
  if (countDownTime_) countDownTime_->invalidate();
  countDownTime_ = pf::RunLoop::main().scheduleTimer<VXChatControllerAC>(
      1.0, true, selfAs<VXChatControllerAC>(), [](VXChatControllerAC& c) { c.showCountDown(); });
}

// Runs once a second. From a count of 3 it shows 3, 2 and 1, and the fourth tick raises the alert.
// The timer then keeps ticking until someone is online or endVideo stops it, and alertViewFlag_
// keeps the alert from being raised again. An agent who enters is noticed here at the next tick,
// which clears the number.
void VXChatControllerAC::showCountDown() {
  if (!anychat_->GetOnlineUser().empty()) {
    topLab_->setText("");
    if (countDownTime_) countDownTime_->invalidate();
    countDownTime_.reset();
    return;
  }
  if (nCountDown_ >= 1) {
    topLab_->setText(std::to_string(nCountDown_));
    --nCountDown_;
  } else if (!alertViewFlag_) {
    alertViewFlag_ = true;
    showAlert(101, "坐席匹配失败，请重新开始视频见证！");
  }
}

void VXChatControllerAC::startVideo() {
  // Both entering a room with an agent in it and an agent entering later lead here. The flag makes
  // the second call do nothing until endVideo clears it.
  if (startVideoFlag_) return;
  startVideoFlag_ = true;
  auto cameras = anychat_->EnumVideoCapture();
  if (!cameras.empty()) anychat_->SelectVideoCapture(cameras.back());
  static const std::pair<int32_t, int32_t> options[] = {{1, 0},    {3, 1},    {2, 1},   {4, 1},  {30, 150000},
                                                        {38, 352}, {39, 288}, {33, 15}, {34, 3}, {31, 3},
                                                        {98, 1},   {85, 0},   {40, 1},  {92, 1}};
  for (const auto& [option, value] : options) pf::AnyChatPlatform::SetSDKOptionInt(option, value);
  auto self = selfAs<VXChatControllerAC>();
  // The id -1 stands for the local user and agentId for the agent; the same three steps are done
  // for each.
  anychat_->UserSpeakControl(-1, 1);
  // The controller itself is the target for the own picture, so that one arrives through
  // OnLocalVideoInit, while the agent's is drawn straight into the image view.
  anychat_->SetVideoPos(-1, std::weak_ptr<pf::LocalVideoTarget>(self), 0, 0, 0, 0);
  anychat_->UserCameraControl(-1, 1);
  anychat_->UserSpeakControl(agentId, 1);
  anychat_->SetVideoPos(agentId, std::weak_ptr<pf::ImageView>(remoteVideoSurface_), 0, 0, 0, 0);
  anychat_->UserCameraControl(agentId, 1);
  pf::AnyChatPlatform::SetSDKOptionInt(35, 1);
  anychat_->TransBuffer(userIdNumber(), "SYS:10010|" + phoneModel_);
}

void VXChatControllerAC::OnLocalVideoInit(const std::shared_ptr<pf::VideoCaptureDevice>& capture) {
  const pf::Rect frame = view()->frame();
  const float height = frame.height() - statusBarInset_;
  const float top = topOffset();
  auto preview = std::make_shared<pf::CameraPreviewView>(
      capture, pf::Rect{frame.x(), height / 2, frame.width(), height / 2 - 60 - top});
  preview->setBackgroundColor(pf::Color::darkGray());
  localVideoSurface_ = preview;
  view()->addSubview(preview);
  enableEndBut();
}

void VXChatControllerAC::OnLocalVideoRelease(const std::shared_ptr<pf::VideoCaptureDevice>&) {
  localVideoSurface_.reset();
}

void VXChatControllerAC::enableEndBut() {
  endBut_->setEnabled(true);
  endBut_->setBackgroundColor(kActiveBlue);
}

void VXChatControllerAC::OnAnyChatTransBufferCallBack(int32_t userId, const std::string& bytes) {
  // Bytes that are not valid text are dropped before the search, as the code found in them may end
  // up in the reported result.
  if (!pf::text::isValidUtf8(bytes)) return;
  auto at = bytes.find("SYS:");
  if (at == std::string::npos) return;
  // Skips the four characters of "SYS:", so "SYS:10001" gives "10001". The marker may stand
  // anywhere in the text, and everything after it counts as the code.
  const std::string code = bytes.substr(at + 4);
  // Stored before the branches because end() leaves it alone when isDone_ is set: a pass is
  // reported as "10000" and a rejection as its own code. When the call is not done, end() puts its
  // reason here instead.
  result_ = code;
  if (code == "10000" || code == "10003") {
    isDone_ = true;
    // Marks an alert as already handled, so that a link closing after the verdict does not raise
    // the broken-line alert.
    alertViewFlag_ = true;
    end(code == "10000" ? "见证通过" : "复核通过");
  } else if (const char* message = rejectionMessage(code)) {
    // The code is sent back to the agent at once, but the call ends only when the user confirms
    // the alert. Since isDone_ is set already, the rejection code survives as the result even if
    // the call ends another way before that.
    anychat_->TransBuffer(userId, "SYS:" + code);
    isDone_ = true;
    if (!alertViewFlag_) {
      alertViewFlag_ = true;
      showAlert(103, message);
    }
  } else if (code == "10004") {
    anychat_->SendTextMessage(userId, 0, "SYS:10005");
    end("客户主动退出");
  } else if (code == "10006") {
    endConn();
  }
}

void VXChatControllerAC::OnAnyChatTextMsgCallBack(int32_t, int32_t, bool, const std::string& text) {
  auto at = text.find("USR:0:");
  // The marker is six characters long, so "USR:0:您好" shows "您好". Text without it is not shown.
  if (at != std::string::npos) ShowServerStr(text.substr(at + 6));
}

void VXChatControllerAC::ShowServerStr(const std::string& text) {
  bottomLab_->setText("客服:" + text);
  pf::RunLoop::main().performAfterDelay<VXChatControllerAC>(selfAs<VXChatControllerAC>(), kServerMessageSeconds,
                                                            [](VXChatControllerAC& c) { c.clearServerMsg(); });
}

void VXChatControllerAC::clearServerMsg() { bottomLab_->setText(""); }

void VXChatControllerAC::OnAnyChatLinkClose(int32_t errorCode) {
  pf::log(pf::format("视频连接断开:%d", errorCode));
  // The alert is skipped when another has claimed the flag, but the call ends either way.
  // Confirming the alert later runs end() again, and resultSent_ then prevents a second report.
  if (!alertViewFlag_) {
    alertViewFlag_ = true;
    showAlert(102, "网络断线，请重新开始视频见证！");
  }
  anychat_->Logout();
  end("连接已断开");
}

void VXChatControllerAC::OnAnyChatVideoSizeChg(int32_t userId, int32_t width, int32_t height) {
  pf::log(pf::format("video size of %d: %dx%d", userId, width, height));
}

void VXChatControllerAC::doEndBut() {
  alertViewFlag_ = true;
  // The extra button is the second one, index 1, which clickedButtonAtIndex ignores, so cancelling
  // leaves the call running.
  showAlert(104, "确定要挂断视频见证吗", {"取消"});
}

void VXChatControllerAC::showAlert(int tag, const std::string& message, std::vector<std::string> others) {
  auto alert = pf::AlertView::make("", message, std::weak_ptr<pf::AlertViewDelegate>(selfAs<VXChatControllerAC>()),
                                   std::string("确定"), std::move(others));
  // The tag is the only link between an alert and its handling; a new alert needs its own case in
  // clickedButtonAtIndex.
  alert->setTag(tag);
  alert->show();
}

void VXChatControllerAC::clickedButtonAtIndex(pf::AlertView& alert, int index) {
  if (index != 0) return;
  switch (alert.tag()) {
    case 101:
      return end("坐席匹配失败,用户断开");
    case 102:
      return end("网络断线,用户断开");
    case 103:
      // This text is not shown or reported: isDone_ was set when the rejection came, so end()
      // shows "已完成" and keeps the rejection code.
      return end("见证被坐席驳回");
    case 104:
      return endConn();
    default:
      return;
  }
}

void VXChatControllerAC::endConn() { end("用户断开"); }

void VXChatControllerAC::endRequest() {
  // Must come before the request to leave the queue, which would otherwise be cancelled along with
  // the others.
  service_->cancelAllRequest();
  service_->requestEndOrder(userId_, orgId_);
  // A turn answer that still arrives is ignored because of this, and a pending poll timer finds
  // nothing to do.
  needWaiting_ = false;
  waitCtl_->updateNoticeStr(std::string("你已取消排队"));
}

void VXChatControllerAC::end(const std::string& reason) {
  // Out of the queue for good: this screen's call is over (a new one comes
  // from the page), so the toggle says so and no longer joins.
  waitCtl_->setEnded();
  // isDone_ means the agent has given a verdict. Without one, the other side is told that the call
  // is over, and the reason becomes both the notice and the result.
  if (isDone_) {
    waitCtl_->updateNoticeStr(std::string("已完成"));
  } else {
    if (anychat_) anychat_->SendTextMessage(userIdNumber(), 0, "SYS:10002");
    service_->requestEndVideoByUserId(userId_);
    waitCtl_->updateNoticeStr(reason);
    result_ = reason;
  }
  endVideo();
  // end() can run several times for one call, for example from a closed link and then from its
  // alert, but the delegate hears only the first result.
  if (!resultSent_) {
    resultSent_ = true;
    if (auto d = delegate_.lock()) d->vxChatDelegateResult(result_, userId_, isDone_);
  }
  needWaiting_ = false;
}

// Also used while still queued, when no video has started. The timers are stopped before the check
// on the kit, so that happens even without one. The kit itself is kept; releasing it is left to
// the destructor and endForTermination.
void VXChatControllerAC::endVideo() {
  if (waitTime_) waitTime_->invalidate();
  waitTime_.reset();
  if (countDownTime_) countDownTime_->invalidate();
  countDownTime_.reset();
  needWaiting_ = false;
  startVideoFlag_ = false;
  if (!anychat_) return;
  anychat_->UserSpeakControl(-1, 0);
  anychat_->UserCameraControl(-1, 0);
  anychat_->UserSpeakControl(agentId, 0);
  anychat_->UserCameraControl(agentId, 0);
  anychat_->LeaveRoom(-1);
  anychat_->Logout();
}

// Only leaves the call and stops the kit. It does not go through end(), so the delegate gets no
// result and the service gets no request while the application closes.
void VXChatControllerAC::endForTermination() {
  endVideo();
  if (anychat_) anychat_->Release();
}

void VXChatControllerAC::doChangeCam() {
  auto cameras = anychat_->EnumVideoCapture();
  ++cameraIndex;
  // Wraps to the first camera: with two cameras the index goes 0, 1, 0. It also covers a list that
  // has become shorter since the last change, and with no camera the index rests at 0 and nothing
  // is selected.
  if (cameraIndex >= static_cast<int>(cameras.size())) cameraIndex = 0;
  if (!cameras.empty()) anychat_->SelectVideoCapture(cameras[static_cast<size_t>(cameraIndex)]);
}
