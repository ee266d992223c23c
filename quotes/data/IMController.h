#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VXLib/NETWORK/ClientSocket.h"
#include "chat/IMDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "quotes/data/IIMitem.h"
#include "quotes/data/NetworkStatuDelegate.h"

// The quote push channel's controller: opens the connection to the push
// server, logs in with the session key the server sends, turns the
// server's replies into calls on the registered nodes, and closes the
// connection on any loss. Main thread only (the node list alone is locked).
//
// The push server's address is a constant; the host table (JUYUE_HOSTS)
// can send it to a local server like any other server address.
class IMController : public NetworkStatuDelegate, public std::enable_shared_from_this<IMController> {
 public:
  static constexpr const char* kPushServerHost = "192.168.1.100";
  static constexpr int32_t kPushServerPort = 10000;
  static constexpr double kConnectTimeout = 15;
  static constexpr const char* kDisconnectedNotice = "即时通信功能通知您：您的连接已经断开";
  static constexpr const char* kConnectTimeoutNotice = "即时通信功能通知您：您的连接请求超时，请检查网络连接。";

  // The single controller, made on first use with no nodes and a new chat
  // data store.
  static std::shared_ptr<IMController> shareInstance();
  // Releases the single controller (which shuts down); the next
  // shareInstance makes a new one.
  static void kill();

  IMController();
  // Shuts down first.
  ~IMController() override;
  IMController(const IMController&) = delete;
  IMController& operator=(const IMController&) = delete;

  // True when added; a node is held once.
  bool registToController(const std::shared_ptr<IIMitem>& node);
  void unRegistFromController(const std::shared_ptr<IIMitem>& node);
  // Removes every node of the class T or of a class derived from it.
  template <class T>
  void clearNodesByClass() {
    std::lock_guard lock(nodesMutex_);
    std::erase_if(imNodes_, [](const std::shared_ptr<IIMitem>& node) { return dynamic_cast<T*>(node.get()); });
  }

  void startup();
  void shutDown();
  void appWillResignActive();

  // NetworkStatuDelegate
  void didConnectSuccess() override;
  void handleDidDisConnect() override;
  void handleConnectTimeOut() override;
  void handleReadTimeOut() override;
  void handleReadMaxOut() override;
  void handleWriteTimeOut() override;
  void handleConnectDownOrNil() override;

  // Observers of the push reply notifications.
  void getSessionKey(const pf::Notification& notification);
  void loginResultReturn(const pf::Notification& notification);
  void checkNetResultReturn(const pf::Notification& notification);
  void subscribeResultReturn(const pf::Notification& notification);
  void cancelSubscribeResultReturn(const pf::Notification& notification);
  void stockInfoResultReturn(const pf::Notification& notification);
  void stockDetailExchangeResultReturn(const pf::Notification& notification);
  void stockTimeInfoResultReturn(const pf::Notification& notification);

  bool isRun() const { return isRun_; }
  const std::shared_ptr<ClientSocket>& csocket() const { return csocket_; }
  void setCsocket(std::shared_ptr<ClientSocket> socket) { csocket_ = std::move(socket); }
  const std::shared_ptr<IMDataManager>& dataMgr() const { return dataMgr_; }
  // Keeps the store and fills its seams.
  void setDataMgr(std::shared_ptr<IMDataManager> manager);
  std::vector<std::shared_ptr<IIMitem>> imNodes() const;
  void setImNodes(std::vector<std::shared_ptr<IIMitem>> nodes);

 private:
  // Calls `call` on each node registered when the call began.
  void forEachNode(const std::function<void(IIMitem&)>& call) const;
  void observe(const char* name, void (IMController::*handler)(const pf::Notification&));

  std::shared_ptr<ClientSocket> csocket_;
  bool isRun_ = false;
  std::shared_ptr<IMDataManager> dataMgr_;
  mutable std::mutex nodesMutex_;
  std::vector<std::shared_ptr<IIMitem>> imNodes_;
};
