#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "web/witness/ChatWaitDelegate.h"

// The queue screen of the video witness: a title bar, the queue notice, a
// hint under the picture, a button that leaves and rejoins the queue and a
// back button that ends the witness. The call screen lays its view over its
// own while the customer waits and writes the notices; every action goes
// to the delegate. The button and the hint say whether the customer is in
// the queue: the call screen takes the customer out when a queue request
// fails or the call ends.
class ChatWaitCtl : public pf::ViewController {
 public:
  static constexpr const char* kJoinedTitle = "取消排队";
  static constexpr const char* kLeftTitle = "申请排队";
  static constexpr const char* kJoinedHint = "请保持网络畅通，耐心等待坐席接入";
  static constexpr const char* kLeftHint = "您已不在队列中，可点击“申请排队”重新排队";
  static constexpr const char* kEndedHint = "本次视频见证已结束，可返回后重新发起";

  void setDelegate(std::weak_ptr<ChatWaitDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Shows the notice; nothing keeps the previous one.
  void updateNoticeStr(const std::optional<std::string>& text);
  void changeStateToConnected(bool connected);

  // The queue toggle and the back button.
  void doEndConn();
  void doBack();
  // The toggle and the hint as in the queue, or out of it (the toggle then
  // joins again).
  void setQueued(bool queued);
  // Out of the queue for good (the call ended): the toggle no longer joins.
  void setEnded();

  bool isFirst() const { return isFirst_; }
  const std::shared_ptr<pf::Label>& notiLab() const { return notiLab_; }
  const std::shared_ptr<pf::Label>& hintLab() const { return hintLab_; }
  const std::shared_ptr<pf::Button>& connBut() const { return connBut_; }
  const std::shared_ptr<pf::Button>& backBut() const { return backBut_; }

 private:
  void doConn();
  void todoEndConn();

  std::weak_ptr<ChatWaitDelegate> delegate_;
  std::shared_ptr<pf::Label> notiLab_;
  std::shared_ptr<pf::Label> hintLab_;
  std::shared_ptr<pf::Button> connBut_;
  std::shared_ptr<pf::Button> backBut_;
  bool isFirst_ = false;
};
