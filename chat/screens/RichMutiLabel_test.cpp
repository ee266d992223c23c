/*
 * Tests the rich-text label together with its node list, its link view and the demonstration
 * screen. Most layout checks take the width of "字" at run time instead of fixed numbers, so they
 * follow the font in use. `label` builds a label from nodes and their kinds, `rowTexts` reads back
 * the text of a row, and `wholeRestRows` is a plain second version of the breaking rule that the
 * label's quicker one is compared with. Other tests draw into a recording context, read pixels of
 * a window or inject touches.
 */
#include "chat/screens/RichMutiLabel.h"

#include <gtest/gtest.h>

#include "chat/ChartBean.h"
#include "chat/screens/ChartBeanViews.h"
#include "chat/screens/IMRecFileCtl.h"
#include "chat/screens/IMUrlView.h"
#include "chat/screens/RichMutiLabelController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RecordingContext.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace {

// Must use the character and font size the label measures with, or the expected row lengths drift
// from the real ones.
pf::Size charSize() { return pf::measureText("字", pf::Font::systemFont(12)); }

std::shared_ptr<RichMutiLabel> label(std::initializer_list<std::pair<RichNode, int>> nodes, float width) {
  auto list = std::make_shared<RichTextNodes>();
  for (const auto& [node, kind] : nodes) list->addNode(node, kind);
  return std::make_shared<RichMutiLabel>(list, pf::Point{21, 14}, width);
}

// Nodes that are not text are skipped, so a row with just an image gives an empty list. `at`
// throws on a row that does not exist.
std::vector<std::string> rowTexts(const RichMutiLabel& l, size_t row) {
  std::vector<std::string> out;
  for (const auto& node : l.rows().at(row)) {
    if (const auto* t = std::get_if<std::string>(&node)) out.push_back(*t);
  }
  return out;
}

// The rows of text pieces the breaking rule gives when each row measures
// the whole rest of the text: what the label must still give, however it
// gets there. `used` is the width taken on an open first row (none open
// when negative).
std::vector<std::vector<std::string>> wholeRestRows(const std::string& text, float width, float used) {
  const pf::Size c = charSize();
  std::vector<std::vector<std::string>> rows;
  float remaining = width - used;
  // With `used` at -1 no row is open and `remaining` is one too large, but the loop opens a row
  // and resets it before it is read.
  if (used >= 0) rows.emplace_back();
  std::string rest = text;
  while (!rest.empty()) {
    if (rows.empty() || remaining <= c.width) {
      rows.emplace_back();
      remaining = width;
    }
    const float w = pf::measureText(rest, pf::Font::systemFont(12)).width;
    if (w <= remaining) {
      rows.back().push_back(rest);
      break;
    }
    // At least one character is taken, otherwise a width below that of "字" would give 0 and the
    // loop would never end.
    const size_t k = std::max<size_t>(1, static_cast<size_t>(std::max(0.0f, remaining) / c.width));
    rows.back().push_back(pf::text::substr(rest, 0, k));
    // Forces a new row on the next pass, even if the cut piece was narrower than the row.
    remaining = 0;
    rest = pf::text::substr(rest, k);
  }
  return rows;
}

// `count` characters drawn in a fixed order from `alphabet`.
std::string mixedText(const std::u32string& alphabet, size_t count) {
  std::string text;
  // A fixed seed gives the same text on every run, so a failing row can be reproduced.
  uint32_t seed = 7;
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after few steps, so they are shifted out before the
    // remainder is taken.
    pf::text::appendUtf8(text, alphabet[(seed >> 8) % alphabet.size()]);
  }
  return text;
}

struct LinkTaps : IMUrlViewDelegate {
  std::vector<std::string> links;
  void imUrlViewDelegagteGotoLink(const std::string& url) override { links.push_back(url); }
};

}  // namespace

