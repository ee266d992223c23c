#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TableView.h"

namespace {

TEST(TradeCommonUtil, ColourTexts) {
  auto c = TradeCommonUtil::stringToColor("#1199ED");
  ASSERT_TRUE(c.has_value());
  EXPECT_FLOAT_EQ(c->r, 17.0f / 255);
  EXPECT_FLOAT_EQ(c->g, 153.0f / 255);
  EXPECT_FLOAT_EQ(c->b, 237.0f / 255);
  EXPECT_EQ(c->a, 1.0f);
  EXPECT_EQ(TradeCommonUtil::stringToColor("#2aa459")->hex(), "#2AA459");
  EXPECT_EQ(TradeCommonUtil::stringToColor(""), std::nullopt);
  // Anything but "#RRGGBB" gives the fallback, never a read past the text.
  for (const char* bad : {"#", "#12", "#1199E", "X00FF00", "#1199EDFF", "#GG99ED", " #1199ED", "1199ED"}) {
    EXPECT_EQ(TradeCommonUtil::stringToColor(bad), TradeCommonUtil::fallbackColor()) << bad;
  }
}

TEST(TradeCommonUtil, ColourImages) {
  auto image = TradeCommonUtil::imageWithColor(pf::Color::rgb255(17, 153, 237), {1, 44});
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->scale(), 1.0f);
  EXPECT_EQ(image->pixelWidth(), 1);
  EXPECT_EQ(image->pixelHeight(), 44);
  EXPECT_EQ(image->pixelAt(0, 43).hex(), "#1199ED");
}

// Bars made after the call take the colour as their background and white
// bold titles; the background is 44 points high on systems before "7.0".
TEST(TradeCommonUtil, NavigationBarLooks) {
  const pf::NavigationBar::Appearance saved = pf::NavigationBar::appearance();
  struct Case {
    const char* version;
    int height;
  };
  for (const Case& c : {Case{"6.1.3", 44}, Case{"7.0", 50}, Case{"8.4", 50}}) {
    SCOPED_TRACE(c.version);
    pf::Device::setSystemVersion(c.version);
    TradeCommonUtil::setUINavigationBarAppearance(pf::Color::rgb255(17, 153, 237), 18);
    pf::NavigationBar bar;
    ASSERT_NE(bar.backgroundImage(), nullptr);
    EXPECT_EQ(bar.backgroundImage()->pixelWidth(), 1);
    EXPECT_EQ(bar.backgroundImage()->pixelHeight(), c.height);
    EXPECT_EQ(bar.backgroundImage()->pixelAt(0, 0).hex(), "#1199ED");
    EXPECT_EQ(bar.titleColor(), pf::Color::white());
    EXPECT_EQ(bar.titleFont(), pf::Font::boldSystemFont(18));
  }
  pf::Device::setSystemVersion("7.0");
  pf::NavigationBar::appearance() = saved;
}

// A plain table lines the empty space under its last row until it has a
// footer view; the empty, clear one takes those lines away.
TEST(TradeCommonUtil, NoSeparatorLinesBelowTheLastRow) {
  pf::TableView table(pf::Rect{0, 0, 320, 480});
  auto fillerLines = [&] {
    pf::RecordingContext ctx;
    table.drawRect(ctx, table.bounds());
    return ctx.ops().size();
  };
  ASSERT_GT(fillerLines(), 0u);
  TradeCommonUtil::setExtraCellLineHidden(table);
  ASSERT_NE(table.tableFooterView(), nullptr);
  EXPECT_EQ(table.tableFooterView()->backgroundColor(), pf::Color::clear());
  EXPECT_TRUE(table.tableFooterView()->subviews().empty());
  EXPECT_EQ(fillerLines(), 0u);
}

TEST(TradeCommonUtil, JsonBothWays) {
  const std::string text = TradeCommonUtil::stringify({{"a", 1}});
  EXPECT_EQ(text, "{\n  \"a\": 1\n}");
  EXPECT_EQ(TradeCommonUtil::parseJson(text), (nlohmann::json{{"a", 1}}));
  EXPECT_EQ(TradeCommonUtil::stringify(nlohmann::json::array({"中文", 2})), "[\n  \"中文\",\n  2\n]");
  EXPECT_EQ(TradeCommonUtil::stringify(nullptr), "");
  EXPECT_EQ(TradeCommonUtil::stringify(""), "");
  EXPECT_EQ(TradeCommonUtil::stringify(3), "");  // not a dictionary or list
  EXPECT_TRUE(TradeCommonUtil::parseJson("abc").is_null());
  EXPECT_TRUE(TradeCommonUtil::parseJson("").is_null());
  EXPECT_TRUE(TradeCommonUtil::parseJson("{\"a\":").is_null());
  EXPECT_EQ(TradeCommonUtil::parseJson("\"x\""), "x");
  EXPECT_EQ(TradeCommonUtil::parseJson("[1,{\"b\":null}]"), nlohmann::json::parse("[1,{\"b\":null}]"));
  // Bytes that are not UTF-8 inside a text do not stop the writer.
  EXPECT_NE(TradeCommonUtil::stringify({{"k", std::string("\xFF")}}), "");
}

TEST(TradeCommonUtil, FixedDecimals) {
  EXPECT_EQ(TradeCommonUtil::newFloat(3.14159f, 2), "3.14");
  EXPECT_EQ(TradeCommonUtil::newFloat(3.14159f, 0), "3");
  EXPECT_EQ(TradeCommonUtil::newFloat(-0.5f, 1), "-0.5");
  EXPECT_EQ(TradeCommonUtil::newFloat(2.5f, -3), "2");
}

TEST(TradeCommonUtil, RandomNumbersWrapAt32Bits) {
  EXPECT_EQ(TradeCommonUtil::getRndNumWithCount(0), 0);
  std::set<int32_t> seen;
  for (int i = 0; i < 200; ++i) {
    const int32_t four = TradeCommonUtil::getRndNumWithCount(4);
    EXPECT_GE(four, 0);
    EXPECT_LE(four, 9999);
    seen.insert(TradeCommonUtil::getRndNumWithCount(10));
  }
  EXPECT_GT(seen.size(), 150u);  // random, not a constant
  bool negative = false;
  for (int32_t v : seen) negative |= v < 0;
  EXPECT_TRUE(negative);  // ten digits overflow 32 bits about half the time
}

TEST(TradeCommonUtil, LocalPageRequest) {
  const pf::HttpRequest request =
      TradeCommonUtil::getWebViewLoadUrl("www/plat/mall", "index", "#!/account/mainPage.html");
  const std::string page = "file://" + pf::Folders::bundlePath("www/plat/mall/index.html");
  ASSERT_EQ(request.url.rfind(page + "?key=", 0), 0u) << request.url;
  const std::string rest = request.url.substr(page.size() + 5);
  const size_t route = rest.find('#');
  ASSERT_NE(route, std::string::npos);
  EXPECT_EQ(rest.substr(route), "#!/account/mainPage.html");
  const std::string number = rest.substr(0, route);
  ASSERT_FALSE(number.empty());
  EXPECT_EQ(number.find_first_not_of("-0123456789"), std::string::npos) << number;
  EXPECT_EQ(request.timeoutSeconds, 10);
  EXPECT_EQ(request.method, pf::HttpMethod::Get);
}

}  // namespace
