#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "Classes/AppEgine/Core/MessageItem.h"
#include "Classes/AppEgine/Core/MessageObject.h"
#include "platform/foundation/NotificationCenter.h"

// The message bus: senders post a MessageObject under "MESSAGE_ENGINE" or
// "MESSAGE_HANDLE"; once listening, the bus hands it to the registered nodes
// in registration order. Delivery is synchronous, inside the post, on the
// posting thread (the main thread, where nodes register).
//
// The object travels as notification user info, so each delivery works on a
// copy: a node sees the module numbers the bus settled, the sender's own
// object stays as it was.
class MessageEngine : public std::enable_shared_from_this<MessageEngine> {
 public:
  static constexpr const char* kEngineName = "MESSAGE_ENGINE";
  static constexpr const char* kEngineKey = "MESSAGE_ENGINE_RETURN";
  static constexpr const char* kHandleName = "MESSAGE_HANDLE";
  static constexpr const char* kHandleKey = "MESSAGE_HANDLE_RETURN";

  // The single bus, made on first use with no nodes, not listening.
  static std::shared_ptr<MessageEngine> shareInstance();
  // Tests start from a new bus (the old one stops listening).
  static void resetInstance();

  // Keeps the node (it stays alive while registered): true when it was
  // added, false when it was registered already.
  bool registToController(std::shared_ptr<MessageItem> node);
  // The same; the name is not used.
  bool registToController(std::shared_ptr<MessageItem> node, std::string_view name);
  void unRegistFromController(const std::shared_ptr<MessageItem>& node);

  // Observes both names. Each call adds the observers again, so after two
  // calls every post is handled twice.
  void startListening();
  void endListening();

  void sendMessage(const MessageObject& message);
  void sendHandleMessage(const MessageObject& message);

  // The observers of "MESSAGE_ENGINE" and "MESSAGE_HANDLE".
  void distributeMessage(const pf::Notification& notification);
  void handleMessage(const pf::Notification& notification);

  std::vector<std::shared_ptr<MessageItem>> messageNodes() const;
  void setMessageNodes(std::vector<std::shared_ptr<MessageItem>> nodes);

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<MessageItem>> messageNodes_;
};
