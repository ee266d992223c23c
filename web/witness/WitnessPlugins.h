#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Reachability.h"
#include "web/shell/WebShellPlugin.h"
#include "web/witness/VXChatControllerAC.h"
#include "web/witness/VXChatResultDelegate.h"

// The shell plug-ins by which the account pages open the video witness
// over the page. Each keeps the call screen it opened last (a new call
// replaces it once the previous one has ended) and, when the screen
// reports how the witness ended, closes it and runs "videoSuccess();" or
// "videoFail(REASON);" in the shell's page, REASON the words of why it did
// not pass (VXChatControllerAC::reasonOf) as a script string.

// What both do with their call screen. One call at a time: a page asking
// again while its screen is up opens nothing. Every end closes the screen
// once its presentation has finished: an end that comes while the screen
// still slides in (a queue request that fails at once) waits for it, since
// a dismissal asked meanwhile would be refused and leave the screen up for
// good. A screen the shell refuses to present ends the call at once.
class WitnessCallPlugin : public WebShellPlugin, public VXChatResultDelegate {
 public:
  const std::shared_ptr<VXChatControllerAC>& mainCtl() const { return mainCtl_; }

 protected:
  // The result reported for a call whose screen could not be shown.
  static constexpr const char* kNotShown = "见证画面未能打开";
  enum class Opened { Yes, No, Refused };
  // Makes the screen and presents it over the shell's screen. No: nothing
  // made (a call of this plug-in runs still, logged, or the shell is
  // gone); Refused: the shell did not present it.
  Opened openCall(const std::function<std::shared_ptr<VXChatControllerAC>()>& makeScreen);
  // Closes the screen (once it is in) and tells the page; `then` runs after.
  void endCall(bool passed, const std::string& result, std::function<void()> then = {});

 private:
  void close(const std::string& script, const std::function<void()>& then);

  std::shared_ptr<VXChatControllerAC> mainCtl_;
  bool running_ = false;     // a call opened and not ended
  bool presenting_ = false;  // its screen still slides in
  std::function<void()> pendingEnd_;
};

// Action "videoWitnessPlugin": the page's queue host ("url"), "user_id",
// "user_name" and "org_id". The device stays awake while the call runs.
// The page gets no plug-in result.
class VideoWitnessPlugin : public WitnessCallPlugin {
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
};

// The older twin, action "toAccountPlugin": answers OK {"version": ""} at
// once and opens the witness with the page's "url", "user_id" and
// "cust_name" and the branch of the bundle configuration
// ("video_branch_id"); without a "url" there is no queue to join and no
// screen opens. Only "10000" counts as passed; the idle timer is left
// alone.
class ToAccountPlugin : public WitnessCallPlugin {
 public:
  ToAccountPlugin();

  void vxChatDelegateResult(const std::string& result, const std::string& userId, bool isDone) override;

  const std::string& curTargetId() const { return curTargetId_; }

 private:
  std::string curTargetId_;
};