TEST(RichTextNodes, KeepsEachKindAsItSaysAndRefusesOthers) {
  std::vector<std::string> logs;
  auto previous = pf::setLogSink([&](std::string_view line) { logs.emplace_back(line); });
  RichTextNodes nodes;
  auto image = pf::Image::filled(pf::Color::red(), {60, 30});
  nodes.addNode(std::string("a"), 0);
  nodes.addNode(image, 1);
  nodes.addNode(image, 2);
  nodes.addNode(image, 3);
  nodes.addNode(std::string("not an image"), 1);  // dropped quietly
  nodes.addNode(image, 4);                        // not an animated view
  nodes.addNode(std::monostate{}, 5);             // kept unchanged
  nodes.addNode(std::string("b"), 8);
  nodes.addNode(std::string("c"), -1);
  // Put back before the first ASSERT, which leaves the test on failure; the sink refers to the
  // local `logs` and must not outlive it.
  pf::setLogSink(previous);

  // Nine nodes go in and five stay: "a", the three scaled images and the empty node.
  ASSERT_EQ(nodes.getNodes().size(), 5u);
  // Kinds 1, 2 and 3 turn the 60 by 30 image into squares of these sides, so its proportions are
  // not kept.
  const float sides[] = {23, 46, 100};
  for (int i = 0; i < 3; ++i) {
    const auto& scaled = std::get<pf::ImagePtr>(nodes.getNodes()[1 + i]);
    EXPECT_EQ(scaled->size(), (pf::Size{sides[i], sides[i]}));
  }
  EXPECT_TRUE(std::holds_alternative<std::monostate>(nodes.getNodes()[4]));
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "ERROR：错误的文本节点类型！"), 2);
}

TEST(RichMutiLabel, RowsFollowTheWidthOfOneChineseCharacter) {
  const pf::Size c = charSize();

  auto empty = label({}, 219);
  EXPECT_EQ(empty->frame(), (pf::Rect{21, 14, 219, 0}));
  EXPECT_TRUE(empty->rows().empty());

  auto shortText = label({{std::string("你好"), 0}}, 219);
  EXPECT_EQ(shortText->frame().size.height, c.height);
  EXPECT_EQ(rowTexts(*shortText, 0), std::vector<std::string>{"你好"});

  // Latin text breaks every k characters, k the width over that of "字",
  // well before the edge.
  const std::string latin(200, 'a');
  auto longText = label({{latin, 0}}, 219);
  // If "字" were 12 points wide, k would be 219 / 12 cut down to 18.
  const size_t k = static_cast<size_t>(219 / c.width);
  ASSERT_GE(longText->rows().size(), 2u);
  // The last row is left out because the rest goes there whole once its measured width fits, which
  // for narrow letters can be more than k characters. `size()` counts bytes, which equals
  // characters for this text.
  for (size_t r = 0; r + 1 < longText->rows().size(); ++r) EXPECT_EQ(rowTexts(*longText, r)[0].size(), k);
  EXPECT_EQ(longText->totalHeight(), c.height * static_cast<float>(longText->rows().size()));

  // Chinese text breaks between characters, never inside one.
  auto chinese = label({{std::string(50, 'x') + "中文中文中文中文中文中文中文中文中文中文", 0}}, 100);
  // These Chinese characters take three bytes each in UTF-8, so a cut made at a byte count could
  // leave a piece that is not valid.
  for (size_t r = 0; r < chinese->rows().size(); ++r) {
    for (const auto& piece : rowTexts(*chinese, r)) EXPECT_TRUE(pf::text::isValidUtf8(piece)) << piece;
  }
}

