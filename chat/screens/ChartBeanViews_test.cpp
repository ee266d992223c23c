/*
 * Checks the markup parser, the bubbles' geometry, the choice of avatar and the answer to taps.
 * The parsing tests flatten the node list into strings, so one comparison covers kind, content and
 * order. The bubble tests install the builders first and then let beans build their own cellView,
 * as the builders are reached only through ChartBean. Avatar lookup reads the shared IMController,
 * which is why that fixture kills it before and after each test.
 */
#include "chat/screens/ChartBeanViews.h"

#include <gtest/gtest.h>

#include "chat/GroupUser.h"
#include "chat/IMDataManager.h"
#include "chat/screens/IMRecFileCtl.h"
#include "chat/screens/IMRecImgCtl.h"
#include "chat/screens/IMUrlView.h"
#include "chat/screens/ImgDetailViewController.h"
#include "chat/screens/RichMutiLabel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "quotes/data/IMController.h"

namespace {

// Each node as a short text: "t:<text>", "face:<w>x<h>", "url:<address>",
// "img:<tag>", "file:<tag>".
std::vector<std::string> describe(const RichTextNodes& nodes) {
  std::vector<std::string> out;
  for (const auto& node : nodes.getNodes()) {
    if (const auto* t = std::get_if<std::string>(&node)) {
      out.push_back("t:" + *t);
    } else if (const auto* i = std::get_if<pf::ImagePtr>(&node)) {
      out.push_back(pf::format("face:%gx%g", (*i)->size().width, (*i)->size().height));
    } else if (const auto* u = std::get_if<std::shared_ptr<IMUrlView>>(&node)) {
      out.push_back("url:" + (*u)->url());
    } else if (const auto* m = std::get_if<std::shared_ptr<IMRecImgCtl>>(&node)) {
      out.push_back("img:" + (*m)->imgTag());
    } else if (const auto* f = std::get_if<std::shared_ptr<IMRecFileCtl>>(&node)) {
      out.push_back("file:" + (*f)->fileTag());
    } else {
      // An unlisted kind of node still takes a place in the result, so it fails the comparison
      // instead of vanishing from it.
      out.push_back("?");
    }
  }
  return out;
}

std::vector<std::string> parse(const std::string& text) {
  RichTextNodes nodes;
  ChartBeanViews::convertStr(text, nodes, std::make_shared<ChartBeanNodeDelegate>());
  return describe(nodes);
}

class ChatMarkupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // setLogSink hands back the sink it replaces, and TearDown restores it. The lambda captures
    // the fixture, so it must not stay installed after the fixture is gone.
    previous = pf::setLogSink([this](std::string_view line) { logs.emplace_back(line); });
  }
  void TearDown() override { pf::setLogSink(previous); }
  std::vector<std::string> logs;
  pf::LogSink previous;
};

using Nodes = std::vector<std::string>;

}  // namespace

TEST_F(ChatMarkupTest, ParsesTheMarkupIntoNodesInTextOrder) {
  const struct {
    std::string text;
    Nodes nodes;
  } cases[] = {
      {"你好，今天收盘了吗", {"t:你好，今天收盘了吗"}},
      {"x[face:3]y", {"t:x", "face:23x23", "t:y"}},
      {"[face:1][face:2]", {"face:23x23", "face:23x23"}},
      {"a]b[face:1]", {"t:a]b", "face:23x23"}},
      {"看[ekimg]p.jpg[/ekimg]图", {"t:看", "img:[ekimg]p.jpg[/ekimg]", "t:图"}},
      {"[EKIMG]P.jpg[/EkImg] [face:7]", {"img:[EKIMG]P.jpg[/EkImg]", "t: ", "face:23x23"}},
      {"文件[ekfile:12]收到[face:1]", {"file:[ekfile:12]"}},
      {"a]b[ekfile:12", {"file:"}},
      {"去 http://www.example.com/a?b=1 看", {"t:去 ", "url:http://www.example.com/a?b=1", "t: 看"}},
      {"http://localhost/a", {"t:http://localhost/a"}},
      {"[face:x][face:../../etc/passwd]", {}},  // only numbers name emoticons
      {"[face:999]ok", {"t:ok"}},               // no such image
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.nodes) << c.text;
}

