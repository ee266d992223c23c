#pragma once

#include <map>
#include <memory>
#include <string>

#include "web/witness/VXChatServiceDelegate.h"

// The client of the firm's video-witness queue servlet. Each request is one
// plain GET of its own (not the shared request queue) with the function
// number and every parameter in the query; each reply is a servlet envelope
// {"error_no", "error_info", "results"} that becomes one delegate callback.
//
// Replies gather in process-wide buffers keyed by the six digits after
// "funcNo=" followed by the service's `rand`, so a service keeps at most one
// request per function number in flight (a second one replaces the first's
// buffer) and two services keep theirs apart.
//
// A request in flight keeps the service alive until its reply is handled.
// Main thread only.
class VXChatService : public std::enable_shared_from_this<VXChatService> {
 public:
  // The text of a reply that is not a JSON envelope or cannot be read.
  static constexpr const char* kServerError = "服务器内部错误,请联系服务提供商。";
  // The text of a request that got no reply at all.
  static constexpr const char* kNetworkError = "网络连接失败,请检查网络后重试";

  static std::shared_ptr<VXChatService> initWithDelegate(std::weak_ptr<VXChatServiceDelegate> delegate,
                                                         std::string host);
  ~VXChatService();
  VXChatService(const VXChatService&) = delete;
  VXChatService& operator=(const VXChatService&) = delete;

  void requestForToOrder(const std::string& userId, const std::string& nickName, const std::string& orgId,
                         const std::string& level, const std::string& origin);
  void requestForIsMyTurnByUserId(const std::string& userId);
  void requestForVideoServerByUserId(const std::string& userId);
  void requestForOrgOrderCountByUserId(const std::string& userId, const std::string& orgId);
  void requestForOrgOrderCountByOrgId(const std::string& orgId);
  void requestForValidUserId(const std::string& userId, const std::string& password);
  void requestEndVideoByUserId(const std::string& userId);
  void requestEndOrder(const std::string& userId, const std::string& orgId);
  // Cancels the delayed calls aimed at the service; requests already sent
  // still report.
  void cancelAllRequest();

  const std::string& host() const { return host_; }
  const std::string& rand() const { return rand_; }
  bool bRequestFlag() const { return bRequestFlag_; }
  bool bUserVideoFlag() const { return bUserVideoFlag_; }
  void setBUserVideoFlag(bool flag) { bUserVideoFlag_ = flag; }

  // The process-wide reply buffers (tests look in).
  static const std::map<std::string, std::string>& replyBuffers();
  static void resetReplyBuffers();

 private:
  VXChatService(std::weak_ptr<VXChatServiceDelegate> delegate, std::string host);
  void send(const std::string& url);
  void finished(const std::string& key);
  void failed(const std::string& key);
  void report(const std::string& funcNo, const nlohmann::json& rows, const std::optional<std::string>& error,
              bool succeeded);

  std::weak_ptr<VXChatServiceDelegate> delegate_;
  std::string host_;
  std::string rand_;
  bool bRequestFlag_ = false;
  bool bUserVideoFlag_ = false;
};
