#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Classes/AppEgine/Core/Other/XMLNode.h"

// One-call XML reading of a block of bytes (the data category XMLParser).
// Texts are UTF-8 bytes already, so the same calls serve UTF-8 texts;
// NSStringXMLParser reads texts in other encodings.
class NSDataXMLParser {
 public:
  // The root node of the document; null when no element was started.
  static std::shared_ptr<XMLNode> xmlNode(std::string_view data);
  // Every element of that name, in document order.
  static std::vector<std::shared_ptr<XMLNode>> findXMLNodesWithNodeName(std::string_view data, std::string_view name);
};
