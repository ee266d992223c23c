/*
 * Drives a SampleQuoteList, a subclass of the grouped quote table, inside a 320 by 480 window
 * under a manually advanced clock. Each test starts from a fresh view with three titled sections,
 * feeds it rows through refreshTableView or a failure through refreshError, then reads back row
 * counts, header views and paging state. Taps and drags go in through the platform's test helpers,
 * and small delegate recorders note what the view asks of its screen. Header parts are found by
 * their position among the subviews, so the order in which the view adds them matters to these
 * tests.
 */
#include "quotes/screens/PriceTableBaseView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/testing/ViewTaps.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceListTestSupport.h"
#include "widgets/UIScrollViewPullLoad.h"

namespace price_table_base_view_test {

using price_test::SampleQuoteList;
using Rows = std::vector<std::shared_ptr<HQNormalBean>>;

// Type and price are the same for every bean, so the code is what tells rows apart; the name is
// derived from it.
std::shared_ptr<HQNormalBean> bean(const std::string& code, float changePer = 0) {
  auto b = std::make_shared<_HQ_stock_info>();
  b->setStkCode(code);
  b->setStkName("股" + code);
  b->setType("9");
  b->setCurPri(10);
  b->setChangePer(changePer);
  return b;
}

// The index goes into the code, so rows(3, "A") gives A0, A1 and A2, and a test can tell both
// which reply a row came from and where it stood in it.
Rows rows(int n, const std::string& prefix) {
  Rows out;
  for (int i = 0; i < n; ++i) out.push_back(bean(prefix + std::to_string(i)));
  return out;
}

// Compares pixels, so two separately obtained images with the same content match. The width is
// compared as well because images of different shape can hold the same run of pixels. A missing
// image on either side counts as a mismatch, so two absent images do not pass as equal.
bool sameImage(const pf::ImagePtr& a, const pf::ImagePtr& b) {
  return a && b && a->pixelWidth() == b->pixelWidth() && a->pixels() == b->pixels();
}

// Writes both kinds of request into one list, so a test can check their order as well as their
// arguments.
struct Pager : PullUpDownDelegate {
  std::vector<std::string> asked;
  void pullDownRefreshIsDESCOrder(bool desc) override {
    asked.push_back(std::string("down ") + (desc ? "desc" : "asc"));
  }
  void pullUpGetData(int32_t rowsAsked, bool desc) override {
    asked.push_back("up " + std::to_string(rowsAsked) + (desc ? " desc" : " asc"));
  }
};

struct MoreTaps : PriceTableBaseViewDelegate {
  std::vector<int32_t> sections;
  void toMore(int32_t section) override { sections.push_back(section); }
};

class PriceTableBaseViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock goes in before the window and the list are built, and the tests move it on
    // themselves.
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    list = PriceTableBaseView::initWithFrame<SampleQuoteList>({0, 0, 320, 480}, {"涨幅榜", "跌幅榜", "换手率"});
    window->addSubview(list);
    list->layoutIfNeeded();
  }
  pf::TableView& table() { return *list->touchTableView(); }
  std::shared_ptr<pf::View> header(int section) {
    // Pending layout is run first, so the header handed back reflects the latest refresh or
    // collapse and not the state before it.
    window->layoutIfNeeded();
    return table().headerViewForSection(section);
  }
  // The group bar: arrow, "more" label, title, expand and more buttons.
  std::shared_ptr<pf::View> groupBar(int section) {
    // The bar is recognised by its first subview being an image view, the arrow. A fixed index
    // would not do, because the lines around it come and go: section 0 has no top line, for
    // instance.
    for (auto& v : header(section)->subviews()) {
      if (!v->subviews().empty() && std::dynamic_pointer_cast<pf::ImageView>(v->subviews()[0])) return v;
    }
    // arrowOf and the tap tests dereference the result unchecked, so they need a section whose
    // header is in place.
    return nullptr;
  }
  std::shared_ptr<pf::ImageView> arrowOf(int section) {
    return std::static_pointer_cast<pf::ImageView>(groupBar(section)->subviews()[0]);
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<SampleQuoteList> list;
  pf::TouchInjector touches{nullptr};
};

