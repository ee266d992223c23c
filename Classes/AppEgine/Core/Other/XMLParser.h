#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/AppEgine/Core/Other/XMLNode.h"

// Builds an XMLNode tree from the element events of an XML document, or
// collects every element of one name.
//
// A document that is not well-formed stops the parse at the fault: the tree
// built so far is the answer and error() says what was wrong (also in a log
// line). Nesting deeper than kMaxDepth elements is such a fault. Namespaces
// are not processed and no external entity is ever loaded.
class XMLParser {
 public:
  static constexpr size_t kMaxDepth = 256;

  // The root element's node; null when no element was started.
  std::shared_ptr<XMLNode> parse(std::string_view data);
  // Every element named `name`, in document order; nothing for an empty name.
  std::vector<std::shared_ptr<XMLNode>> findXMLNodesWithNodeName(std::string_view name, std::string_view data);

  // Reads the data as UTF-8 whatever its XML declaration names, for a text
  // already converted to UTF-8. Off: a byte-order mark or the declaration
  // decides (UTF-8, UTF-16, UTF-32 or ISO-8859-1).
  void setReadsUtf8(bool on) { readsUtf8_ = on; }

  // The fault of the last parse; "" when the document was well-formed.
  const std::string& error() const { return error_; }

  // The element events, in document order.
  void didStartElement(std::string_view name, XMLNode::Attributes attributes);
  void foundCharacters(std::string_view chunk);
  void didEndElement();
  void parseErrorOccurred(std::string message);

  const std::string& nodeName() const { return nodeName_; }

 private:
  void run(std::string_view data);

  std::shared_ptr<XMLNode> rootNode_;
  std::shared_ptr<XMLNode> currentNode_;
  std::vector<std::shared_ptr<XMLNode>> marrNode_;
  std::string nodeName_;
  std::string error_;
  bool readsUtf8_ = false;
};