TEST_F(ChatMarkupTest, AnUncuttableTokenIsReportedAndGivesNoNodes) {
  // The only "]" stands at 1, before the tag at 3, so the emoticon branch is entered but no token
  // can be cut. The whole piece is dropped, "a]b" included; without any "]" it would have come out
  // as plain text.
  EXPECT_EQ(parse("a]b[face:2"), Nodes{});
  EXPECT_NE(std::find(logs.begin(), logs.end(), "表达式干扰,文本解析失败![a]b[face:2]"), logs.end());
}

TEST_F(ChatMarkupTest, AHundredThousandTokensParseWithoutRecursion) {
  std::string text;
  // Even steps add an emoticon and odd steps a character, so no two text runs touch and each step
  // yields exactly one node: the first an image, the last, step 99999, text.
  for (int i = 0; i < 100000; ++i) text += (i % 2 ? "字" : "[face:1]");
  RichTextNodes nodes;
  // A null delegate will do here, since only file, image and link nodes are given one.
  ChartBeanViews::convertStr(text, nodes, nullptr);
  ASSERT_EQ(nodes.getNodes().size(), 100000u);
  EXPECT_TRUE(std::holds_alternative<pf::ImagePtr>(nodes.getNodes().front()));
  EXPECT_EQ(std::get<std::string>(nodes.getNodes().back()), "字");
}

TEST(ChartBean, CurrentTimeIsLocalAndFormatted) {
  // Fixing the clock first makes the formatted time one known string.
  pf::installManualClock(1765500000);  // 00:40:00 UTC, 08:40 in China
  EXPECT_EQ(ChartBean::getCurrentTime(), "2025-12-12 08:40:00");
}

class ChatBubbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IMController::kill();
    ChartBeanViews::install();
    pf::files::makeDirs(kFolder);
  }
  void TearDown() override { IMController::kill(); }

  static std::shared_ptr<ChartBean> bean(std::string text, bool isSelf, std::string speaker = "好友1") {
    auto b = std::make_shared<ChartBean>();
    b->spk_content = std::move(text);
    b->isSelf = isSelf;
    b->speakerName = std::move(speaker);
    return b;
  }

  static constexpr const char* kFolder = "chat_snapshots";
};

TEST_F(ChatBubbleTest, OwnAndOtherBubblesTakeTheirPlacesAndSizes) {
  auto own = bean("今天大盘涨了[face:1]", true);
  own->createBubbleViewUserId("1", false);
  auto other = bean("是啊 http://www.example.com/news 看这个", false);
  other->createBubbleViewUserId("2", false);

  for (const auto& b : {own, other}) {
    ASSERT_NE(b->cellView, nullptr);
    // The order of subviews is part of what is checked: image at 0 and label at 1, then, on the
    // phone and for others only, name at 2 and avatar at 3.
    auto label = std::dynamic_pointer_cast<RichMutiLabel>(b->cellView->subviews().at(1));
    ASSERT_NE(label, nullptr);
    // The label's height depends on how its text is laid out, so the expected sizes are built from
    // the measured value instead of fixed numbers.
    const float h = label->frame().size.height;
    EXPECT_EQ(b->cellView->frame().size, (pf::Size{250, h + 50}));
    EXPECT_EQ(b->cellView->subviews().at(0)->frame(), (pf::Rect{0, 0, 250, h + 40}));
    EXPECT_EQ(label->frame().origin, (pf::Point{21, 14}));
  }
  EXPECT_EQ(own->cellView->frame().origin.x, 70);
  EXPECT_EQ(own->cellView->subviews().size(), 2u);
  EXPECT_EQ(other->cellView->frame().origin.x, 50);
  ASSERT_EQ(other->cellView->subviews().size(), 4u);
  auto name = std::dynamic_pointer_cast<pf::Label>(other->cellView->subviews()[2]);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "好友1");
  // The name hangs outside the container: with the container at x 50, -45 puts it 5 points from
  // the left edge of the row.
  EXPECT_EQ(name->frame().origin.x, -45);
  EXPECT_EQ(other->cellView->subviews()[3]->frame().size, (pf::Size{25, 25}));

  auto pad = bean("平板上的消息[face:2]", true);
  pad->createBubbleView_ipad();
  EXPECT_EQ(pad->cellView->frame().origin.x, 89);
  EXPECT_EQ(pad->cellView->frame().size.width, 350);
  auto padOther = bean("对方的消息", false);
  padOther->createBubbleView_ipad();
  EXPECT_EQ(padOther->cellView->frame().origin.x, 21);
  EXPECT_EQ(padOther->cellView->subviews().size(), 2u);  // no name, no avatar

  // Snapshots for people: each bubble on a white 320 (phone) or 460
  // (tablet) wide strip.
  auto strip = std::make_shared<pf::View>(pf::Rect{0, 0, 460, 0});
  strip->setBackgroundColor(pf::Color::white(0.93f, 1));
  float y = 0;
  for (const auto& b : {own, other, pad, padOther}) {
    // The container sits at y 15 in its row, so 20 extra points leave 5 free below it. Adding
    // cellView to the row comes after the frame checks above.
    auto row = std::make_shared<pf::View>(pf::Rect{0, y, 460, b->cellView->frame().size.height + 20});
    row->addSubview(b->cellView);
    strip->addSubview(row);
    y += row->frame().size.height;
  }
  // The strip starts with no height, as the total is known only once the rows are stacked; it must
  // be set before the snapshot is written.
  strip->setFrame({0, 0, 460, y});
  EXPECT_TRUE(strip->writeSnapshot(std::string(kFolder) + "/bubbles.png"));
}

