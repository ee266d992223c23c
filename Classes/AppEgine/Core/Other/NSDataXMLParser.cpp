/*
 * Gives each call a temporary XMLParser of its own, so no parser object is shared between calls.
 */
#include "Classes/AppEgine/Core/Other/NSDataXMLParser.h"

#include "Classes/AppEgine/Core/Other/XMLParser.h"

std::shared_ptr<XMLNode> NSDataXMLParser::xmlNode(std::string_view data) { return XMLParser().parse(data); }

std::vector<std::shared_ptr<XMLNode>> NSDataXMLParser::findXMLNodesWithNodeName(std::string_view data,
                                                                                std::string_view name) {
  // Name first, then data: both are string views, so a swap would still compile.
  return XMLParser().findXMLNodesWithNodeName(name, data);
}
