#include "platform/ui/NavigationBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DisplayCycle.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace pf {
namespace navigation_bar_test {

using Items = std::vector<std::shared_ptr<BarButtonItem>>;

std::shared_ptr<BarButtonItem> box(float width, float height) {
  return BarButtonItem::withCustomView(std::make_shared<View>(Rect{0, 0, width, height}));
}

std::shared_ptr<BarButtonItem> space(float width) { return BarButtonItem::fixedSpace(width); }

// A 320-point bar under the status bar, in a window so layout passes run.
class Bars : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<Window>();
    bar = std::make_shared<NavigationBar>();
    window->addSubview(bar);
  }
  // Frames of the items' views, left items then right ones, spaces left out.
  std::vector<Rect> frames(const std::shared_ptr<NavigationItem>& item) {
    std::vector<Rect> out;
    for (auto* list : {&item->leftBarButtonItems(), &item->rightBarButtonItems()}) {
      for (auto& bi : *list) {
        auto v = bi->view();
        if (!v) continue;
        EXPECT_EQ(v->superview(), bar);
        out.push_back(v->frame());
      }
    }
    return out;
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<NavigationBar> bar;
};

TEST_F(Bars, ItemsLineUpFromTheEdgesAndFixedSpacesMoveThem) {
  auto wide = box(40, 30);
  wide->setWidth(60);  // the item's width wins over its view's
  struct Case {
    const char* name;
    Items left, right;
    std::vector<Rect> frames;
  };
  for (Case c : {
           Case{"left items from the margin, 8 apart",
                {box(40, 30), box(30, 20)},
                {},
                {{16, 7, 40, 30}, {64, 12, 30, 20}}},
           Case{"right items from the margin, the first outermost",
                {},
                {box(50, 30), box(30, 30)},
                {{254, 7, 50, 30}, {216, 7, 30, 30}}},
           Case{"-11 pulls the left item towards the edge", {space(-11), box(40, 30)}, {}, {{5, 7, 40, 30}}},
           Case{"-5 pulls the right item towards the edge", {}, {space(-5), box(50, 30)}, {{259, 7, 50, 30}}},
           Case{"a space between left items adds its width",
                {box(40, 30), space(10), box(30, 30)},
                {},
                {{16, 7, 40, 30}, {74, 7, 30, 30}}},
           Case{"a negative space between right items narrows their gap",
                {},
                {box(50, 30), space(-5), box(30, 30)},
                {{254, 7, 50, 30}, {221, 7, 30, 30}}},
           Case{"a flexible space takes no room",
                {box(40, 30), BarButtonItem::flexibleSpace(), box(30, 30)},
                {},
                {{16, 7, 40, 30}, {64, 7, 30, 30}}},
           Case{"an item's own width", {wide}, {}, {{16, 7, 60, 30}}},
       }) {
    auto item = std::make_shared<NavigationItem>("行情");
    item->setLeftBarButtonItems(c.left);
    item->setRightBarButtonItems(c.right);
    bar->setItems({item});
    runViewUpdates();
    EXPECT_EQ(frames(item), c.frames) << c.name;
    EXPECT_EQ(bar->backButton(), nullptr) << c.name;
  }

  // Items of an item that left the bar leave with it.
  auto gone = bar->topItem();
  auto next = std::make_shared<NavigationItem>("自选");
  bar->setItems({next});
  runViewUpdates();
  for (auto& bi : gone->leftBarButtonItems()) {
    if (auto v = bi->view()) {
      EXPECT_EQ(v->superview(), nullptr);
    }
  }
}

