/*
 * Keeps the shared engine and its list of registered nodes. Two locks are at work: one guards the
 * reference to the shared engine, the other, inside each engine, guards its nodes and data manager
 * name. Getters return copies, so a caller can go through the nodes without holding the lock.
 */
#include "Classes/AppEgine/Core/VXAppEngine.h"

#include <algorithm>

#include "platform/foundation/Log.h"

namespace {

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<VXAppEngine>& sharedRef() {
  static std::shared_ptr<VXAppEngine> engine;
  return engine;
}

}  // namespace

// Runs with mutex_ held by its callers, so it must not lock it again.
void VXAppEngine::logRemoval(size_t count) { pf::log(pf::format("节点移出！存活数：%zu", count)); }

std::shared_ptr<VXAppEngine> VXAppEngine::sharedInstance() {
  std::lock_guard lock(sharedMutex());
  if (!sharedRef()) sharedRef() = std::make_shared<VXAppEngine>();
  return sharedRef();
}

void VXAppEngine::resetSharedInstance() {
  std::lock_guard lock(sharedMutex());
  // Callers that still hold the old engine keep it; the next sharedInstance() makes a new one.
  sharedRef().reset();
}

bool VXAppEngine::registToController(const NodePtr& node) {
  std::lock_guard lock(mutex_);
  if (!node || std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end()) return false;
  nodes_.push_back(node);
  pf::log(pf::format("新节点注册到appEgine！保留节点数：%zu", nodes_.size()));
  return true;
}

void VXAppEngine::unRegistFromController(const NodePtr& node) {
  std::lock_guard lock(mutex_);
  nodes_.erase(std::remove(nodes_.begin(), nodes_.end(), node), nodes_.end());
  logRemoval(nodes_.size());
}

std::vector<VXAppEngine::NodePtr> VXAppEngine::VXNodes() const {
  std::lock_guard lock(mutex_);
  return nodes_;
}

void VXAppEngine::setVXNodes(std::vector<NodePtr> nodes) {
  std::lock_guard lock(mutex_);
  nodes_ = std::move(nodes);
}

std::string VXAppEngine::VXDataManager() const {
  std::lock_guard lock(mutex_);
  return dataManager_;
}

void VXAppEngine::setVXDataManager(std::string name) {
  std::lock_guard lock(mutex_);
  dataManager_ = std::move(name);
}
