/*
 * Checks the article view alone and then its screen against the demo servers. The view tests
 * record what is drawn and compare positions, and feed markup in to compare the resulting text.
 * The screen tests push the controller on the fixture's navigation controller, then either hand it
 * a reply directly or let the demo server answer, with or without a fault, and read the prompt and
 * the text view.
 */
#include "info/screens/InfoNewsDetailViewController.h"

#include "info/screens/InfoF10DetailViewController.h"
#include "info/screens/InfoScreensTestKit.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/TextLayout.h"

namespace info_news_detail_view_controller_test {

using infotest::InfoScreensFixture;

// At 320 wide the headline and the body have 300 points to wrap in, after margins of 10 on both
// sides.
const pf::Rect kScreen{0, 0, 320, 480};

// Positions read back from the recorded drawing, to compare with those the view reports.
struct Header {
  float timeY = 0;
  float ruleY = 0;
};

// What the view draws: where the time goes and where the rule runs.
Header drawn(InfoNewsDetailView& view, const std::string& time) {
  pf::RecordingContext ctx(kScreen);
  view.drawDetailRect(ctx);
  Header h;
  // A time that was not drawn leaves timeY at 0, which the check against 65 then catches.
  if (const pf::DrawOp* t = ctx.findText(time)) h.timeY = t->textRect.origin.y;
  for (const pf::DrawOp* stroke : ctx.ofKind(pf::DrawOp::Kind::Stroke)) {
    h.ruleY = stroke->path.boundingBox().origin.y;
    EXPECT_EQ(stroke->state.lineWidth, 0.5f);
  }
  return h;
}

// Two views differ only in the length of their headline, so each shift between them must equal one
// line of the title font.
TEST(InfoNewsDetailView, ATwoLineHeadlineMovesTimeRuleAndBodyDownByALine) {
  auto onePtr = std::make_shared<InfoNewsDetailView>(kScreen);
  auto& one = *onePtr;
  one.initWithTitle("浦发银行：年度净利润增长", "2026-03-16 14:05:09");
  auto twoPtr = std::make_shared<InfoNewsDetailView>(kScreen);
  auto& two = *twoPtr;
  two.initWithTitle("浦发银行：关于召开2025年年度股东大会的通知", "2026-03-16 14:05:09");
  const Header a = drawn(one, "2026-03-16 14:05:09");
  const Header b = drawn(two, "2026-03-16 14:05:09");
  const float line = pf::measureText("浦", one.titleFont()).height;
  // Guards the premise: unless the second headline really wraps to two lines, the differences
  // below prove nothing.
  ASSERT_NEAR(
      pf::measureText(two.titleName(), two.titleFont(), pf::Size{300, 1e6f}, pf::LineBreakMode::WordWrap).height,
      2 * line, 1);
  EXPECT_GT(a.timeY, 65);
  EXPECT_NEAR(b.timeY - a.timeY, line, 1);
  EXPECT_NEAR(b.ruleY - a.ruleY, line, 1);
  EXPECT_NEAR(two.contentPoint().y - one.contentPoint().y, line, 1);
  EXPECT_EQ(one.contentPoint().x, 10);
  // The rule adds 10 under the time and the body adds 20, which leaves 10 between them whatever
  // the headline's height.
  EXPECT_NEAR(one.contentPoint().y - a.ruleY, 10, 0.01);
}

TEST(InfoNewsDetailView, TheBodyIsFlattenedAfterFourBlanksAndShowsBeforeAnyDrawing) {
  auto viewPtr = std::make_shared<InfoNewsDetailView>(kScreen);
  auto& view = *viewPtr;
  view.initWithTitle("标题", "2026-03-16");
  // No drawing pass has run: the body shows all the same.
  view.receiveTableDatasource({InfoDetailBeans{.content = "<p>text</p>"}});
  ASSERT_TRUE(view.textView()->superview());
  EXPECT_EQ(view.textView()->text(), "    text");
  // initWithTitle has already measured the header, so the frame is right without a drawing pass.
  EXPECT_EQ(view.textView()->frame().origin, view.contentPoint());
  EXPECT_EQ(view.textView()->font(), view.smallFont());
  EXPECT_FALSE(view.textView()->isEditable());
}

TEST(InfoNewsDetailView, TheBodyKeepsItsParagraphsAndTheirIndentsAndLeavesLineBreakingToTheTextView) {
  // Starts with two full-width blanks, so bodyText must return it unchanged, with no four blanks
  // added.
  const std::string longParagraph =
      "　　记者了解到，今年以来公司积极服务实体经济，重点领域投入同比增长，客户规模和业务结构进一步优化。";
  struct Case {
    std::string html, body;
  };
  // The cases cover tags in capitals, the three ways to write a break, an empty paragraph that
  // leaves no empty line, and input without markup. The two "&nbsp;" become plain blanks and count
  // as the paragraph's own indent, so that line gets no four more.
  const std::vector<Case> cases = {
      {"<p>text</p>", "    text"},
      {"plain", "    plain"},
      {"", ""},
      {"<p>　　一段。</p><p>　　二段。</p>", "　　一段。\n　　二段。"},
      {"<P>a<BR/>b</P>", "    a\n    b"},
      {"<p>x<br />y<br>z</p>", "    x\n    y\n    z"},
      {"<p>正文。<br/>&nbsp;&nbsp;（证券时报 记者 陈立）</p>", "    正文。\n  （证券时报 记者 陈立）"},
      {"<p><strong>投资要点</strong></p><p></p><p>　　事件。</p>", "    投资要点\n　　事件。"},
      {"<p>" + longParagraph + "</p>", longParagraph},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(InfoNewsDetailView::bodyText(c.html), c.body);
  }
  // The long paragraph is one line of text that the view wraps.
  InfoNewsDetailView view(kScreen);
  view.receiveTableDatasource({InfoDetailBeans{.content = "<p>" + longParagraph + "</p>"}});
  const float line = pf::measureText("浦", view.smallFont()).height;
  // More than 2.5 line heights means at least three lines on screen, although the text holds no
  // line break.
  EXPECT_GT(view.textView()->textHeight(), 2.5f * line);
}

// Adds to the fixture a real article id and a way to push the detail screen with a fixed headline
// and time.
class InfoNewsDetailScreenTest : public InfoScreensFixture {
 protected:
  // The guid of the newest news item of a stock, as its list gives it.
  std::string newestNews(const demo::DemoSecurity& stock) {
    // Answered in the process by a second InfoServer over the same market, so faults set on the
    // running server do not touch it. A page size of 1 makes row 0 the one wanted.
    demo::DemoRequest list;
    list.params = {{"funcNo", "1002005"}, {"type", "1"}, {"stock_code", stock.code}, {"page", "1"}, {"pageSize", "1"}};
    auto reply = nlohmann::json::parse(demo::InfoServer(environment->market()).answer(list).body);
    return reply["results"][0]["id"].get<std::string>();
  }
  std::shared_ptr<InfoNewsDetailViewController> open(const std::string& id, int type) {
    auto detail = InfoNewsDetailViewController::initWithId(id, "浦发银行：关于召开年度股东大会的通知",
                                                           "2026-03-16 14:05:09", type);
    // Pushed without animation; the tests use infoDetail() straight after, so the view must be
    // loaded by then.
    navigation->pushViewController(detail, false);
    return detail;
  }
};

TEST_F(InfoNewsDetailScreenTest, TheFontButtonTogglesTheBodyBetweenTwoSizes) {
  auto detail = open("N600000-1", 0);
  // The reply is handed over directly, so the test need not wait for the server.
  detail->infoNoticeDetailSuc(true, std::nullopt, {InfoDetailBeans{.content = "<p>正文</p>"}});
  // Looked up anew at each use, because changeFont sets the bar item again and a kept pointer
  // could be the old one.
  auto right = [&] { return detail->navigationItem()->rightBarButtonItem(); };
  EXPECT_EQ(right()->tag(), 1);
  EXPECT_FALSE(right()->view()->accessibilityIdentifier().empty());
  detail->changeFont();
  EXPECT_EQ(right()->tag(), 2);
  EXPECT_EQ(detail->infoDetail()->textView()->font(), pf::Font::systemFont(16));
  detail->changeFont();
  EXPECT_EQ(right()->tag(), 1);
  EXPECT_EQ(detail->infoDetail()->textView()->font(), pf::Font::systemFont(14));
}

// While the article loads the line under the header says so; a failed or
// unreadable reply says "加载失败" there, never an empty or "--" body; an
// article whose text is empty says "暂无数据" (it is no failure).
// The company-data section the same.
TEST_F(InfoNewsDetailScreenTest, AFailedOrUnreadableArticleSaysSoUnderTheHeader) {
  struct Case {
    const char* name;
    std::optional<demo::DemoFault> fault;
    const char* prompt;  // nullptr: the body shows
  };
  const Case cases[] = {
      {"error", demo::DemoFault::serverError(), "加载失败"},
      {"notjson", demo::DemoFault::notJson(), "加载失败"},
      {"garbage", demo::DemoFault::garbage(), "加载失败"},
      {"errorcode", demo::DemoFault::errorCode(), "加载失败"},
      // The article's text sent empty: an article without text.
      {"blank", demo::DemoFault::blank(), "暂无数据"},
      {"good", std::nullopt, nullptr},
  };
  const std::string article = newestNews(share());
  const std::string section = std::string(1, demo::InfoServer::kF10Letter) + share().code + "-1";
  // A label that is not in a view counts as no prompt, whatever text it still holds.
  auto prompt = [](const InfoArticlePrompt& p) { return p.label()->superview() ? p.label()->text() : ""; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Faults stay on the server until cleared, so without this the "good" case would still meet
    // the one before it.
    infoServer().clearFaults();
    // The same fault also serves the company-data screen opened below, which must end with the
    // same prompt.
    if (c.fault) infoServer().fault(demo::InfoServer::kPath, "1002006", *c.fault);
    const std::string want = c.prompt ? c.prompt : "";
    auto detail = open(article, 0);
    // Read before the main loop runs again, while no reply can have been handled.
    EXPECT_EQ(prompt(detail->infoDetail()->prompt()), "     加载数据中...");
    ASSERT_TRUE(waitFor([&] { return prompt(detail->infoDetail()->prompt()) == want; }))
        << prompt(detail->infoDetail()->prompt());
    // Body and prompt exclude each other: the text view is attached only in the case without a
    // prompt.
    EXPECT_EQ(static_cast<bool>(detail->infoDetail()->textView()->superview()), c.prompt == nullptr);
    EXPECT_EQ(detail->infoDetail()->titleName(), "浦发银行：关于召开年度股东大会的通知");
    snapshot(std::string("detail-") + c.name);
    // Back to the host screen, so that each screen starts from the same stack.
    navigation->popViewController(false);

    auto f10 = InfoF10DetailViewController::initWithId(section, "公司概况", "");
    navigation->pushViewController(f10, false);
    EXPECT_EQ(prompt(f10->infoDetail()->prompt()), "     加载数据中...");
    ASSERT_TRUE(waitFor([&] { return prompt(f10->infoDetail()->prompt()) == want; }))
        << prompt(f10->infoDetail()->prompt());
    EXPECT_EQ(static_cast<bool>(f10->infoDetail()->textView()->superview()), c.prompt == nullptr);
    navigation->popViewController(false);
  }
  // A reply without a row: no article, said as such.
  auto empty = open(article, 2);
  // An empty list with success set is told apart from a failure: "暂无数据", not "加载失败".
  empty->infoNoticeDetailSuc(true, std::nullopt, {});
  EXPECT_EQ(prompt(empty->infoDetail()->prompt()), "暂无数据");
  EXPECT_FALSE(empty->infoDetail()->textView()->superview());
  // An item of a type without a title gets none.
  EXPECT_EQ(InfoNewsDetailViewController::titleForType(1), "");
}

}  // namespace info_news_detail_view_controller_test
