/*
 * Carries module messages from senders to registered nodes by way of the default notification
 * center. A send turns the MessageObject into JSON and posts it; the observers added by
 * startListening parse it back and call the nodes, so a send before that call reaches no node. One
 * notification name leads to the same call on each node, the other picks the call by the next
 * module number. The mutex guards the node list, and delivery runs over a copy of that list.
 */
#include "Classes/AppEgine/Core/MessageEngine.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/Log.h"

namespace {

// Returns a reference so that shareInstance can fill the pointer and resetInstance can empty it.
std::shared_ptr<MessageEngine>& sharedEngine() {
  static std::shared_ptr<MessageEngine> engine;
  return engine;
}

// The object under `key`, or nothing when the post carried none.
std::optional<MessageObject> messageIn(const pf::Notification& notification, const char* key) {
  // User info of another shape counts as no object rather than as an error.
  if (!notification.userInfo.is_object()) return std::nullopt;
  auto it = notification.userInfo.find(key);
  if (it == notification.userInfo.end() || !it->is_object()) return std::nullopt;
  return MessageObject::fromJson(*it);
}

}  // namespace

std::shared_ptr<MessageEngine> MessageEngine::shareInstance() {
  auto& engine = sharedEngine();
  if (!engine) engine = std::make_shared<MessageEngine>();
  return engine;
}

void MessageEngine::resetInstance() {
  auto& engine = sharedEngine();
  // Listening ends before the pointer is dropped: a caller may still hold the old bus, and its
  // observers would go on answering posts.
  if (engine) engine->endListening();
  engine.reset();
}

bool MessageEngine::registToController(std::shared_ptr<MessageItem> node) {
  if (!node) return false;
  // The count is taken under the lock but logged after its release, so a log sink that calls back
  // into the bus does not meet a held mutex.
  size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    // Nodes are compared by pointer, so two separate nodes with equal content both register.
    if (std::find(messageNodes_.begin(), messageNodes_.end(), node) != messageNodes_.end()) return false;
    messageNodes_.push_back(std::move(node));
    count = messageNodes_.size();
  }
  pf::log(pf::format("新节点注册到消息控制器！保留节点数：%d", static_cast<int>(count)));
  return true;
}

bool MessageEngine::registToController(std::shared_ptr<MessageItem> node, std::string_view /*name*/) {
  return registToController(std::move(node));
}

void MessageEngine::unRegistFromController(const std::shared_ptr<MessageItem>& node) {
  size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    std::erase(messageNodes_, node);
    count = messageNodes_.size();
  }
  pf::log(pf::format("节点移出！存活数：%d", static_cast<int>(count)));
}

void MessageEngine::startListening() {
  pf::log("startListening");
  auto& center = pf::NotificationCenter::defaultCenter();
  // The callbacks capture a weak pointer, so they do not keep the bus alive. weak_from_this needs
  // a bus owned by a shared_ptr, as shareInstance makes it; otherwise lock() gives null and posts
  // are ignored.
  std::weak_ptr<MessageEngine> weak = weak_from_this();
  center.addObserver(std::weak_ptr<void>(weak), kEngineName, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->distributeMessage(n);
  });
  center.addObserver(std::weak_ptr<void>(weak), kHandleName, nullptr, [weak](const pf::Notification& n) {
    if (auto self = weak.lock()) self->handleMessage(n);
  });
}

void MessageEngine::endListening() {
  pf::log("endListening");
  auto& center = pf::NotificationCenter::defaultCenter();
  center.removeObserver(this, kEngineName);
  center.removeObserver(this, kHandleName);
}

void MessageEngine::sendMessage(const MessageObject& message) {
  pf::log("sendMessage");
  pf::NotificationCenter::defaultCenter().post(kEngineName, nullptr, {{kEngineKey, message.toJson()}});
}

void MessageEngine::sendHandleMessage(const MessageObject& message) {
  pf::NotificationCenter::defaultCenter().post(kHandleName, nullptr, {{kHandleKey, message.toJson()}});
}

void MessageEngine::distributeMessage(const pf::Notification& notification) {
  pf::log("distributeMessage");
  std::optional<MessageObject> message = messageIn(notification, kEngineKey);
  // A post without an object reads 0 for both numbers, so it is delivered.
  const int32_t cur = message ? message->curModule : 0;
  const int32_t next = message ? message->nextModule : 0;
  // Only the pair -1/-1 stops here; 2/-1 and -1/3 are both delivered.
  if (cur == -1 && next == -1) return;
  // All nodes get a pointer to the same parsed copy, so a change made by one node is seen by the
  // nodes after it. The copy ends with this call.
  MessageObject* object = message ? &*message : nullptr;
  for (const auto& node : messageNodes()) node->handleMessageEngine(object);
}

void MessageEngine::handleMessage(const pf::Notification& notification) {
  std::optional<MessageObject> message = messageIn(notification, kHandleKey);
  MessageObject* object = message ? &*message : nullptr;
  // A message without a next module goes to its current one: 3/-1 becomes 3/3 and ends in the
  // fourth call. With -1/-1 the number stays -1 and no case matches.
  if (object != nullptr && object->nextModule == -1) object->nextModule = object->curModule;
  // A post without an object counts as next module 0, so the nodes get the first-module call with
  // null.
  const int32_t next = object ? object->nextModule : 0;
  for (const auto& node : messageNodes()) {
    // The numbers start at 0 while the method names start at First, so 2 means the third call.
    switch (next) {
      case 0:
        node->handleMessageOfFirstModule(object);
        break;
      case 1:
        node->handleMessageOfSecondModule(object);
        break;
      case 2:
        node->handleMessageOfThirdModule(object);
        break;
      case 3:
        node->handleMessageOfFourthModule(object);
        break;
      case 4:
        node->handleMessageOfFifthModule(object);
        break;
      default:
        break;
    }
  }
}

// Copies the list under the lock, so a node may register or leave during a delivery without
// disturbing the loop or locking twice; the change shows at the next post. The copied pointers
// also keep the nodes alive until the loop ends.
std::vector<std::shared_ptr<MessageItem>> MessageEngine::messageNodes() const {
  std::lock_guard lock(mutex_);
  return messageNodes_;
}

// Replaces the whole list as given, without the duplicate check or the log line of
// registToController. The list must hold no null entry, because delivery calls through each
// pointer.
void MessageEngine::setMessageNodes(std::vector<std::shared_ptr<MessageItem>> nodes) {
  std::lock_guard lock(mutex_);
  messageNodes_ = std::move(nodes);
}