TEST_F(PriceTableBaseViewTest, StartsWithAPlaceholderPerTitle) {
  ASSERT_EQ(table().numberOfSections(), 3);
  for (int s = 0; s < 3; ++s) {
    EXPECT_TRUE(list->getSectionDataArray(s).placeholder);
    EXPECT_FALSE(PriceTableBaseView::hasData(list->getSectionDataArray(s)));
    EXPECT_EQ(table().numberOfRowsInSection(s), 1);
    // The one row counted above is the loading row, which has no bean behind it.
    EXPECT_EQ(list->getSectionData({s, 0}), nullptr);
  }
  EXPECT_EQ(list->isUpOrDown(), 0);
  EXPECT_EQ(list->rowOfPage(), 20);
  EXPECT_TRUE(list->isDesc());
  EXPECT_EQ(list->orderway(), 2);

  // Without titles: one empty section and no table.
  auto bare = std::make_shared<PriceTableBaseView>(pf::Rect{0, 0, 320, 200});
  ASSERT_EQ(bare->dataGroup().size(), 1u);
  EXPECT_FALSE(bare->dataGroup()[0].placeholder);
  EXPECT_FALSE(bare->touchTableView());
}

TEST_F(PriceTableBaseViewTest, RefreshReplacesOnlyTheSectionsItNames) {
  list->refreshTableView({{"0", rows(3, "A")}, {"1", rows(2, "B")}, {"2", rows(4, "C")}});
  EXPECT_EQ(table().numberOfRowsInSection(2), 4);
  EXPECT_EQ(list->getSectionData({1, 1})->stkCode(), "B1");

  // An empty array is still a reply for section 2: its four rows go and the single loading row
  // takes their place, while sections 0 and 1, not named, keep theirs.
  list->refreshTableView({{"2", {}}});
  EXPECT_TRUE(list->getSectionDataArray(2).placeholder);
  EXPECT_EQ(table().numberOfRowsInSection(2), 1);
  EXPECT_EQ(list->getSectionData({2, 0}), nullptr);
  EXPECT_EQ(table().numberOfRowsInSection(0), 3);
  EXPECT_EQ(table().numberOfRowsInSection(1), 2);

  // Keys are read by their integer value: "HK" reads 0; a section the
  // table does not have is ignored.
  list->refreshTableView({{"HK", rows(1, "H")}, {"7", rows(5, "X")}, {"-1", rows(5, "Y")}});
  EXPECT_EQ(list->getSectionData({0, 0})->stkCode(), "H0");
  // Key "7" must not make the list of sections grow.
  EXPECT_EQ(list->dataGroup().size(), 3u);
  EXPECT_EQ(table().numberOfSections(), 3);

  // A row beyond its section's rows, or a section that does not exist.
  EXPECT_EQ(list->getSectionData({1, 2}), nullptr);
  // A negative row has to be refused too, not only one past the end.
  EXPECT_EQ(list->getSectionData({1, -1}), nullptr);
  EXPECT_EQ(list->getSectionData({5, 0}), nullptr);
  EXPECT_TRUE(list->getSectionDataArray(5).datas.empty());
}

