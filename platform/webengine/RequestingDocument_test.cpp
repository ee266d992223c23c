#include "platform/webengine/RequestingDocument.h"

#include <gtest/gtest.h>

namespace pf {
namespace requesting_document_test {

TEST(RequestingDocument, ARequestIsTheFramesWhereItsHeadersNameOneOfAnotherOrigin) {
  const std::string top = "file:///bundle/www/plat/xdt/index.html?key=1";
  using Header = std::optional<std::string>;
  struct Case {
    Header origin, referer;
    std::string asking;
  };
  const std::vector<Case> cases = {
      // The page's own documents: the page, its srcdoc and blank frames,
      // its workers; a POST of theirs names the file origin.
      {std::nullopt, std::nullopt, top},
      {"file://", std::nullopt, top},
      {std::nullopt, "about:srcdoc", top},
      {std::nullopt, "blob:file:///5f0c", top},
      {std::nullopt, "file:///bundle/www/plat/mall/index.html", top},
      // Frames from elsewhere: a remote page, a data: or sandboxed frame.
      {"http://127.0.0.1:9000", "http://127.0.0.1:9000/", "http://127.0.0.1:9000/"},
      {"http://127.0.0.1:9000", std::nullopt, "http://127.0.0.1:9000"},
      {"null", std::nullopt, "null"},
      {"null", "about:srcdoc", "null"},
      {"", std::nullopt, ""},
      {std::nullopt, "https://ads.example.com/turn.html", "https://ads.example.com/turn.html"},
      {std::nullopt, "blob:http://127.0.0.1:9000/5f0c", "blob:http://127.0.0.1:9000/5f0c"},
      {"file://", "http://127.0.0.1:9000/x.html", "http://127.0.0.1:9000/x.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(requesting_document::asking(c.origin, c.referer, top), c.asking)
        << c.origin.value_or("(no origin)") << " " << c.referer.value_or("(no referer)");
  }
  EXPECT_FALSE(requesting_document::isForeign(""));
  EXPECT_FALSE(requesting_document::isForeign("About:Blank"));
  EXPECT_TRUE(requesting_document::isForeign("HTTPS://x.example/"));
}

}  // namespace requesting_document_test
}  // namespace pf
