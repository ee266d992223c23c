#include "web/ModuleWayBack.h"

#include <gtest/gtest.h>

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/ui/RecordingWebPage.h"
#include "web/WebTestKit.h"

namespace module_way_back_test {

// A page that has not shown the document it was given last yet (a picture
// of the one before stands).
struct PageNotShown : pf::RecordingWebPage {
  bool drawsCurrentDocument() const override { return false; }
};

class ModuleWayBackTest : public webtest::WebFixture {};

// While a module's page does not show, its way back leads where that
// document's own leads: home from every page but the user centre's login
// form, whose own leads back to the user centre in the same page, and
// brings back the tab bar the form took away.
TEST_F(ModuleWayBackTest, LeadsWhereThePagesOwnWayBackLeads) {
  // The module messages sent, as "module/child/id/text".
  const auto sent = [&] {
    std::vector<std::string> out;
    for (const Message& m : engine->messages)
      out.push_back(m.moduleName + "/" + m.cModuleName + "/" + m.msgId + "/" + m.message);
    return out;
  };
  const std::string home = "index//50002/", tabBarBack = "//1002/open";
  struct Case {
    const char* folder;
    const char* route;
    std::vector<std::string> sent;
    const char* loads;  // the route the web view loads, if any
  };
  const std::vector<Case> cases = {
      {"www/plat/index", "#!/account/userCenter.html", {home}, nullptr},
      {"www/plat/index", "#!/account/guide.html", {home}, nullptr},
      {"www/plat/mall", "#!/account/mainPage.html", {home}, nullptr},
      {"www/plat/open", "", {home}, nullptr},
      {"www/plat/index", "#!/account/login.html", {tabBarBack}, "#!/account/userCenter.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + c.route);
    auto web = std::make_shared<pf::WebView>(pf::Rect{0, 0, 320, 400});
    auto page = std::make_shared<PageNotShown>();
    web->setPage(page);
    ModuleWayBack::offer(*web);
    const pf::HttpRequest shown = TradeCommonUtil::getWebViewLoadUrl(c.folder, "index", c.route);
    web->loadRequest(shown);
    ASSERT_TRUE(web->holdsInput());
    engine->messages.clear();
    EXPECT_TRUE(web->tapPageBack());
    EXPECT_EQ(sent(), c.sent);
    if (!c.loads) {
      EXPECT_EQ(page->loads().size(), 1u);
      continue;
    }
    ASSERT_EQ(page->loads().size(), 2u);
    const pf::HttpRequest& to = page->loads().back().request;
    // The same page (its query too), at the route its own way back opens.
    EXPECT_EQ(to.url, shown.url.substr(0, shown.url.find('#')) + c.loads);
    EXPECT_EQ(to.timeoutSeconds, shown.timeoutSeconds);
  }
}

}  // namespace module_way_back_test