TEST_F(PriceTableBaseViewTest, CollapsingHidesRowsAndColumnBarThroughRefills) {
  list->refreshTableView({{"0", rows(2, "A")}, {"1", rows(2, "B")}});
  EXPECT_TRUE(sameImage(arrowOf(1)->image(), pf::Image::named("u37.png")));
  EXPECT_EQ(header(1)->frame().height(), 35 + SampleQuoteList::kColumnBarHeight);

  // Subview 3 is the expand button. Tapping through the window also covers hit testing and the
  // button's action, which a direct call to collapseOrExpand would not.
  pf::testing::tapCentre(window, *groupBar(1)->subviews()[3]);
  EXPECT_FALSE(list->isExpanded(1));
  EXPECT_EQ(table().numberOfRowsInSection(1), 0);
  EXPECT_EQ(table().numberOfRowsInSection(0), 2);
  EXPECT_TRUE(sameImage(arrowOf(1)->image(), pf::Image::named("u36.png")));
  EXPECT_EQ(header(1)->frame().height(), 35);
  // Section 1 still has its two rows here, so it is the collapsed state alone that withholds the
  // column bar.
  EXPECT_FALSE(list->addTopGroupBar({"a", "b", "c"}, {0, 35, 320, 38}, 1));

  // A reply that replaces it, or empties it, keeps it collapsed.
  for (const Rows& refill : {rows(3, "B"), Rows{}}) {
    // The second refill is empty and turns the section into a placeholder, which would show one
    // loading row if expanded; collapsed, it must still count 0.
    list->refreshTableView({{"1", refill}});
    EXPECT_FALSE(list->isExpanded(1));
    EXPECT_EQ(table().numberOfRowsInSection(1), 0);
    EXPECT_TRUE(sameImage(arrowOf(1)->image(), pf::Image::named("u36.png")));
  }
  // A second tap expands it again, with the new rows.
  list->refreshTableView({{"1", rows(3, "B")}});
  list->collapseOrExpand(1);
  EXPECT_TRUE(list->isExpanded(1));
  // The kept state is checked in the other direction as well: a refill leaves an expanded section
  // expanded.
  list->refreshTableView({{"1", rows(3, "B")}});
  EXPECT_TRUE(list->isExpanded(1));
  EXPECT_EQ(table().numberOfRowsInSection(1), 3);
  EXPECT_TRUE(sameImage(arrowOf(1)->image(), pf::Image::named("u37.png")));
}

TEST_F(PriceTableBaseViewTest, GroupBarAndColumnBarGeometry) {
  list->refreshTableView({{"0", rows(2, "A")}});
  auto first = header(0);
  auto bar = groupBar(0);
  // Section 0 has no top line; an expanded section has the bottom line;
  // the page put its column bar last.
  ASSERT_EQ(first->subviews().size(), 3u);
  // The bottom line takes the last point of the 35-point bar, hence y 34 with height 1.
  EXPECT_EQ(first->subviews()[0]->frame(), (pf::Rect{0, 34, 320, 1}));
  EXPECT_EQ(bar->subviews()[0]->frame(), (pf::Rect{5, 8, 20, 20}));
  auto more = std::dynamic_pointer_cast<pf::Label>(bar->subviews()[1]);
  EXPECT_EQ(more->text(), "● ● ●");
  EXPECT_EQ(more->frame(), (pf::Rect{260, 7, 60, 22}));
  auto title = std::dynamic_pointer_cast<pf::Label>(bar->subviews()[2]);
  EXPECT_EQ(title->text(), "涨幅榜");
  EXPECT_EQ(title->textColor(), *pf::Color::fromHex("#2da1e8"));
  // The two buttons share the bar without overlap: expand covers the left 260 points, "more" the
  // remaining 60 of 320.
  EXPECT_EQ(bar->subviews()[3]->frame(), (pf::Rect{0, 0, 260, 35}));
  EXPECT_EQ(bar->subviews()[4]->frame(), (pf::Rect{260, 0, 60, 35}));
  EXPECT_EQ(bar->subviews()[3]->accessibilityIdentifier(), "price.group.expand.0");
  EXPECT_EQ(bar->subviews()[4]->accessibilityIdentifier(), "price.group.more.0");

  // The column bar: three buttons of 0.35, 0.30 and 0.35 of the width,
  // tagged 101, 102 and 104, over a light line.
  auto column = list->addTopGroupBar({"名称", "最新", "涨幅"}, {0, 35, 320, 38}, 0);
  ASSERT_TRUE(column);
  // The column bar is not in a window here, so it is laid out by hand, and then its inner row,
  // before the button frames are read.
  column->layoutIfNeeded();
  auto row = column->subviews()[0];
  row->layoutIfNeeded();
  const int tags[] = {101, 102, 104};
  const float widths[] = {112, 96, 112};
  // Running left edge: the buttons should start at 0, 112 and 208 and together fill the 320
  // points.
  float x = 0;
  for (int i = 0; i < 3; ++i) {
    auto button = std::dynamic_pointer_cast<pf::Button>(row->subviews()[static_cast<size_t>(i)]);
    EXPECT_EQ(button->tag(), tags[i]);
    EXPECT_FLOAT_EQ(button->frame().width(), widths[i]);
    EXPECT_FLOAT_EQ(button->frame().x(), x);
    EXPECT_EQ(button->frame().height(), 38);
    x += widths[i];
  }
  EXPECT_EQ(column->subviews()[1]->backgroundColor(), pf::Color::fromHex("#f4f4f4"));

  // A placeholder section: top line, bottom line, group bar, no column bar.
  auto last = header(2);
  ASSERT_EQ(last->subviews().size(), 3u);
  EXPECT_EQ(last->subviews()[0]->frame(), (pf::Rect{0, 0, 320, 1}));
  EXPECT_FALSE(list->addTopGroupBar({"a", "b", "c"}, {0, 35, 320, 38}, 2));
}

