#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

// A process-wide queue of short texts shown in a grey rounded box in the
// key window: texts that come while a box is up wait (an equal text waits
// once), and the next box shows up to five of them, held 2 s per text.
//
// addMsg may be called from any thread; the box is run on the main thread
// (at once there, through the main run loop from elsewhere).
class MsgAlert : public std::enable_shared_from_this<MsgAlert> {
 public:
  static constexpr size_t kTextsPerBox = 5;
  static constexpr double kSecondsPerText = 2.0;

  static std::shared_ptr<MsgAlert> shareInstance();
  // The same queue, keeping the view (the box does not use it).
  static std::shared_ptr<MsgAlert> shareInstanceOnView(std::shared_ptr<pf::View> view);
  // Drops the queue and its box, so tests start from nothing.
  static void resetForTests();

  void addMsg(const std::string& text);

  std::vector<std::string> msgShowQueue() const;
  std::vector<std::string> msgWaitQueue() const;
  bool isShow() const { return isShow_; }
  const std::shared_ptr<pf::View>& showView() const { return showView_; }
  const std::shared_ptr<pf::View>& supView() const { return supView_; }

  // The steps of the display cycle (main thread).
  void checkShowQueues();
  void beginShow();
  void doHoldShow();
  void doFade();
  void finishedFading();
  void checkWaitQueue();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> msgShowQueue_;
  std::vector<std::string> msgWaitQueue_;
  bool isShow_ = false;
  std::shared_ptr<pf::View> showView_;
  std::shared_ptr<pf::View> supView_;
  pf::TimerRef holdTimer_;
};
