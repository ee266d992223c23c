#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Classes/AppEgine/Core/Other/XMLNode.h"

// One-call XML reading of a text in a named encoding (the text category
// XMLParser). Texts here are UTF-8, so a text in another encoding can only
// be held as its bytes: `encoding` names the charset those bytes are in
// ("GBK", "UTF-16", "ISO-8859-1", "UTF-8", ...). They are read into UTF-8
// first and parsed as UTF-8, whatever the document's declaration names.
// An unknown charset, or bytes that are not valid in it, give no document
// (and a log line).
class NSStringXMLParser {
 public:
  // The root node of the document; null when no element was started.
  static std::shared_ptr<XMLNode> xmlNodeWithEncoding(std::string_view text, std::string_view encoding);
  // Every element of that name, in document order.
  static std::vector<std::shared_ptr<XMLNode>> findXMLNodesWithNodeName(std::string_view text, std::string_view name,
                                                                        std::string_view encoding);
};