TEST_F(ChatBubbleTest, AvatarsComeFromPlainNamesOrFallBack) {
  auto store = IMController::shareInstance()->dataMgr();
  auto data = store->getIMCurrentData();
  auto addMember = [&](std::string id, std::string face) {
    auto m = std::make_shared<GroupUser>();
    m->userId = std::move(id);
    m->userFace = std::move(face);
    // The list may not exist yet, so the first member added creates it.
    if (!data->groupUserList) data->groupUserList = std::make_shared<std::vector<std::shared_ptr<GroupUser>>>();
    data->groupUserList->push_back(m);
  };
  addMember("7", "../../etc/secret");
  addMember("8", "nosuchface");
  const auto fallback = pf::Image::named("defaultFace.png");
  ASSERT_NE(fallback, nullptr);
  // Three ways to the fallback: "6" has no member record, the face of "7" holds slashes and so is
  // no plain name, and "8" has a plain name without an image. Pixels are compared, so it does not
  // matter whether both calls return the same image object.
  for (const char* id : {"6", "7", "8"}) EXPECT_EQ(ChartBeanViews::avatarOf(id)->pixels(), fallback->pixels()) << id;

  // The bundle's sample avatars are BMP files, decoded by the platform.
  addMember("9", "face2");
  auto face = ChartBeanViews::avatarOf("9");
  ASSERT_NE(face, nullptr);
  EXPECT_NE(face->pixels(), fallback->pixels());
  EXPECT_EQ(face->pixelAt(0, 0), pf::Color::rgb255(0xE2, 0xEE, 0xFA)) << "face2.bmp's ground";
}

TEST_F(ChatBubbleTest, TappedNodesOpenTheViewerOnTheScreensNavigation) {
  auto b = bean("看 http://www.example.com/x.html", false);
  b->createBubbleViewUserId("2", false);
  auto screen = std::make_shared<pf::ViewController>();
  auto nav = std::make_shared<pf::NavigationController>(screen);
  auto window = std::make_shared<pf::Window>();
  pf::ViewController::setRootViewController(window, nav);
  window->makeKeyAndVisible();
  // The bubble has to hang in the screen's view before the tap: the climb goes from the bubble up
  // to the screen, whose navigation controller is nav. The delegate holds the bubble weakly, and b
  // keeps it alive.
  screen->view()->addSubview(b->cellView);

  auto bubble = std::dynamic_pointer_cast<ChatBubbleView>(b->cellView);
  ASSERT_NE(bubble, nullptr);
  // The delegate is called directly, in place of a touch on the link node.
  bubble->nodeDelegate()->imUrlViewDelegagteGotoLink("http://www.example.com/x.html");
  auto detail = bubble->nodeDelegate()->prepared();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->isUrl());
  EXPECT_EQ(nav->viewControllers().back(), detail);

  // Each call replaces the prepared viewer, so the flags read next belong to the latest one; a
  // received file is neither a web address nor an image.
  bubble->nodeDelegate()->imRecFileDelegateNeedShow("/tmp/a.txt", "a.txt");
  EXPECT_FALSE(bubble->nodeDelegate()->prepared()->isUrl());
  EXPECT_FALSE(bubble->nodeDelegate()->prepared()->isImg());
  bubble->nodeDelegate()->imRecImgDelegateNeedShow("/tmp/a.png");
  EXPECT_TRUE(bubble->nodeDelegate()->prepared()->isImg());
}