TEST_F(PriceTableBaseViewTest, MoreTapsReachTheDelegateWithTheSection) {
  auto delegate = std::make_shared<MoreTaps>();
  // The view holds its delegate weakly, so the local shared pointer has to live until the taps are
  // done.
  list->setDelegate(delegate);
  // Section 2 is still a placeholder, so "more" is shown to work without data; tapping 2 before 0
  // shows that each button reports its own section.
  pf::testing::tapCentre(window, *groupBar(2)->subviews()[4]);
  pf::testing::tapCentre(window, *groupBar(0)->subviews()[4]);
  EXPECT_EQ(delegate->sections, (std::vector<int32_t>{2, 0}));
}

TEST_F(PriceTableBaseViewTest, PagingAsksForTwentyMoreRowsOfTheFirstPage) {
  auto pager = std::make_shared<Pager>();
  list->setPullUpDownDelegate(pager);
  auto tableView = list->touchTableView();
  // State 0 counts as a pull-up. Each one raises the row count by 20 before asking, so from 20 the
  // requests are for 40, 60 and 80.
  for (int i = 0; i < 3; ++i) UIScrollViewPullLoad::loadWithState(tableView, 0);
  EXPECT_EQ(list->isUpOrDown(), 2);
  UIScrollViewPullLoad::loadWithState(tableView, 1);
  EXPECT_EQ(pager->asked, (std::vector<std::string>{"up 40 desc", "up 60 desc", "up 80 desc", "down desc"}));
  EXPECT_EQ(list->isUpOrDown(), 1);
  // The pull-down put the count back from 80 to the first page.
  EXPECT_EQ(list->rowOfPage(), 20);
}

TEST_F(PriceTableBaseViewTest, APullEndsWhenItsReplyOrItsFailureArrives) {
  auto pager = std::make_shared<Pager>();
  list->setPullUpDownDelegate(pager);
  list->refreshTableView({{"0", rows(20, "A")}});
  auto tableView = list->touchTableView();
  auto refresh = UIScrollViewPullLoad::interceptor(tableView)->upView();

  // A real pull-down beyond 60 points.
  tableView->simulateDrag({0, 200});
  ASSERT_EQ(pager->asked, (std::vector<std::string>{"down desc"}));
  EXPECT_EQ(refresh->state(), 5);
  list->refreshError();
  // A pull-down ends only once the table rests, so time is moved on and the main loop drained
  // before the indicator's state is read.
  clock->advance(1);
  pf::RunLoop::main().drain();
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(table().numberOfRowsInSection(0), 20);

  tableView->simulateDrag({0, 200});
  EXPECT_EQ(refresh->state(), 5);
  list->refreshTableView({{"0", rows(5, "B")}});
  clock->advance(1);
  pf::RunLoop::main().drain();
  EXPECT_EQ(refresh->state(), 0);
  EXPECT_EQ(table().numberOfRowsInSection(0), 5);
}

