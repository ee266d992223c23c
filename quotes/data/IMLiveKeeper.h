#pragma once

#include <memory>

#include "chat/IMLiveKeeping.h"
#include "platform/foundation/RunLoop.h"

// The push channel's keep-alive: once started, a keep-alive packet every
// 30 s on the main run loop. Make it with std::make_shared (the timer holds
// it weakly, so a keeper that is gone stops ticking).
class IMLiveKeeper : public IMLiveKeeping, public std::enable_shared_from_this<IMLiveKeeper> {
 public:
  static constexpr double kInterval = 30;

  IMLiveKeeper() = default;
  ~IMLiveKeeper() override;
  IMLiveKeeper(const IMLiveKeeper&) = delete;
  IMLiveKeeper& operator=(const IMLiveKeeper&) = delete;

  // Stops a running timer, then starts a new one.
  void startLiveKeeper() override;
  void shutDown() override;
  // One keep-alive packet.
  void heartBeat();

  bool isRunning() const { return heartTimer_ && heartTimer_->isValid(); }

 private:
  pf::TimerRef heartTimer_;
};
