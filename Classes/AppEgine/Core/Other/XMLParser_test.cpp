/*
 * Checks XML parsing from text to XMLNode tree, both through XMLParser itself and through the
 * NSData and NSString front ends, the latter for texts in a named encoding. The cases cover tree
 * shape, search order, encodings, trimming of text, malformed input, the nesting limit, the text
 * form and clearing. The last two read XML files from the resources directory, so their expected
 * counts and names must change together with those files.
 */
#include "Classes/AppEgine/Core/Other/XMLParser.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/AppEgine/Core/Other/NSDataXMLParser.h"
#include "Classes/AppEgine/Core/Other/NSStringXMLParser.h"
#include "platform/foundation/Files.h"
#include "platform/testing/TestHome.h"

namespace xml_parser_test {

// A missing file is recorded as a failure that names it, and the empty text returned lets the
// caller go on to its own checks.
std::string bundleFile(const std::string& name) {
  auto text = pf::files::read(pf::files::join(pf::testing::sourceDir(), "resources/" + name));
  EXPECT_TRUE(text.has_value()) << name;
  return text.value_or("");
}

TEST(XMLParser, OneEmptyElement) {
  XMLParser parser;
  auto root = parser.parse("<a/>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->nodeName(), "a");
  EXPECT_EQ(root->nodeDepth(), 0u);
  EXPECT_TRUE(root->children().empty());
  EXPECT_EQ(root->nodeValue(), "");
  EXPECT_EQ(root->nodeParent(), nullptr);
  EXPECT_EQ(parser.error(), "");
}

TEST(XMLParser, TreeDepthsValuesAndSearch) {
  auto root = NSDataXMLParser::xmlNode("<r a=\"1\"><x>1</x><y><x k=\"v\">2</x></y></r>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->nodeAttributesDict(), (XMLNode::Attributes{{"a", "1"}}));
  ASSERT_EQ(root->children().size(), 2u);
  auto y = root->children()[1];
  EXPECT_EQ(y->nodeParent(), root);
  auto xs = root->findNodesWithNodeName("x");
  ASSERT_EQ(xs.size(), 2u);  // breadth first: the shallow one first
  EXPECT_EQ(xs[0]->nodeValue(), "1");
  EXPECT_EQ(xs[0]->nodeDepth(), 1u);
  EXPECT_EQ(xs[1]->nodeValue(), "2");
  EXPECT_EQ(xs[1]->nodeDepth(), 2u);
  EXPECT_EQ(xs[1]->nodeParent(), y);
  EXPECT_EQ(root->findNodesWithNodeName("r").front(), root);
  EXPECT_TRUE(root->findNodesWithNodeName("X").empty());  // names compare exactly

  // Moving a subtree renumbers it.
  y->setNodeParent(nullptr);
  EXPECT_EQ(y->nodeDepth(), 0u);
  // The inner x was at depth 2 under y at 1; with y made a root at 0, it follows to 1.
  EXPECT_EQ(xs[1]->nodeDepth(), 1u);
}

TEST(XMLParser, FindInDocumentOrder) {
  const std::string doc = "<r><x>1</x><y><x>2</x></y><x>3</x></r>";
  auto found = NSDataXMLParser::findXMLNodesWithNodeName(doc, "x");
  // A breadth-first search would give 1, 3, 2 here, as the x inside y is one level deeper.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->nodeValue(), "1");
  EXPECT_EQ(found[1]->nodeValue(), "2");  // document order, not breadth first
  EXPECT_EQ(found[2]->nodeValue(), "3");
  EXPECT_EQ(found[1]->nodeDepth(), 2u);
  EXPECT_TRUE(NSDataXMLParser::findXMLNodesWithNodeName(doc, "").empty());
}

// A text held in another encoding is read into UTF-8 first; the declaration
// it carries is not applied a second time.
TEST(XMLParser, TextsInANamedEncoding) {
  // <r n="名称">中文<x>股票</x></r> with a GBK declaration, in GBK bytes.
  const std::string gbk =
      "<?xml version=\"1.0\" encoding=\"GBK\"?><r n=\"\xC3\xFB\xB3\xC6\">\xD6\xD0\xCE\xC4"
      "<x>\xB9\xC9\xC6\xB1</x></r>";
  auto root = NSStringXMLParser::xmlNodeWithEncoding(gbk, "GBK");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->nodeAttributesDict(), (XMLNode::Attributes{{"n", "名称"}}));
  EXPECT_EQ(root->nodeValue(), "中文");
  // The encoding name is given in lower case here, so its letter case must not matter.
  auto xs = NSStringXMLParser::findXMLNodesWithNodeName(gbk, "x", "gbk");
  ASSERT_EQ(xs.size(), 1u);
  EXPECT_EQ(xs[0]->nodeValue(), "股票");
  EXPECT_EQ(xs[0]->nodeDepth(), 1u);

  struct Case {
    std::string text;
    const char* encoding;
    const char* value;  // null: no document
  };
  // The UTF-16 text needs its explicit length of 18 bytes, because a plain C string would end at
  // the first zero byte.
  const Case cases[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>", "ISO-8859-1", "café"},
      {std::string("\xFF\xFE<\0r\0>\0\x2D\x4E<\0/\0r\0>\0", 18), "UTF-16", "中"},
      {"<r>中</r>", "UTF-8", "中"},
      {"<r>\xFF</r>", "UTF-8", nullptr},  // not UTF-8
      {"<r>\xD6</r>", "GBK", nullptr},    // a GBK character cut short
      {"<r>x</r>", "no-such-charset", nullptr},
  };
  // Each text goes through both entry points: a conversion that fails must give a null node and an
  // empty search, and a good one exactly one r.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    auto node = NSStringXMLParser::xmlNodeWithEncoding(c.text, c.encoding);
    if (!c.value) {
      EXPECT_EQ(node, nullptr);
      EXPECT_TRUE(NSStringXMLParser::findXMLNodesWithNodeName(c.text, "r", c.encoding).empty());
      continue;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->nodeValue(), c.value);
    EXPECT_EQ(NSStringXMLParser::findXMLNodesWithNodeName(c.text, "r", c.encoding).size(), 1u);
  }
}

TEST(XMLParser, TextChunksAreJoinedAndTrimmedOfControls) {
  auto root = NSDataXMLParser::xmlNode("<r>A<c/>B</r>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->nodeValue(), "AB");
  // Line ends and tabs go at both ends of each chunk; blanks and inner ones stay.
  root = NSDataXMLParser::xmlNode("<r>\n\t a b \t\n<c/>\n<![CDATA[<&>]]>&amp;&#x4E2D;</r>");
  ASSERT_NE(root, nullptr);
  // Four chunks make this value: the blanks, a and b left after trimming, nothing from the lone
  // line end, the CDATA text as it stands, and the two decoded references.
  EXPECT_EQ(root->nodeValue(), " a b <&>&中");
}

TEST(XMLParser, MalformedDocumentsAreReportedWithThePartialTree) {
  XMLParser parser;
  // Both r and the second x are left open at the end of the text; the tree must still hold them.
  auto root = parser.parse("<r><x>1</x><x>2");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(parser.error(), "");
  ASSERT_EQ(root->children().size(), 2u);
  EXPECT_EQ(root->children()[0]->nodeValue(), "1");

  struct Case {
    const char* doc;
    bool hasRoot;
  };
  // hasRoot turns on whether a first element was started before the fault: a repeated attribute in
  // r itself gives no root, while one in x leaves r standing.
  const Case cases[] = {
      {"", false},          {"plain text", false},       {"<", false},
      {"<r><x></r>", true}, {"<r a='1' a='2'/>", false}, {"<r><x a='1' a='2'/></r>", true},
      {"<r><!-- x", true},  {"<a/><b/>", true},          {"\xFF\xFE<", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    XMLParser p;
    auto node = p.parse(c.doc);
    EXPECT_NE(p.error(), "");
    EXPECT_EQ(node != nullptr, c.hasRoot);
  }
  // A UTF-16 document with its byte-order mark is read as such.
  XMLParser utf16;
  // Ten bytes: the two-byte mark and four two-byte characters. The length is passed because of the
  // zero bytes among them.
  auto r = utf16.parse(std::string("\xFF\xFE<\0r\0/\0>\0", 10));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nodeName(), "r");
  EXPECT_EQ(utf16.error(), "");
  // A second root is not taken into the tree.
  XMLParser twoRoots;
  EXPECT_TRUE(twoRoots.parse("<a/><b/>")->children().empty());
  // The walk stops before b is started, so the search cannot collect it either.
  EXPECT_TRUE(twoRoots.findXMLNodesWithNodeName("b", "<a/><b/>").empty());
}

TEST(XMLParser, NestingBeyondTheLimitStopsTheParse) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<d>";
  XMLParser parser;
  auto root = parser.parse(deep);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(parser.error(), "");
  // Breadth-first order puts the deepest element last. With 256 levels allowed and the root at
  // depth 0, it is at 255.
  auto deepest = root->findNodesWithNodeName("d").back();
  EXPECT_EQ(deepest->nodeDepth(), XMLParser::kMaxDepth - 1);
}

TEST(XMLParser, DescriptionIndentsByDepth) {
  auto root = NSDataXMLParser::xmlNode("<r b=\"2\" a=\"1\">v<x>1</x><y/></r>");
  ASSERT_NE(root, nullptr);
  // Attributes come out in key order, a before b, because they are kept in a std::map. Only r,
  // which has children, gets a line end before its closing tag.
  EXPECT_EQ(root->description(),
            "\r\n<r \"a\"=\"1\" \"b\"=\"2\">v"
            " \r\n <x>1</x>"
            " \r\n <y></y>"
            "\r\n</r>");
  XMLNode unnamed;
  EXPECT_EQ(unnamed.description(), "");
}

TEST(XMLParser, ClearEmptiesTheSubtree) {
  auto root = NSDataXMLParser::xmlNode("<r a=\"1\">t<x>1</x></r>");
  ASSERT_NE(root, nullptr);
  // Held on its own so that x outlives the root's child list and shows that clear() reaches the
  // children too.
  auto x = root->children().front();
  root->clear();
  EXPECT_EQ(root->nodeName(), "");
  EXPECT_EQ(root->nodeValue(), "");
  EXPECT_TRUE(root->nodeAttributesDict().empty());
  EXPECT_TRUE(root->children().empty());
  EXPECT_EQ(x->nodeName(), "");
  EXPECT_EQ(x->nodeParent(), nullptr);
  EXPECT_EQ(root->description(), "");
}

// The page plug-in map of the bundle: item elements with id and class.
TEST(XMLParser, BundlePluginMapParses) {
  XMLParser parser;
  auto root = parser.parse(bundleFile("HtmlPlugin.xml"));
  ASSERT_NE(root, nullptr) << parser.error();
  EXPECT_EQ(parser.error(), "");
  auto items = root->findNodesWithNodeName("item");
  ASSERT_EQ(items.size(), 10u);
  std::map<std::string, std::string> classes;
  for (const auto& item : items) {
    EXPECT_EQ(item->nodeParent(), root);
    // at() throws when id or class is absent, so an incomplete item fails the test.
    classes[item->nodeAttributesDict().at("id")] = item->nodeAttributesDict().at("class");
  }
  EXPECT_EQ(classes.at("setStorage"), "SetStoragePlugin");
  EXPECT_EQ(classes.at("getStorage"), "GetStoragePlugin");
  EXPECT_EQ(classes.at("sendMessage"), "SendMessagePlugin");
}

// The web shell's configuration: features with an ios-package param each.
TEST(XMLParser, BundleShellConfigurationParses) {
  const std::string config = bundleFile("config.xml");
  XMLParser parser;
  auto root = parser.parse(config);
  ASSERT_NE(root, nullptr) << parser.error();
  EXPECT_EQ(parser.error(), "");
  EXPECT_EQ(root->nodeName(), "widget");
  EXPECT_EQ(root->findNodesWithNodeName("content").at(0)->nodeAttributesDict().at("src"), "plat/open/index.html");
  EXPECT_EQ(root->findNodesWithNodeName("name").at(0)->nodeValue(), "开户");
  std::map<std::string, std::string> services;
  for (const auto& feature : NSDataXMLParser::findXMLNodesWithNodeName(config, "feature")) {
    auto params = feature->children();
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0]->nodeAttributesDict().at("name"), "ios-package");
    services[feature->nodeAttributesDict().at("name")] = params[0]->nodeAttributesDict().at("value");
  }
  // The map holds one entry per feature name, so a repeated name would make the count smaller.
  EXPECT_EQ(services.size(), 27u);
  EXPECT_EQ(services.at("Save2File"), "Save2FilePlugin");
  EXPECT_EQ(services.at("Carmera"), "CarmeraPlugin");
  EXPECT_EQ(services.at("PwdDes"), "PwdDesPlugin");
  EXPECT_EQ(services.at("VideoWitness"), "VideoWitnessPlugin");
}

}  // namespace xml_parser_test
