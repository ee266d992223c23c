/*
 * Parses XML with pugixml and replays the finished tree as start, text and end events that build
 * XMLNode objects. run() drives both public entry points: parse() hands over the root, while the
 * search collects matching nodes as they start and then drops the root. currentNode_ is the open
 * element; it moves down at a start event and back to the parent at an end event. A fault in the
 * text does not prevent the replay of what was read before it, and the first message recorded is
 * the one kept.
 */
#include "Classes/AppEgine/Core/Other/XMLParser.h"

#include <unicode/uchar.h>

#include <pugixml.hpp>

#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace {

bool isControl(char32_t c) {
  const int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

// The chunk without control characters (line ends and tabs among them) at
// either end; blanks stay.
std::string_view trimControls(std::string_view chunk) {
  size_t begin = 0;
  while (begin < chunk.size()) {
    size_t next = begin;
    if (!isControl(pf::text::decodeNext(chunk, next))) break;
    begin = next;
  }
  // end moves past each character that is not a control, so controls between two others stay: for
  // tab, a, tab, b, line feed, begin is 1 and end becomes 4, which leaves a, tab, b. A chunk of
  // controls alone gives an empty view.
  size_t end = begin;
  for (size_t pos = begin; pos < chunk.size();) {
    if (!isControl(pf::text::decodeNext(chunk, pos))) end = pos;
  }
  return chunk.substr(begin, end - begin);
}

const char* describeStatus(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_no_document_element:
      return "no root element";
    case pugi::status_end_element_mismatch:
      return "end tag does not match its start tag";
    case pugi::status_unrecognized_tag:
      return "unrecognised tag";
    case pugi::status_bad_start_element:
      return "bad start tag";
    case pugi::status_bad_end_element:
      return "bad end tag";
    case pugi::status_bad_attribute:
      return "bad attribute";
    case pugi::status_bad_pcdata:
      return "bad text";
    case pugi::status_bad_cdata:
      return "bad CDATA section";
    case pugi::status_bad_comment:
      return "bad comment";
    case pugi::status_bad_pi:
      return "bad processing instruction";
    case pugi::status_bad_doctype:
      return "bad document type";
    case pugi::status_out_of_memory:
      return "out of memory";
    default:
      return "malformed document";
  }
}

}  // namespace

std::shared_ptr<XMLNode> XMLParser::parse(std::string_view data) {
  rootNode_.reset();
  currentNode_.reset();
  // An empty name switches off the collecting in didStartElement().
  nodeName_.clear();
  run(data);
  currentNode_.reset();
  return std::move(rootNode_);
}

std::vector<std::shared_ptr<XMLNode>> XMLParser::findXMLNodesWithNodeName(std::string_view name,
                                                                          std::string_view data) {
  marrNode_.clear();
  rootNode_.reset();
  currentNode_.reset();
  nodeName_ = name;
  run(data);
  // With the root gone, a match keeps its own subtree, but its nodeParent() is null unless
  // something else still holds the parent.
  rootNode_.reset();
  currentNode_.reset();
  return marrNode_;
}

void XMLParser::didStartElement(std::string_view name, XMLNode::Attributes attributes) {
  auto node = std::make_shared<XMLNode>();
  node->setNodeName(std::string(name));
  node->setNodeAttributesDict(std::move(attributes));
  if (!rootNode_) {
    rootNode_ = node;
    node->setNodeParent(nullptr);
  } else if (currentNode_) {
    node->setNodeParent(currentNode_);
    currentNode_->addChildNode(node);
  }
  currentNode_ = node;
  if (!nodeName_.empty() && nodeName_ == name) marrNode_.push_back(node);
}

void XMLParser::foundCharacters(std::string_view chunk) {
  if (!currentNode_) return;
  const std::string_view trimmed = trimControls(chunk);
  currentNode_->setNodeValue(currentNode_->nodeValue() + std::string(trimmed));
}

void XMLParser::didEndElement() {
  // The parent link is weak; it resolves here because rootNode_ owns the tree during the replay.
  if (currentNode_) currentNode_ = currentNode_->nodeParent();
}

void XMLParser::parseErrorOccurred(std::string message) {
  if (error_.empty()) error_ = std::move(message);
}

// pugixml reads the whole document into a tree (keeping the part before a
// fault); the tree is then replayed as element events, without recursion.
void XMLParser::run(std::string_view data) {
  error_.clear();
  pugi::xml_document document;
  // parse_ws_pcdata keeps text made of white space alone, which pugixml drops by default;
  // foundCharacters() then decides what to trim.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
  const pugi::xml_parse_result result =
      document.load_buffer(data.data(), data.size(), options, readsUtf8_ ? pugi::encoding_utf8 : pugi::encoding_auto);
  if (!result) {
    parseErrorOccurred(
        pf::format("%s at byte %lld", describeStatus(result.status), static_cast<long long>(result.offset)));
  }

  bool rootSeen = false;
  for (pugi::xml_node top : document.children()) {
    if (top.type() == pugi::node_element) {
      if (rootSeen) {
        parseErrorOccurred("content after the root element");
        break;
      }
      rootSeen = true;
      // Depth-first walk: start events on the way down, end events on the way up.
      pugi::xml_node node = top;
      size_t depth = 1;
      bool stopped = false;
      while (node) {
        bool descend = false;
        if (node.type() == pugi::node_element) {
          // The root is at depth 1, so 256 nested elements pass and the 257th ends the replay
          // before its start event.
          if (depth > kMaxDepth) {
            parseErrorOccurred(pf::format("elements nested deeper than %zu levels", kMaxDepth));
            stopped = true;
            break;
          }
          XMLNode::Attributes attributes;
          bool repeated = false;
          // emplace() refuses a name already in the map, which is how a repeated attribute shows;
          // pugixml itself accepts it. The element is then never started.
          for (pugi::xml_attribute a : node.attributes()) repeated |= !attributes.emplace(a.name(), a.value()).second;
          if (repeated) {
            parseErrorOccurred(pf::format("attribute repeated in <%s>", node.name()));
            stopped = true;
            break;
          }
          didStartElement(node.name(), std::move(attributes));
          if (node.first_child()) {
            node = node.first_child();
            ++depth;
            descend = true;
          } else {
            didEndElement();
          }
        } else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
          foundCharacters(node.value());
        }
        if (descend) continue;
        // Climbs while there is no next sibling, ending each element reached. With r holding x
        // (text 1) and an empty y, the text climbs to x and ends it, y is started and ended above,
        // then the climb to r ends r and the walk stops.
        while (node && node != top && !node.next_sibling()) {
          node = node.parent();
          --depth;
          didEndElement();
        }
        if (!node || node == top) break;
        node = node.next_sibling();
      }
      if (stopped) break;
    } else if (top.type() == pugi::node_pcdata || top.type() == pugi::node_cdata) {
      // Blanks and line ends may stand outside the root; other text is a fault.
      if (std::string_view(top.value()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
        parseErrorOccurred(rootSeen ? "content after the root element" : "text before the root element");
        break;
      }
    }
  }
  if (!rootSeen && error_.empty()) parseErrorOccurred("no root element");
  if (!error_.empty()) pf::log("XMLParser: " + error_);
}