TEST(RichMutiLabel, LongTextsBreakWhereMeasuringTheWholeRestWould) {
  std::string zeroWidth;
  // Adds many characters but no visible width, so the label must measure far beyond one row's
  // worth of characters before it finds a start wider than the row.
  for (int i = 0; i < 1500; ++i) zeroWidth += "\u200B";
  const struct {
    const char* what;
    std::string text;
    float width;
  } cases[] = {
      {"Chinese", mixedText(U"今天上证指数高开高走成交量明显放大券商板块领涨两市，。", 3000), 219},
      {"Latin words", mixedText(U"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ,.", 3000), 219},
      {"narrow letters", mixedText(U"il.,|'!", 2000), 325},
      {"mixed with emoji and accents", mixedText(U"中文abc😀e\u0301 ", 2000), 219},
      {"invisible runs between letters", zeroWidth + std::string(40, 'W') + zeroWidth + "字字字" + zeroWidth, 219},
      {"bytes that are no UTF-8", std::string("ab\xff\xfe字\x80") + mixedText(U"字a", 300) + "\xc3", 219},
      {"narrow label", mixedText(U"字a", 200), 5},
  };
  auto face = pf::Image::filled(pf::Color::red(), {30, 30});
  for (const auto& c : cases) {
    for (bool afterFace : {false, true}) {
      auto l = afterFace ? label({{face, 1}, {c.text, 0}}, c.width) : label({{c.text, 0}}, c.width);
      // Kind 1 makes the face 23 wide, so at width 219 the text starts with 196 points left on an
      // open row. At width 5 the remainder is -18, and both versions leave the face alone on its
      // row and open another for the text.
      const auto expected = wholeRestRows(c.text, c.width, afterFace ? 23 : -1);
      // Stops here on a different row count, since the loop below reads both lists by the same
      // index.
      ASSERT_EQ(l->rows().size(), expected.size()) << c.what << (afterFace ? " after a face" : "");
      for (size_t r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(rowTexts(*l, r), expected[r]) << c.what << (afterFace ? " after a face" : "") << ", row " << r;
      }
    }
  }
}

TEST(RichMutiLabel, ALongMessageWrapsAndDrawsToItsEnd) {
  // About 6,000 characters with an emoticon and a link inside, received
  // in a conversation and shown scrolled to its end.
  std::string text = mixedText(U"今天上证指数高开高走，成交量明显放大，券商板块领涨两市。", 3000);
  text += "[face:3]" + mixedText(U"行情数据来源于交易所abc。", 300) + " http://www.example.com/report ";
  text += mixedText(U"明天继续关注量能变化，注意风险。", 2700) + "（完）";
  ChartBean bean;
  bean.speakerName = "好友1";
  auto bubble = ChartBeanViews::bubbleView(bean, text, false, "2", false);
  auto labelView = std::dynamic_pointer_cast<RichMutiLabel>(bubble->subviews().at(1));
  ASSERT_NE(labelView, nullptr);
  const pf::Size c = charSize();
  const size_t k = static_cast<size_t>(219 / c.width);

  // Full rows of k characters; the emoticon and the link where they stand;
  // the height the sum of the rows'.
  size_t faces = 0, links = 0;
  float sum = 0;
  for (size_t r = 0; r < labelView->rows().size(); ++r) {
    for (const auto& node : labelView->rows()[r]) {
      faces += std::holds_alternative<pf::ImagePtr>(node);
      links += std::holds_alternative<std::shared_ptr<IMUrlView>>(node);
    }
    // Added in the same order as the label adds them, so the float sums can be compared exactly.
    sum += labelView->rowsHeight()[r];
  }
  EXPECT_EQ(faces, 1u);
  EXPECT_EQ(links, 1u);
  // The three mixed parts alone have 3000 + 300 + 2700 characters, and the text before the
  // emoticon and the link ends its rows early.
  EXPECT_GT(labelView->rows().size(), 6000 / k);
  // Row 0 takes the first k characters, so row 1 must start at character k, not at byte k.
  EXPECT_EQ(rowTexts(*labelView, 1), std::vector<std::string>{pf::text::substr(text, k, k)});
  EXPECT_EQ(labelView->frame().size.height, sum);
  EXPECT_EQ(bubble->frame().size.height, sum + 50);
  // Nothing lost or doubled: the pieces in order are the message without
  // its emoticon and link tokens.
  std::string joined;
  for (size_t r = 0; r < labelView->rows().size(); ++r) {
    for (const auto& piece : rowTexts(*labelView, r)) joined += piece;
  }
  std::string plain = text;
  // The spaces around the link are not part of the token, so they must turn up in the pieces.
  for (const std::string token : {"[face:3]", "http://www.example.com/report"})
    plain.erase(plain.find(token), token.size());
  EXPECT_EQ(joined, plain);

  // Each piece drawn once, at its row's top; the last row at the bottom.
  pf::RecordingContext drawn;
  labelView->drawRect(drawn, labelView->bounds());
  size_t pieces = 0;
  for (size_t r = 0; r < labelView->rows().size(); ++r) pieces += rowTexts(*labelView, r).size();
  EXPECT_EQ(drawn.texts().size(), pieces);
  const float lastTop = sum - labelView->rowsHeight().back();
  // The closing brackets occur nowhere else in the message, so the piece that ends it cannot be
  // confused with an earlier row.
  const auto* last = drawn.findText(rowTexts(*labelView, labelView->rows().size() - 1).back());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->textRect.origin.y, lastTop);

  // On screen: the end of the message, its last row inked.
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  auto list = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 480});
  list->setBackgroundColor(pf::Color::white());
  list->addSubview(bubble);
  const float height = bubble->frame().origin.y + bubble->frame().size.height + 10;
  list->setContentSize({320, height});
  // Scrolls until the bottom of the content meets the bottom of the 480-point window, which leaves
  // the last row 10 points or more above the edge.
  list->setContentOffset({0, height - 480});
  window->addSubview(list);
  window->makeKeyAndVisible();
  auto shot = window->snapshotWindow();
  ASSERT_NE(shot, nullptr);
  pf::files::makeDirs("chat_snapshots");
  EXPECT_TRUE(window->writeWindowSnapshot("chat_snapshots/long_message_end.png"));
  // The pixels are read from a picture of the window, so the row must first be brought from the
  // label's coordinates into the window's.
  const pf::Rect lastRow = labelView->convertRect({0, lastTop, 219, c.height}, window.get());
  const float scale = shot->scale();
  int inked = 0;
  for (float y = lastRow.minY(); y < lastRow.maxY(); y += 1) {
    for (float x = lastRow.minX(); x < lastRow.maxX(); x += 1) {
      // One sample is taken per point, and `scale` turns points into pixels of the picture.
      const pf::Color p = shot->pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
      inked += p.r + p.g + p.b < 1.0f;
    }
  }
  EXPECT_GT(inked, 20) << "the last row shows its characters";
}

