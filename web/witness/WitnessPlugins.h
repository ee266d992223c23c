#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Reachability.h"
#include "web/shell/WebShellPlugin.h"
#include "web/witness/VXChatControllerAC.h"
#include "web/witness/VXChatResultDelegate.h"

// The shell plug-ins by which the account pages open the video witness
// over the page. Each keeps the call screen it opened last (a new call
// replaces it) and, when the screen reports how the witness ended, closes
// it and runs "videoSuccess();" or "videoFail();" in the shell's page.

// Action "videoWitnessPlugin": the page's queue host ("url"), "user_id",
// "user_name" and "org_id". The device stays awake while the call runs.
// The page gets no plug-in result.
class VideoWitnessPlugin : public WebShellPlugin, public VXChatResultDelegate {
 public:
  // Whose reachability describes the network to the agent.
  static constexpr const char* kReachabilityHost = "www.juyue.com.cn";

  VideoWitnessPlugin();

  // "MODEL|NETWORK": the device model and the network text of the
  // reachability host's state.
  static std::string phoneModel();
  // "NONE" (not reachable), "WIFI", "2G", "3G", else "4G" (a cellular
  // generation the telephony does not name counts as the newest).
  static std::string networkText(std::optional<uint32_t> flags, pf::Reachability::CellularGeneration generation);

  // Passed: "10000" (witness passed) and "10003" (re-review passed).
  void vxChatDelegateResult(const std::string& result, const std::string& userId, bool isDone) override;

  const std::shared_ptr<VXChatControllerAC>& mainCtl() const { return mainCtl_; }

 private:
  std::shared_ptr<VXChatControllerAC> mainCtl_;
};

// The older twin, action "toAccountPlugin": answers OK {"version": ""} at
// once and opens the witness with the page's "url", "user_id" and
// "cust_name" and the branch of the bundle configuration
// ("video_branch_id"); without a "url" there is no queue to join and no
// screen opens. Only "10000" counts as passed; the idle timer is left
// alone.
class ToAccountPlugin : public WebShellPlugin, public VXChatResultDelegate {
 public:
  ToAccountPlugin();

  void vxChatDelegateResult(const std::string& result, const std::string& userId, bool isDone) override;

  const std::shared_ptr<VXChatControllerAC>& mainCtl() const { return mainCtl_; }
  const std::string& curTargetId() const { return curTargetId_; }

 private:
  std::shared_ptr<VXChatControllerAC> mainCtl_;
  std::string curTargetId_;
};
