/*
 * Keeps an XML element tree whose links run both ways: children are owned by shared pointers,
 * parents are weak. Appending a child and setting its parent are separate steps, so building a
 * tree takes both calls. Destruction, renumbering and search use a work list, while clear() and
 * describe() recurse.
 */
#include "Classes/AppEgine/Core/Other/XMLNode.h"

#include <deque>

XMLNode::~XMLNode() {
  // Take the subtree apart level by level, so a deep tree does not destroy
  // itself by recursion.
  std::vector<std::shared_ptr<XMLNode>> pending = std::move(children_);
  while (!pending.empty()) {
    std::shared_ptr<XMLNode> node = std::move(pending.back());
    pending.pop_back();
    // A node held elsewhere as well keeps its children; only one about to die gives them up, so
    // its own destructor then finds an empty list.
    if (node && node.use_count() == 1) {
      for (auto& child : node->children_) pending.push_back(std::move(child));
      node->children_.clear();
    }
  }
}

void XMLNode::addChildNode(std::shared_ptr<XMLNode> node) {
  if (node) children_.push_back(std::move(node));
}

void XMLNode::setNodeParent(const std::shared_ptr<XMLNode>& parent) {
  nodeParent_ = parent;
  nodeDepth_ = parent ? parent->nodeDepth_ + 1 : 0;
  std::vector<XMLNode*> pending = {this};
  while (!pending.empty()) {
    XMLNode* node = pending.back();
    pending.pop_back();
    for (const auto& child : node->children_) {
      child->nodeParent_ = node->weak_from_this();
      child->nodeDepth_ = node->nodeDepth_ + 1;
      pending.push_back(child.get());
    }
  }
}

std::vector<std::shared_ptr<XMLNode>> XMLNode::findNodesWithNodeName(std::string_view name) {
  std::vector<std::shared_ptr<XMLNode>> found;
  // shared_from_this() needs the node to be owned by a shared_ptr; on a plain local node it
  // throws.
  std::deque<std::shared_ptr<XMLNode>> queue = {shared_from_this()};
  while (!queue.empty()) {
    std::shared_ptr<XMLNode> node = std::move(queue.front());
    queue.pop_front();
    if (node->nodeName_ == name) found.push_back(node);
    queue.insert(queue.end(), node->children_.begin(), node->children_.end());
  }
  return found;
}

void XMLNode::clear() {
  for (const auto& child : children_) child->clear();
  nodeDepth_ = 0;
  nodeName_.clear();
  nodeValue_.clear();
  nodeAttributesDict_.clear();
  nodeParent_.reset();
  children_.clear();
}

std::string XMLNode::description() const {
  std::string out;
  describe(out);
  return out;
}

void XMLNode::describe(std::string& out) const {
  if (nodeName_.empty()) return;
  const std::string indent(nodeDepth_, ' ');
  // The indent stands on both sides of the line end, so a child at depth 1 begins with a blank, CR
  // LF and another blank.
  out += indent;
  out += "\r\n";
  out += indent;
  out += '<';
  out += nodeName_;
  for (const auto& [key, value] : nodeAttributesDict_) {
    out += " \"";
    out += key;
    out += "\"=\"";
    out += value;
    out += '"';
  }
  out += '>';
  out += nodeValue_;
  for (const auto& child : children_) child->describe(out);
  if (!children_.empty()) {
    out += "\r\n";
    out += indent;
  }
  out += "</";
  out += nodeName_;
  out += '>';
}
