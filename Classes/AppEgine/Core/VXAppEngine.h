#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A registry of live nodes (objects that want to be reachable through the
// engine), each held once, in registration order, plus the name of a data
// manager. Thread-safe.
class VXAppEngine {
 public:
  // What can be registered: any object of a class derived from Node.
  class Node {
   public:
    virtual ~Node() = default;
  };
  using NodePtr = std::shared_ptr<Node>;

  static std::shared_ptr<VXAppEngine> sharedInstance();
  // Tests start from an empty registry.
  static void resetSharedInstance();

  // False when the node is registered already.
  bool registToController(const NodePtr& node);
  void unRegistFromController(const NodePtr& node);
  // Removes every node of class T or of a class derived from it.
  template <class T>
  void clearNodesByClass() {
    clearNodesWhere([](const NodePtr& node) { return dynamic_cast<const T*>(node.get()) != nullptr; });
  }

  std::vector<NodePtr> VXNodes() const;
  void setVXNodes(std::vector<NodePtr> nodes);
  std::string VXDataManager() const;
  void setVXDataManager(std::string name);

 private:
  template <class Pred>
  void clearNodesWhere(Pred pred);
  static void logRemoval(size_t count);

  mutable std::mutex mutex_;
  std::vector<NodePtr> nodes_;
  std::string dataManager_;
};

template <class Pred>
void VXAppEngine::clearNodesWhere(Pred pred) {
  std::lock_guard lock(mutex_);
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    if (pred(*it)) {
      it = nodes_.erase(it);
      logRemoval(nodes_.size());
    } else {
      ++it;
    }
  }
}
