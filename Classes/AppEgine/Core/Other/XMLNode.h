#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One element of a parsed XML document: name, attributes, text and child
// elements. A node owns its children; the parent is held weakly, so a node
// kept beyond its tree simply loses its parent.
class XMLNode : public std::enable_shared_from_this<XMLNode> {
 public:
  using Attributes = std::map<std::string, std::string>;

  XMLNode() = default;
  ~XMLNode();
  XMLNode(const XMLNode&) = delete;
  XMLNode& operator=(const XMLNode&) = delete;

  // A copy of the child list; empty when the node has no children.
  std::vector<std::shared_ptr<XMLNode>> children() const { return children_; }
  // Appends the node; the child's parent is left as it is.
  void addChildNode(std::shared_ptr<XMLNode> node);
  // Sets the parent (null for none) and the depth (parent's + 1, or 0), then
  // renumbers the whole subtree below.
  void setNodeParent(const std::shared_ptr<XMLNode>& parent);
  // Every node of the subtree, this one included, named exactly `name`, in
  // breadth-first order.
  std::vector<std::shared_ptr<XMLNode>> findNodesWithNodeName(std::string_view name);
  // Clears the children, then name, value, attributes, depth and parent.
  void clear();
  // The subtree as indented text with CR LF line ends; "" for an unnamed node.
  std::string description() const;

  const std::string& nodeName() const { return nodeName_; }
  void setNodeName(std::string name) { nodeName_ = std::move(name); }
  const Attributes& nodeAttributesDict() const { return nodeAttributesDict_; }
  void setNodeAttributesDict(Attributes attributes) { nodeAttributesDict_ = std::move(attributes); }
  const std::string& nodeValue() const { return nodeValue_; }
  void setNodeValue(std::string value) { nodeValue_ = std::move(value); }
  uint32_t nodeDepth() const { return nodeDepth_; }
  std::shared_ptr<XMLNode> nodeParent() const { return nodeParent_.lock(); }

 private:
  void describe(std::string& out) const;

  std::vector<std::shared_ptr<XMLNode>> children_;
  std::string nodeName_;
  Attributes nodeAttributesDict_;
  std::string nodeValue_;
  uint32_t nodeDepth_ = 0;
  std::weak_ptr<XMLNode> nodeParent_;
};