TEST(RichMutiLabel, ImagesLinksAndPanelsTakeTheirRows) {
  const pf::Size c = charSize();
  auto face = pf::Image::filled(pf::Color::red(), {30, 30});

  // An emoticon that no longer fits (less than 23 points left) starts a
  // new row, 23 high.
  auto wrapped = label({{std::string("字字字字字字字字字字字字字字字字"), 0}, {face, 1}}, 16 * c.width + 20);
  ASSERT_EQ(wrapped->rows().size(), 2u);
  EXPECT_TRUE(std::holds_alternative<pf::ImagePtr>(wrapped->rows()[1][0]));
  EXPECT_EQ(wrapped->rowsHeight()[1], std::max(23.0f, c.height));

  // A link stands alone: text before stays above, text after goes below.
  auto link = std::make_shared<IMUrlView>(pf::Rect{0, 0, 210, 0}, "http://www.example.com/a");
  // The text has used part of row 0, so the link opens row 1; it then sets the remaining width to
  // 0, which sends the last text to row 2.
  auto linked = label({{std::string("看"), 0}, {link, 5}, {std::string("这里"), 0}}, 219);
  ASSERT_EQ(linked->rows().size(), 3u);
  EXPECT_EQ(linked->rows()[1].size(), 1u);
  EXPECT_EQ(linked->rowsHeight()[1], std::max(c.height, link->bounds().size.height));
  EXPECT_EQ(link->superview().get(), linked.get());
  // The only row above holds plain text, so the link starts one character height down.
  EXPECT_EQ(link->frame().origin, (pf::Point{0, c.height}));

  // A 100-point panel sets its row's height; the text beside it sits at
  // the row's top.
  auto panel = std::make_shared<IMRecFileCtl>("[ekfile:1]");
  // At 400 wide the text and the panel share a row, which lets the panel's height decide it.
  auto withPanel = label({{std::string("文件"), 0}, {panel, 7}}, 400);
  ASSERT_EQ(withPanel->rows().size(), 1u);
  EXPECT_EQ(withPanel->rowsHeight()[0], 100);
  pf::RecordingContext ctx;
  withPanel->drawRect(ctx, withPanel->bounds());
  ASSERT_NE(ctx.findText("文件"), nullptr);
  EXPECT_EQ(ctx.findText("文件")->textRect.origin.y, 0);
}