TEST_F(Bars, TheTitleViewIsCentredAndATitleKeepsClearOfTheItems) {
  auto item = std::make_shared<NavigationItem>("行情");
  auto titleView = std::make_shared<View>(Rect{0, 0, 100, 30});
  item->setTitleView(titleView);
  bar->setItems({item});
  runViewUpdates();
  EXPECT_EQ(titleView->superview(), bar);
  EXPECT_EQ(titleView->frame(), (Rect{110, 7, 100, 30}));  // centred on the bar
  EXPECT_EQ(bar->titleLabel(), nullptr);
  // An item reaching past where it would start moves it aside (the left
  // item ends at 136, the view starts 4 points after it).
  item->setLeftBarButtonItem(box(120, 30));
  runViewUpdates();
  EXPECT_EQ(titleView->frame(), (Rect{140, 7, 100, 30}));

  // Without a title view the title is centred in its measured width...
  item->setTitleView(nullptr);
  item->setLeftBarButtonItems({});
  runViewUpdates();
  EXPECT_EQ(titleView->superview(), nullptr);
  auto label = bar->titleLabel();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "行情");
  const float w = measureText("行情", bar->titleFont()).width;
  EXPECT_EQ(label->frame(), (Rect{160 - w / 2, 0, w, 44}));

  // ... and, where an item reaches near the middle, moved aside and cut to
  // the room 4 points clear of the items (from 140 to the right margin).
  item->setTitle("上海证券交易所综合指数");
  item->setLeftBarButtonItem(box(120, 30));
  runViewUpdates();
  ASSERT_GT(measureText(item->title(), bar->titleFont()).width, 160);
  EXPECT_EQ(bar->titleLabel()->frame(), (Rect{140, 0, 160, 44}));
  EXPECT_EQ(bar->titleLabel()->lineBreakMode(), LineBreakMode::TruncateTail);
}

// A title view wider than the room between the items is narrowed to it, so
// it lies over no item (whose touches it would take); with the room back it
// gets the width it asks for again.
TEST_F(Bars, ATitleViewTooWideForTheRoomIsKeptBetweenTheItems) {
  auto item = std::make_shared<NavigationItem>();
  auto title = std::make_shared<Label>();
  title->setText("SH 602088  行情服务器出错(HTTP 500)，请稍后再试");
  title->setFont(Font::systemFont(13));
  const Size wanted = title->sizeThatFits({});
  ASSERT_GT(wanted.width, 200);
  title->setFrame({{0, 0}, wanted});
  item->setTitleView(title);
  item->setLeftBarButtonItem(box(40, 30));
  item->setRightBarButtonItem(box(40, 30));
  bar->setItems({item});
  runViewUpdates();
  // The items reach 56 from either edge; the title stays 4 points clear.
  EXPECT_EQ(title->frame().minX(), 60);
  EXPECT_EQ(title->frame().maxX(), 260);
  for (auto& bi : {item->leftBarButtonItems()[0], item->rightBarButtonItems()[0]}) {
    EXPECT_FALSE(title->frame().intersects(bi->view()->frame()));
  }

  item->setLeftBarButtonItems({});
  item->setRightBarButtonItems({});
  runViewUpdates();
  EXPECT_EQ(title->frame().width(),
            std::min(wanted.width, 320.0f - 2 * (NavigationBar::kMargin + NavigationBar::kTitleGap)));
}

