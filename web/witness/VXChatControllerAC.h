#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/videocall/AnyChatPlatform.h"
#include "web/witness/ChatWaitCtl.h"
#include "web/witness/VXChatResultDelegate.h"
#include "web/witness/VXChatService.h"

// The full-screen video witness of remote account opening. It queues the
// customer at the witness servlet (VXChatService) behind the waiting
// screen, polls the customer's turn every 3 s, gets the witness room,
// joins it through the video-call kit, shows the agent's video and the
// customer's camera, answers the agent's "SYS:" codes and shows the
// agent's "USR:0:" texts, and reports one result to its delegate, which
// closes the screen. Every end (a failed queue request, back, hang-up, the
// agent's pass or rejection, a lost link) reports; the first one is the
// result, and after it the queue toggle no longer joins.
//
// The agent has 20 s in all to appear: one budget for the whole screen,
// which a count-down on the top line spends while nobody is in the room.
class VXChatControllerAC : public pf::ViewController,
                           public VXChatServiceDelegate,
                           public ChatWaitDelegate,
                           public pf::AnyChatNotifyMessageDelegate,
                           public pf::AnyChatStateChangeDelegate,
                           public pf::AnyChatTransDataDelegate,
                           public pf::AnyChatTextMsgDelegate,
                           public pf::LocalVideoTarget,
                           public pf::AlertViewDelegate {
 public:
  static constexpr int kErrorLimit = 3;
  static constexpr double kTurnInterval = 3.0;
  static constexpr double kServerMessageSeconds = 8.0;
  static constexpr int kCountDown = 20;
  static constexpr const char* kRoomPassword = "908172";

  VXChatControllerAC() = default;
  static std::shared_ptr<VXChatControllerAC> initChatWithDelegate(std::weak_ptr<VXChatResultDelegate> delegate,
                                                                  std::string hostUrl, std::string userId,
                                                                  std::string nickName, std::string orgId,
                                                                  std::string level, std::string origin,
                                                                  std::string phoneModel);
  ~VXChatControllerAC() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool shouldAutorotate() const override { return false; }

  // The flow.
  void begin();
  void checkTurn();
  void endWaitAndRequestVideo();
  void startCount();
  void showCountDown();
  void startVideo();
  void end(const std::string& reason);
  void endVideo();
  void showWait();
  void hidWait();
  void updateTopNumStr(const std::optional<std::string>& roomId);
  void ShowServerStr(const std::string& text);
  void clearServerMsg();
  void doEndBut();
  void doChangeCam();
  // The application ends: the call is left and the kit released (no
  // result; the page goes too).
  void endForTermination();

  // ChatWaitDelegate
  void chatWaitDelegateDoConn() override { begin(); }
  void endRequest() override;
  void endConn() override;

  // VXChatServiceDelegate
  void chatServiceRequestToOrderBack(int32_t place, const std::optional<std::string>& error) override;
  void chatServiceGetVideoIP(const std::string& ip, int32_t port, const std::string& roomId,
                             const std::optional<std::string>& error) override;
  void chatServiceValidPass(bool passed, const std::optional<std::string>& error) override;
  void chatServiceIsMyTurn(bool myTurn, const std::optional<std::string>& error) override;
  void chatServiceOrgOrderCount(int32_t count, const std::optional<std::string>& error) override;

  // The kit.
  void OnAnyChatConnect(bool success) override;
  void OnAnyChatLogin(int32_t userId, int32_t errorCode) override;
  void OnAnyChatEnterRoom(int32_t roomId, int32_t errorCode) override;
  void OnAnyChatOnlineUser(int32_t userNum, int32_t roomId) override;
  void OnAnyChatUserEnterRoom(int32_t userId) override;
  void OnAnyChatUserLeaveRoom(int32_t userId) override;
  void OnAnyChatLinkClose(int32_t errorCode) override;
  void OnAnyChatVideoSizeChg(int32_t userId, int32_t width, int32_t height) override;
  void OnAnyChatTransBufferCallBack(int32_t userId, const std::string& bytes) override;
  void OnAnyChatTextMsgCallBack(int32_t fromUserId, int32_t toUserId, bool secret, const std::string& text) override;
  void OnLocalVideoInit(const std::shared_ptr<pf::VideoCaptureDevice>& capture) override;
  void OnLocalVideoRelease(const std::shared_ptr<pf::VideoCaptureDevice>& capture) override;

  // Alerts: only the first button acts.
  void clickedButtonAtIndex(pf::AlertView& alert, int index) override;

  // State, for the plug-ins and tests.
  const std::string& result() const { return result_; }
  const std::string& roomId() const { return roomId_; }
  const std::string& userId() const { return userId_; }
  bool isDone() const { return isDone_; }
  bool needWaiting() const { return needWaiting_; }
  bool startVideoFlag() const { return startVideoFlag_; }
  bool alertViewFlag() const { return alertViewFlag_; }
  int nCountDown() const { return nCountDown_; }
  int failureCount() const { return failures_; }
  bool countingDown() const { return countDownTime_ && countDownTime_->isValid(); }
  const std::shared_ptr<VXChatService>& service() const { return service_; }
  pf::AnyChatPlatform* anychat() const { return anychat_.get(); }
  const std::shared_ptr<ChatWaitCtl>& waitCtl() const { return waitCtl_; }
  const std::shared_ptr<pf::ImageView>& remoteVideoSurface() const { return remoteVideoSurface_; }
  const std::shared_ptr<pf::View>& localVideoSurface() const { return localVideoSurface_; }
  const std::shared_ptr<pf::Label>& topLab() const { return topLab_; }
  const std::shared_ptr<pf::Label>& bottomLab() const { return bottomLab_; }
  const std::shared_ptr<pf::Button>& endBut() const { return endBut_; }
  // The agent's kit user id (process-wide, as the kit numbers users).
  static int32_t agentUserId();
  // Why a call ended, in words for the customer: a rejection code's
  // message, else the result itself (a reason text already).
  static std::string reasonOf(const std::string& result);

 private:
  void showAlert(int tag, const std::string& message, std::vector<std::string> others = {});
  void enableEndBut();
  void scheduleCheckTurn();
  float topOffset() const;
  // How far the status bar reaches over the view (the layout starts below it).
  float statusBarInset_ = 0;
  int32_t userIdNumber() const;

  std::weak_ptr<VXChatResultDelegate> delegate_;
  std::shared_ptr<VXChatService> service_;
  std::string hostUrl_, userId_, nickName_, orgId_, level_, origin_, phoneModel_;
  std::string roomId_;
  std::string result_;
  bool isDone_ = false;
  bool needWaiting_ = false;
  bool startVideoFlag_ = false;
  bool alertViewFlag_ = false;
  // One result per screen: a second end (a lost link whose alert is then
  // confirmed) does not report again.
  bool resultSent_ = false;
  int nCountDown_ = kCountDown;
  // Consecutive failed my-turn replies of this screen.
  int failures_ = 0;
  pf::TimerRef waitTime_;
  pf::TimerRef countDownTime_;
  std::unique_ptr<pf::AnyChatPlatform> anychat_;
  std::shared_ptr<ChatWaitCtl> waitCtl_;
  std::shared_ptr<pf::ImageView> remoteVideoSurface_;
  std::shared_ptr<pf::View> localVideoSurface_;
  std::shared_ptr<pf::Label> topLab_;
  std::shared_ptr<pf::Label> bottomLab_;
  std::shared_ptr<pf::Button> endBut_;
};