// While the failure line shows, the table with its group bars lies under
// it, not behind it, and reaches as far down as before; a good reply puts
// it back. A table made while the line shows starts under it too.
TEST_F(PriceTableBaseViewTest, TheFailureLineHidesNoGroupBar) {
  list->refreshTableView({{"0", rows(3, "A")}, {"1", rows(3, "B")}});
  // Taken by value, since the table's own frame changes while the line shows.
  const pf::Rect resting = table().frame();
  // The second round would reveal a shift that was not fully undone by the first.
  for (int round = 0; round < 2; ++round) {
    list->refreshError();  // twice: each failed refresh says it again
    list->refreshError();
    ASSERT_TRUE(list->refreshFailing());
    auto notice = list->subviews().back();
    // The line and the group bar have different parents, so both are converted to window
    // coordinates before they are compared.
    const pf::Rect line = notice->convertRect(notice->bounds(), window.get());
    auto bar = header(0);
    EXPECT_FALSE(line.intersects(bar->convertRect(bar->bounds(), window.get()))) << round;
    // The table's frame is in the list's coordinates and the line in the window's; they can be
    // compared because the list sits at the window's origin. With a 24-point line the table runs
    // from 24 to 480, and the second refreshError must not push it to 48.
    EXPECT_EQ(table().frame().y(), line.maxY()) << round;
    EXPECT_EQ(table().frame().maxY(), resting.maxY()) << round;
    list->refreshTableView({{"0", rows(3, "C")}});
    EXPECT_FALSE(list->refreshFailing());
    EXPECT_EQ(table().frame(), resting) << round;
  }
}

TEST_F(PriceTableBaseViewTest, ErrorWithoutAPullChangesNothing) {
  list->refreshTableView({{"0", rows(2, "A")}});
  auto before = list->dataGroup().size();
  // No pull is running, so the failure must leave the rows and the paging state as they were.
  list->refreshError();
  EXPECT_EQ(list->dataGroup().size(), before);
  EXPECT_EQ(table().numberOfRowsInSection(0), 2);
  EXPECT_EQ(list->isUpOrDown(), 0);
  EXPECT_EQ(list->rowOfPage(), 20);
}

TEST_F(PriceTableBaseViewTest, SortButtonCyclesThroughDescendingAscendingAndNone) {
  struct Step {
    int32_t orderway;
    bool isDesc;
    const char* arrow;  // nullptr: none
  };
  // Two full turns of the cycle, so the step from unsorted back to the first arrow is covered as
  // well.
  const Step steps[] = {
      {1, false, "arrow_down.png"}, {0, true, "arrow_up.png"}, {2, true, nullptr},
      {1, false, "arrow_down.png"}, {0, true, "arrow_up.png"}, {2, true, nullptr},
  };
  auto button = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{0, 0, 112, 38});
  button->setTitle("名称");
  int i = 0;
  for (const Step& step : steps) {
    list->sortDataList(*button);
    EXPECT_EQ(list->orderway(), step.orderway) << i;
    EXPECT_EQ(list->isDesc(), step.isDesc) << i;
    if (step.arrow) {
      auto image = pf::Image::named(step.arrow);
      EXPECT_TRUE(sameImage(button->imageForState(pf::Control::Normal), image)) << i;
      // The left and right title insets add up to 10 whatever the image's width: a width of 12
      // would give -2 and 12.
      EXPECT_EQ(button->titleEdgeInsets().left, 10 - image->size().width) << i;
      EXPECT_EQ(button->titleEdgeInsets().right, image->size().width) << i;
      EXPECT_EQ(button->imageEdgeInsets().top, 3) << i;
      EXPECT_GT(button->imageEdgeInsets().left, 0) << i;
      EXPECT_EQ(button->imageEdgeInsets().right, -button->imageEdgeInsets().left) << i;
    } else {
      EXPECT_FALSE(button->imageForState(pf::Control::Normal)) << i;
      // The unsorted step must also clear the insets, or the title would stay shifted for an arrow
      // that is gone.
      EXPECT_EQ(button->titleEdgeInsets(), pf::EdgeInsets{}) << i;
      EXPECT_EQ(button->imageEdgeInsets(), pf::EdgeInsets{}) << i;
    }
    ++i;
  }
}

TEST_F(PriceTableBaseViewTest, HighlightedRowTurnsLightGrey) {
  list->refreshTableView({{"0", rows(3, "A")}});
  // Layout has to run before the lookup, so that the refreshed rows have cells on screen to touch.
  window->layoutIfNeeded();
  auto cell = table().cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  const pf::Point at = pf::testing::centreInWindow(*cell);
  // The colour is checked while the finger is still down, because lifting it turns the row white
  // again.
  touches.down(1, at);
  EXPECT_EQ(cell->contentView()->backgroundColor(), pf::Color::fromHex("#EEEEEE"));
  touches.up(1, at);
  EXPECT_EQ(cell->contentView()->backgroundColor(), pf::Color::white());
}

}  // namespace price_table_base_view_test
