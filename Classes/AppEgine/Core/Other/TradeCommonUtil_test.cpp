#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"

namespace trade_common_util_test {

// The styling calls change what every new bar, button and control starts
// with; each test puts those looks and the system version back.
class KeepLooks {
 public:
  ~KeepLooks() {
    pf::NavigationBar::appearance() = bars_;
    pf::BarButtonItem::appearance() = buttons_;
    pf::SegmentedControl::appearance() = segments_;
    pf::Device::setSystemVersion(version_);
  }

 private:
  pf::NavigationBar::Appearance bars_ = pf::NavigationBar::appearance();
  pf::BarButtonItem::Appearance buttons_ = pf::BarButtonItem::appearance();
  pf::SegmentedControl::Appearance segments_ = pf::SegmentedControl::appearance();
  std::string version_ = pf::Device::systemVersion();
};

TEST(TradeCommonUtil, ColourTexts) {
  auto c = TradeCommonUtil::stringToColor("#1199ED");
  ASSERT_TRUE(c.has_value());
  EXPECT_FLOAT_EQ(c->r, 17.0f / 255);
  EXPECT_FLOAT_EQ(c->g, 153.0f / 255);
  EXPECT_FLOAT_EQ(c->b, 237.0f / 255);
  EXPECT_EQ(c->a, 1.0f);
  EXPECT_EQ(TradeCommonUtil::stringToColor("#2aa459")->hex(), "#2AA459");
  EXPECT_EQ(TradeCommonUtil::stringToColor(""), std::nullopt);
  // Texts from pages and servers are read leniently, pair by pair, and
  // never past their end.
  struct Case {
    const char* text;
    const char* hex;
  } cases[] = {
      {"X00FF00", "#00FF00"},  {"#1199EDFF", "#1199ED"}, {"#1G2H3I", "#010203"}, {"#GG99ED", "#0099ED"},
      {" #1199ED", "#00199E"}, {"1199ED", "#199E0D"},    {"#1199E", "#11990E"},  {"#12", "#120000"},
      {"#", "#000000"},        {"#ffffff", "#FFFFFF"},
  };
  for (const auto& c : cases) {
    auto colour = TradeCommonUtil::stringToColor(c.text);
    ASSERT_TRUE(colour.has_value()) << c.text;
    EXPECT_EQ(colour->hex(), c.hex) << c.text;
    EXPECT_EQ(colour->a, 1.0f) << c.text;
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
// Item buttons lose their background (a clear one) and back buttons stand
// on the colour with their titles 5 points to the right.
TEST(TradeCommonUtil, NavigationBarLooks) {
  const KeepLooks keep;
  auto backButton = [] {
    auto bar = std::make_shared<pf::NavigationBar>();
    bar->setItems({std::make_shared<pf::NavigationItem>("行情"), std::make_shared<pf::NavigationItem>("个股")});
    bar->layoutSubviews();
    auto back = bar->backButton();
    if (back) back->layoutSubviews();
    return back;
  };
  const auto plainBack = backButton();
  ASSERT_NE(plainBack, nullptr);
  EXPECT_EQ(plainBack->backgroundImageForState(pf::Control::Normal), nullptr);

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

  const auto back = backButton();
  ASSERT_NE(back, nullptr);
  const pf::ImagePtr backImage = back->backgroundImageForState(pf::Control::Normal);
  ASSERT_NE(backImage, nullptr);
  EXPECT_EQ(backImage->size(), (pf::Size{1, 40}));
  EXPECT_EQ(backImage->pixelAt(0, 39).hex(), "#1199ED");
  EXPECT_EQ(back->titleLabel()->frame().x(), plainBack->titleLabel()->frame().x() + 5);
  EXPECT_EQ(back->titleLabel()->frame().y(), plainBack->titleLabel()->frame().y());
  EXPECT_EQ(back->titleLabel()->font(), pf::Font::systemFont(17));

  auto item = std::dynamic_pointer_cast<pf::Button>(pf::BarButtonItem::withTitle("编辑")->view());
  ASSERT_NE(item, nullptr);
  const pf::ImagePtr itemImage = item->backgroundImageForState(pf::Control::Normal);
  ASSERT_NE(itemImage, nullptr);
  EXPECT_EQ(itemImage->pixelAt(0, 0).a, 0.0f);
}

// What a control of two segments, the second selected, draws: its images
// (place and colour) and its titles (colour and font).
struct SegmentDrawing {
  std::vector<std::pair<pf::Rect, std::string>> images;
  std::vector<std::tuple<std::string, std::string, pf::Font>> titles;
};

SegmentDrawing drawSegments(pf::SegmentedControl& control) {
  control.setSelectedSegmentIndex(1);
  pf::RecordingContext ctx;
  control.drawRect(ctx, control.bounds());
  SegmentDrawing drawn;
  for (const pf::DrawOp* op : ctx.ofKind(pf::DrawOp::Kind::Image)) {
    drawn.images.emplace_back(op->imageRect, op->image->pixelAt(0, 0).hex());
  }
  for (const pf::DrawOp* op : ctx.ofKind(pf::DrawOp::Kind::Text)) {
    drawn.titles.emplace_back(op->text, op->color().hex(), op->font);
  }
  return drawn;
}

std::shared_ptr<pf::SegmentedControl> twoSegments() {
  return std::make_shared<pf::SegmentedControl>(std::vector<std::string>{"买入", "卖出"}, pf::Rect{0, 0, 200, 29});
}

// The styling under test: a red selected segment on grey ones, white and
// dark titles; for every new control, or for the one given.
void segmentLooks(pf::SegmentedControl* one = nullptr) {
  const pf::Color red = *TradeCommonUtil::stringToColor("#DC001F");
  const pf::Color grey = *TradeCommonUtil::stringToColor("#CCCCCC");
  const pf::Color dark = *TradeCommonUtil::stringToColor("#333333");
  if (one) {
    TradeCommonUtil::setUISegmentControlAppearance(*one, red, grey, pf::Color::white(), dark);
  } else {
    TradeCommonUtil::setUISegmentControlAppearance(red, grey, pf::Color::white(), dark);
  }
}

SegmentDrawing styledSegments() {
  return {{{{0, 0, 100, 29}, "#CCCCCC"}, {{100, 0, 100, 29}, "#DC001F"}, {{99.5f, 0, 1, 29}, "#DC001F"}},
          {{"买入", "#333333", pf::Font::systemFont(14)}, {"卖出", "#FFFFFF", pf::Font::systemFont(14)}}};
}

void expectDrawing(const SegmentDrawing& drawn, const SegmentDrawing& wanted) {
  EXPECT_EQ(drawn.images, wanted.images);
  EXPECT_EQ(drawn.titles, wanted.titles);
}

struct VersionCase {
  const char* version;
  bool styled;
};

// Controls made after the call show the plain colour backgrounds, the
// divider and the titles, but only on systems whose version text sorts
// below "7.0"; a reset gives new controls the platform's own looks again.
TEST(TradeCommonUtil, SegmentedControlLooksBeforeSeven) {
  const KeepLooks keep;
  const SegmentDrawing plain = drawSegments(*twoSegments());
  ASSERT_TRUE(plain.images.empty());
  for (const VersionCase& c :
       {VersionCase{"6.1.3", true}, VersionCase{"7.0", false}, VersionCase{"8.4", false}, VersionCase{"10.3", true}}) {
    SCOPED_TRACE(c.version);
    pf::SegmentedControl::appearance() = {};
    pf::Device::setSystemVersion(c.version);
    segmentLooks();
    expectDrawing(drawSegments(*twoSegments()), c.styled ? styledSegments() : plain);
  }

  pf::Device::setSystemVersion("6.1.3");
  segmentLooks();
  const auto before = twoSegments();
  TradeCommonUtil::resetUISegmentControlAppearance();
  expectDrawing(drawSegments(*twoSegments()), plain);
  expectDrawing(drawSegments(*before), styledSegments());  // made before the reset
}

// The one-control form styles that control only, and also only before "7.0".
TEST(TradeCommonUtil, OneSegmentedControlLooks) {
  const KeepLooks keep;
  const SegmentDrawing plain = drawSegments(*twoSegments());
  for (const VersionCase& c : {VersionCase{"6.1.3", true}, VersionCase{"7.0", false}}) {
    SCOPED_TRACE(c.version);
    pf::Device::setSystemVersion(c.version);
    const auto control = twoSegments();
    segmentLooks(control.get());
    expectDrawing(drawSegments(*control), c.styled ? styledSegments() : plain);
    expectDrawing(drawSegments(*twoSegments()), plain);
  }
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

}  // namespace trade_common_util_test