// The back button shows the title below while it fits beside the title,
// else "返回", else the arrow alone; the title keeps clear of it either way.
TEST_F(Bars, ABackTitleThatDoesNotFitGivesWayAndTheTitleNeverCoversIt) {
  struct Case {
    const char* name;
    std::string below, title;
    std::string shown;
    bool titleCut;
  };
  const std::string longTitle = "沪深两市个股资金流向排行榜及主力净流入明细";
  const Case cases[] = {
      {"both fit", "首页", "详情", "‹ 首页", false},
      {"a back title over a third of the bar", "好友10新名字的详细资料页", "详情", "‹ 返回", false},
      {"a back title that would reach the title", "资金流向", "好友10新名字的资料", "‹ 返回", false},
      {"a title wider than the bar", "首页", longTitle, "‹", true},
  };
  auto window2 = std::make_shared<Window>(Rect{0, 0, 320, 4 * 54});
  window2->setBackgroundColor(Color::white());
  float y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bar->setItems({std::make_shared<NavigationItem>(c.below), std::make_shared<NavigationItem>(c.title)});
    runViewUpdates();
    auto back = bar->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTitle(), c.shown);
    EXPECT_EQ(back->frame().x(), 8);
    EXPECT_LE(back->frame().width(), 320.0f / 3);
    // The back title is whole: its label is as wide as its text.
    EXPECT_GE(back->titleLabel()->frame().width(), measureText(c.shown, back->titleLabel()->font()).width);
    auto title = bar->titleLabel();
    ASSERT_TRUE(title);
    EXPECT_GE(title->frame().x(), back->frame().maxX() + 4);
    EXPECT_LE(title->frame().maxX(), 320 - 16 - 4);
    EXPECT_EQ(title->frame().width() < measureText(c.title, bar->titleFont()).width, c.titleCut);
    if (!c.titleCut) {
      EXPECT_FLOAT_EQ(title->frame().midX(), 160);
    }

    // For people to look at: the four bars one under the other.
    // (Each in a strip of its own, as its background reaches up to its superview's top.)
    auto strip = std::make_shared<View>(Rect{0, y, 320, NavigationBar::kHeight});
    auto shown = std::make_shared<NavigationBar>(Rect{0, 0, 320, NavigationBar::kHeight});
    shown->setItems({std::make_shared<NavigationItem>(c.below), std::make_shared<NavigationItem>(c.title)});
    strip->addSubview(shown);
    window2->addSubview(strip);
    y += 54;
  }
  EXPECT_TRUE(window2->writeWindowSnapshot("navigation_bar_long_titles.png"));
}

TEST_F(Bars, TheBackButtonTakesItsTitleFromTheItemBelow) {
  struct Case {
    const char* name;
    std::string belowTitle;
    std::optional<std::string> belowBackTitle;  // the item below has a back item
    bool topHasLeftItem = false;
    bool topHidesBack = false;
    std::optional<std::string> shown;  // the back button's title, if one shows
  };
  for (Case c : {
           Case{"the back item's title", "首页", "行情", false, false, "‹ 行情"},
           Case{"else the item's title", "首页", std::nullopt, false, false, "‹ 首页"},
           Case{"else 返回", "", std::nullopt, false, false, "‹ 返回"},
           Case{"a left item takes its place", "首页", std::nullopt, true, false, std::nullopt},
           Case{"the top item hides it", "首页", std::nullopt, false, true, std::nullopt},
       }) {
    auto below = std::make_shared<NavigationItem>(c.belowTitle);
    if (c.belowBackTitle) below->setBackBarButtonItem(BarButtonItem::withTitle(*c.belowBackTitle));
    auto top = std::make_shared<NavigationItem>("详情");
    if (c.topHasLeftItem) top->setLeftBarButtonItem(box(40, 30));
    top->setHidesBackButton(c.topHidesBack);
    bar->setItems({below, top});
    runViewUpdates();
    auto back = bar->backButton();
    if (!c.shown) {
      EXPECT_EQ(back, nullptr) << c.name;
      continue;
    }
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->currentTitle(), *c.shown) << c.name;
    EXPECT_EQ(back->frame().x(), 8) << c.name;
    EXPECT_EQ(back->frame().height(), 30) << c.name;
  }

  // A single item has nothing to go back to; a tap on the button runs the
  // back action.
  int backs = 0;
  bar->setBackAction([&] { ++backs; });
  bar->setItems({std::make_shared<NavigationItem>("首页")});
  runViewUpdates();
  EXPECT_EQ(bar->backButton(), nullptr);
  bar->pushItem(std::make_shared<NavigationItem>("详情"));
  runViewUpdates();
  ASSERT_TRUE(bar->backButton());
  bar->backButton()->sendActionsForControlEvents(Control::TouchUpInside);
  EXPECT_EQ(backs, 1);
  bar->popItem();
  runViewUpdates();
  EXPECT_EQ(bar->backButton(), nullptr);
}

}  // namespace navigation_bar_test
}  // namespace pf
