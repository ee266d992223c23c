#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "Classes/AppEgine/Core/Other/RetryBackoff.h"
#include "info/screens/WeiZXDelegate.h"
#include "info/screens/WeiZXFollowPanel.h"
#include "info/screens/WeiZXView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "trade/TradeService.h"

// The micro-news screen: the firm's latest ten articles, opened one by one
// in the article screen, and two buttons that show the QR codes of the
// firm's subscription and service accounts over a dimmed screen (any tap
// hides them). Made with the plain constructor and shown by the shell
// inside its own navigation controller. A list that failed, or came with
// no item that can be read, says "请求失败" and is asked again after a wait
// that grows with each failure in a row (kRetryFirstSeconds doubling up to
// kRetryLongestSeconds), and when the screen shows again.
class WeiZXContrler : public pf::ViewController,
                      public WeiZXDelegate,
                      public TradeServiceDelegate,
                      public pf::GestureRecognizerDelegate {
 public:
  static constexpr int kPage = 1;
  static constexpr int kPerPage = 10;
  static constexpr double kRetryFirstSeconds = 5;
  static constexpr double kRetryLongestSeconds = 60;

  // An item a person can open: its id and title readable.
  static bool isReadableItem(const nlohmann::json& item);

  WeiZXContrler();
  ~WeiZXContrler() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void loadData();
  // Whether the screen will ask for the list again by itself.
  bool isRetryScheduled() const { return retry_.isScheduled(); }
  void getWeizxList(bool success, const Message& msg, const Json& rows) override;
  void dojump(const nlohmann::json& item) override;
  void showDingYueBtn();
  void showServiceBtn();
  void closeDingYue();
  void doBack();
  bool shouldRecognizeSimultaneously(pf::GestureRecognizer& recognizer, pf::GestureRecognizer& other) override;

  // Made on first use, with the screen as its delegate.
  const std::shared_ptr<TradeService>& service();
  const std::shared_ptr<WeiZXView>& weizx() const { return weizx_; }
  const std::shared_ptr<pf::View>& popView() const { return popView_; }
  const std::shared_ptr<ShowDIngYueUIView>& dingYueUIView() const { return dingYueUIView_; }
  const std::shared_ptr<ShowFocusServiceUIView>& serviceUIView() const { return serviceUIView_; }

 private:
  // A new panel over the dimmed screen.
  void showPanel(const std::shared_ptr<WeiZXFollowPanel>& panel);
  pf::Rect panelFrame() const;

  std::shared_ptr<TradeService> service_;
  std::shared_ptr<WeiZXView> weizx_;
  std::shared_ptr<pf::View> popView_;
  std::shared_ptr<ShowDIngYueUIView> dingYueUIView_;
  std::shared_ptr<ShowFocusServiceUIView> serviceUIView_;
  // A list request was sent and has not answered (nor been cancelled).
  bool waiting_ = false;
  // A list (or "暂时无数据") is shown.
  bool listed_ = false;
  RetryBackoff retry_{kRetryFirstSeconds, kRetryLongestSeconds};
};