TEST(RichMutiLabel, TooNarrowLabelsStillEnd) {
  for (float width : {5.0f, 0.0f}) {
    auto narrow = label({{std::string("ab字"), 0}}, width);
    EXPECT_EQ(narrow->rows().size(), 3u) << width;  // one character a row
  }
  auto thin = std::make_shared<IMUrlView>(pf::Rect{0, 0, 1, 0}, "http://a.b");
  EXPECT_EQ(thin->charsPerLine(), 1u);
  // The address has ten characters, and one fits on each line.
  EXPECT_EQ(thin->lines(), 10u);
}

TEST(IMUrlView, LinesByTheWidthOfHAndTapsInsideOnly) {
  const pf::Size h = pf::measureText("h", pf::Font::systemFont(12));
  auto shortLink = std::make_shared<IMUrlView>(pf::Rect{0, 0, 210, 0}, "http://a.cn");
  auto longLink = std::make_shared<IMUrlView>(pf::Rect{0, 0, 210, 0}, "http://www.example.com/" + std::string(80, 'p'));
  EXPECT_EQ(shortLink->lines(), 1u);
  EXPECT_GT(longLink->lines(), 1u);
  EXPECT_EQ(longLink->frame().size.height, h.height * static_cast<float>(longLink->lines()) + 3);
  pf::RecordingContext ctx;
  longLink->drawRect(ctx, longLink->bounds());
  EXPECT_EQ(ctx.texts().size(), longLink->lines());

  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  window->addSubview(shortLink);
  // The view works out its own height when it is made, so moving it must pass that height on.
  shortLink->setFrame({0, 100, 210, shortLink->bounds().size.height});
  auto taps = std::make_shared<LinkTaps>();
  shortLink->setDelegate(taps);
  pf::TouchInjector(window).tap({0, 105});  // on the left edge
  EXPECT_TRUE(taps->links.empty());
  pf::TouchInjector(window).tap({20, 105});
  EXPECT_EQ(taps->links, std::vector<std::string>{"http://a.cn"});
}

TEST(RichMutiLabelController, OneFingerMovingOnTheDetailPushesAnotherDemonstration) {
  auto demo = std::make_shared<RichMutiLabelController>();
  auto nav = std::make_shared<pf::NavigationController>(demo);
  auto window = std::make_shared<pf::Window>();
  pf::ViewController::setRootViewController(window, nav);
  window->makeKeyAndVisible();
  auto detail = label({{std::string("拖动这里"), 0}}, 200);
  // Covers x from 20 to 220 and y from 200 to 260; the touch points below are chosen against these
  // edges.
  detail->setFrame({20, 200, 200, 60});
  demo->view()->addSubview(detail);
  demo->setDetView(detail);
  pf::TouchInjector fingers(window);

  // Elsewhere on the screen, or two fingers on the detail: nothing.
  fingers.down(1, {20, 400});
  fingers.move(1, {60, 400});
  fingers.up(1, {60, 400});
  // Both fingers lie on the detail, so the count is 2 and the screen does not react.
  fingers.send(pf::TouchPhase::Began, {{1, {40, 220}}, {2, {120, 220}}});
  fingers.send(pf::TouchPhase::Moved, {{1, {50, 230}}, {2, {130, 230}}});
  fingers.send(pf::TouchPhase::Ended, {{1, {50, 230}}, {2, {130, 230}}});
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  fingers.down(1, {40, 220});
  // Every move event that qualifies pushes a screen, so exactly one move is sent to end with two
  // screens.
  fingers.move(1, {80, 230});
  fingers.up(1, {80, 230});
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_NE(std::dynamic_pointer_cast<RichMutiLabelController>(nav->viewControllers().back()), nullptr);
  EXPECT_NE(nav->viewControllers().back(), demo);
}
