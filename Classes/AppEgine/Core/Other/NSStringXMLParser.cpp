/*
 * Decodes a text from its named charset into UTF-8, then hands it to a new XMLParser told to read
 * UTF-8. If decoding fails, a line is logged and the parser is never reached.
 */
#include "Classes/AppEgine/Core/Other/NSStringXMLParser.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Classes/AppEgine/Core/Other/XMLParser.h"
#include "platform/foundation/Log.h"
#include "platform/net/TextEncoding.h"

namespace {

std::optional<std::string> toUtf8(std::string_view text, std::string_view encoding) {
  std::optional<std::string> utf8 = pf::decodeText(text, encoding);
  if (!utf8) {
    // A string_view need not end in a zero byte, so the length is passed along; at most 40 bytes
    // of the name are logged.
    pf::log(pf::format("NSStringXMLParser: the text is not readable as \"%.*s\"",
                       static_cast<int>(std::min<size_t>(encoding.size(), 40)), encoding.data()));
  }
  return utf8;
}

}  // namespace

std::shared_ptr<XMLNode> NSStringXMLParser::xmlNodeWithEncoding(std::string_view text, std::string_view encoding) {
  const std::optional<std::string> utf8 = toUtf8(text, encoding);
  if (!utf8) return nullptr;
  XMLParser parser;
  parser.setReadsUtf8(true);
  return parser.parse(*utf8);
}

std::vector<std::shared_ptr<XMLNode>> NSStringXMLParser::findXMLNodesWithNodeName(std::string_view text,
                                                                                  std::string_view name,
                                                                                  std::string_view encoding) {
  const std::optional<std::string> utf8 = toUtf8(text, encoding);
  // A caller cannot tell this empty list from that of a readable text without matches.
  if (!utf8) return {};
  XMLParser parser;
  parser.setReadsUtf8(true);
  return parser.findXMLNodesWithNodeName(name, *utf8);
}
