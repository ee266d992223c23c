// Any bytes given to the XML reader must give a tree (possibly partial) or
// nothing, with an error for a malformed document, never a crash; the tree's
// own operations must hold on whatever was built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Classes/AppEgine/Core/Other/XMLParser.h"
#include "platform/foundation/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pf::setLogSink([](std::string_view) {});  // the parser logs every fault
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  XMLParser parser;
  auto root = parser.parse(bytes);
  if (root) {
    if (root->nodeDepth() != 0 || root->nodeParent() != nullptr) std::abort();
    const std::string name = root->nodeName();
    auto same = root->findNodesWithNodeName(name);
    if (same.empty() || same.front() != root) std::abort();
    for (const auto& child : root->children()) {
      if (child->nodeParent() != root || child->nodeDepth() != 1) std::abort();
    }
    (void)root->description();
    root->clear();
  }
  auto found = parser.findXMLNodesWithNodeName("item", bytes);
  for (const auto& node : found) {
    if (node->nodeName() != "item") std::abort();
  }
  return 0;
}
