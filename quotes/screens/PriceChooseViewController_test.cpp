#include "quotes/screens/PriceChooseViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "VXLib/NETWORK/HttpServiceFactory.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ProgressHUD.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/screens/PriceCellStyle.h"
#include "quotes/screens/PriceChooseTableCell.h"
#include "quotes/screens/PriceEditChooseViewController.h"
#include "quotes/screens/PriceSearchViewController.h"
#include "quotes/screens/QuoteScreensTestSupport.h"

namespace price_choose_view_controller_test {

using quotes_test::beanKeys;
using Keys = std::vector<std::string>;

class FavouritesPage : public ::testing::Test {
 protected:
  void SetUp() override { quotes_test::freshStores(); }

  void favourites(const Keys& keys) { quotes_test::makeFavourites(keys); }
  Keys stored() { return beanKeys(PriceChooseCach::instance()->queryChooseHQ()); }
  void open() {
    page = std::make_shared<PriceChooseViewController>();
    page->init(nullptr);
    host = std::make_unique<quotes_test::Host>(page);
    settle();
  }
  void settle(double seconds = 0.1) {
    quotes.clock->advance(seconds);
    host->window->layoutIfNeeded();
  }
  // Waits for the quotes of the favourites to come back into the store.
  // The demo market knows SH:600000, SZ:000001 and the indexes of the
  // test pool, not its other shares.
  void awaitQuotes() {
    ASSERT_TRUE(pf::RunLoop::main().runUntil(
        [] {
          auto rows = PriceChooseCach::instance()->queryChooseHQ();
          return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](auto& b) { return b->curPri() > 0; });
        },
        20));
    host->window->layoutIfNeeded();
  }
  // One turn of the 3 s timer and its reply.
  void refresh() {
    ASSERT_TRUE(quotes_test::repliesIn());
    const size_t asked = quotes.server().requestCount();
    settle(3);
    ASSERT_TRUE(quotes.server().waitForRequests(asked + 1, 10)) << "the timer asks again";
    ASSERT_TRUE(quotes_test::repliesIn());
    host->window->layoutIfNeeded();
  }
  float storedPrice(const std::string& key) {
    for (const auto& b : PriceChooseCach::instance()->queryChooseHQ()) {
      if (b->market() + ":" + b->stkCode() == key) return b->curPri();
    }
    return -1;
  }
  PriceChooseView& list() { return *page->priceChooseView(); }
  Keys shown() { return beanKeys(list().shownRows()); }
  std::shared_ptr<pf::Button> header(int tag) {
    return std::dynamic_pointer_cast<pf::Button>(list().headView()->viewWithTag(tag));
  }
  std::shared_ptr<PriceChooseTableCell> row(int index) {
    return std::dynamic_pointer_cast<PriceChooseTableCell>(list().touchTableView()->cellForRowAtIndexPath({0, index}));
  }

  quotes_test::DemoQuotes quotes;
  std::shared_ptr<PriceChooseViewController> page;
  std::unique_ptr<quotes_test::Host> host;
};

TEST_F(FavouritesPage, AsksForTheQuotesEveryThreeSecondsWhileShown) {
  favourites({"SH:600000", "HK:00700", "SZ:000002"});
  open();
  ASSERT_TRUE(quotes.server().waitForRequests(2, 10));
  EXPECT_EQ(quotes.lists("20000"), (Keys{"SH:600000|SZ:000002"}));
  EXPECT_EQ(quotes.lists("50000"), (Keys{"00700"}));
  // Both replies in before the timer: a request still out when it fires
  // would take the timer's twin.
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return storedPrice("SH:600000") > 0 && HttpServiceFactory::shareInstance()->operationCount() == 0; }, 20));
  host->window->layoutIfNeeded();
  EXPECT_EQ(shown(), (Keys{"SH:600000", "HK:00700", "SZ:000002"}));
  ASSERT_TRUE(row(0));
  EXPECT_NE(row(0)->priLab()->text(), "0.00");

  settle(2.8);
  EXPECT_EQ(quotes.server().requestCount(), 2u);
  settle(0.2);
  ASSERT_TRUE(quotes.server().waitForRequests(4, 10));
  EXPECT_EQ(quotes.lists("20000").size(), 2u);
  EXPECT_EQ(quotes.lists("50000").size(), 2u);

  // Leaving stops the timer and drops what is pending.
  page->beginAppearanceTransition(false, false);
  page->endAppearanceTransition();
  EXPECT_FALSE(page->isRefreshing());
  settle(9);
  pf::RunLoop::main().drain();
  EXPECT_EQ(quotes.server().requestCount(), 4u);
}

TEST_F(FavouritesPage, AnEmptyListAsksNothingAndOffersTheSearch) {
  open();
  pf::RunLoop::main().drain();
  EXPECT_EQ(quotes.server().requestCount(), 0u);
  ASSERT_TRUE(list().layerView());
  EXPECT_EQ(list().layerView()->superview(), page->priceChooseView());
  EXPECT_FALSE(list().touchTableView());
  EXPECT_TRUE(page->navigationItem()->leftBarButtonItems().empty());
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("favourites_empty.png")));
  list().addBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  settle(0.5);
  EXPECT_TRUE(std::dynamic_pointer_cast<PriceSearchViewController>(host->nav->topViewController()));
}

TEST_F(FavouritesPage, TheFirstLaunchSeedsThreeDefaultsOnce) {
  pf::UserDefaults::standard().setString(PriceChooseViewController::kFirstLaunchKey, "first");
  open();
  const Keys seeded = {std::string("SH:") + PriceChooseViewController::kFirmStockCode, "SH:000001", "SZ:399001"};
  EXPECT_EQ(stored(), seeded);
  EXPECT_EQ(shown(), seeded);
  EXPECT_EQ(list().shownRows()[2]->stkName(), "深证成指");
  EXPECT_EQ(pf::UserDefaults::standard().string(PriceChooseViewController::kFirstLaunchKey), "noFirst");

  // A later appearance adds nothing, not even a default the user removed.
  PriceChooseCach::instance()->deleteChooseCacheMarketCode("SH", "000001");
  page->beginAppearanceTransition(false, false);
  page->endAppearanceTransition();
  page->beginAppearanceTransition(true, false);
  page->endAppearanceTransition();
  EXPECT_EQ(shown(), (Keys{seeded[0], seeded[2]}));
}

TEST_F(FavouritesPage, SortTapsCycleAndRefreshesKeepTheSort) {
  favourites({"SH:600000", "SZ:000001", "SH:000001", "SZ:399001"});
  open();
  awaitQuotes();
  const Keys storeOrder = shown();
  auto byChange = [&](bool descending) {
    auto rows = list().shownRows();
    for (size_t i = 1; i < rows.size(); ++i) {
      if (descending ? rows[i - 1]->changePer() < rows[i]->changePer()
                     : rows[i - 1]->changePer() > rows[i]->changePer()) {
        return false;
      }
    }
    return true;
  };
  auto change = header(PriceChooseView::kChangeTag);
  change->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_TRUE(byChange(true));
  EXPECT_TRUE(quotes_test::sameImage(change->imageForState(pf::Control::Normal), pf::Image::named("arrow_down.png")));
  change->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_TRUE(byChange(false));
  EXPECT_TRUE(quotes_test::sameImage(change->imageForState(pf::Control::Normal), pf::Image::named("arrow_up.png")));
  change->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(shown(), storeOrder);
  EXPECT_FALSE(change->imageForState(pf::Control::Normal));

  // The price column sorts by price; the refreshes bring new numbers and
  // keep the sort, its arrow and its order.
  auto price = header(PriceChooseView::kPriceTag);
  price->sendActionsForControlEvents(pf::Control::TouchUpInside);
  auto byPrice = [&] {
    auto rows = list().shownRows();
    return std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a->curPri() > b->curPri(); });
  };
  ASSERT_TRUE(byPrice());
  ASSERT_NE(shown(), storeOrder) << "the store order must not be sorted by price already";
  for (int i = 0; i < 4; ++i) refresh();
  EXPECT_EQ(list().orderway(), 1);
  EXPECT_TRUE(byPrice());
  EXPECT_TRUE(quotes_test::sameImage(price->imageForState(pf::Control::Normal), pf::Image::named("arrow_down.png")));

  EXPECT_EQ(list().touchTableView()->numberOfRowsInSection(0), 4);

  // Leaving the page puts the store order back.
  list().clearViewState();
  refresh();
  EXPECT_EQ(shown(), storeOrder);
  EXPECT_FALSE(price->imageForState(pf::Control::Normal));
}

TEST_F(FavouritesPage, TheThirdColumnCyclesAndTheTitleFollows) {
  favourites({"SH:600000", "SZ:000001"});
  open();
  awaitQuotes();
  ASSERT_TRUE(row(0));
  auto bean = list().shownRows()[0];
  EXPECT_EQ(row(0)->changePercLabBut()->currentTitle(), PriceChooseTableCell::thirdColumnText(*bean, 0));
  const char* titles[] = {"涨跌额  ", "市值", "涨跌幅"};
  for (int kind = 1; kind <= 3; ++kind) {
    row(0)->changePercLabBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
    host->window->layoutIfNeeded();
    EXPECT_EQ(list().cellChangeType(), kind % 3);
    EXPECT_EQ(list().changePercBut()->currentTitle(), titles[kind - 1]);
    EXPECT_EQ(row(1)->changePercLabBut()->currentTitle(),
              PriceChooseTableCell::thirdColumnText(*list().shownRows()[1], kind % 3));
  }
  row(0)->changePercLabBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(list().cellChangeType(), 1);
  // The refreshes keep the column the person chose, in the rows and the bar.
  for (int i = 0; i < 2; ++i) refresh();
  EXPECT_EQ(list().cellChangeType(), 1);
  EXPECT_EQ(list().changePercBut()->currentTitle(), "涨跌额  ");
  EXPECT_EQ(row(0)->changePercLabBut()->currentTitle(),
            PriceChooseTableCell::thirdColumnText(*list().shownRows()[0], 1));
  // Leaving the page shows change percent again, in the rows and the bar.
  list().clearViewState();
  EXPECT_EQ(list().cellChangeType(), 0);
  EXPECT_EQ(list().changePercBut()->currentTitle(), PriceChooseView::kChangePercentTitle);
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("favourites_rows.png")));
}

// A reply before the open: a stock with no trade yet has its price (the
// previous close) and "--" for its change and change percent, stored as
// none; one that has traded shows its change. The market value stays.
TEST_F(FavouritesPage, BeforeTheFirstTradeTheChangeBoxesSayNoValue) {
  favourites({"SH:600000", "SZ:000001"});
  open();
  awaitQuotes();
  auto reply = [](const char* market, const char* code, bool traded) {
    auto q = std::make_shared<_HQ_stock_info>();
    q->setMarket(market);
    q->setStkCode(code);
    q->setStkName(code);
    q->setType("9");
    q->setCurPri(10);
    q->setLastEndPri(10);
    q->setTotalMarketCap(2e9f);
    q->setChange(traded ? 0.1f : 0);
    q->setChangePer(traded ? 1 : 0);
    if (traded) {
      q->setStartPri(9.95f);
      q->setTotalCount(1200);
    }
    return q;
  };
  page->hqDataServiceSucStksInfoData(true, {reply("SH", "600000", false), reply("SZ", "000001", true)}, "");
  host->window->layoutIfNeeded();
  ASSERT_EQ(shown(), (Keys{"SH:600000", "SZ:000001"}));
  EXPECT_EQ(row(0)->priLab()->text(), "10.00");
  EXPECT_EQ(row(0)->changePercLabBut()->currentTitle(), "--");
  EXPECT_EQ(row(1)->changePercLabBut()->currentTitle(), "+1.00%");
  EXPECT_TRUE(std::isnan(list().shownRows()[0]->change()));
  row(0)->changePercLabBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  host->window->layoutIfNeeded();
  EXPECT_EQ(row(0)->changePercLabBut()->currentTitle(), "--");
  row(0)->changePercLabBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  host->window->layoutIfNeeded();
  EXPECT_EQ(row(0)->changePercLabBut()->currentTitle(), "20.00亿");
}

TEST_F(FavouritesPage, RowsShowSignsColoursDecimalsAndLogos) {
  struct Case {
    std::string type;
    float curPri, change, changePer, cap;
    int32_t kind;
    std::string price, third, logo;
    pf::Color text;
  };
  const pf::Color red = PriceCellStyle::color("#FF0000"), green = PriceCellStyle::color("#2AA459");
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"0", 10.5f, 0.12f, 1.23f, 0, 0, "10.50", "+1.23%", "", red},
      {"0", 10.5f, 0.12f, 1.23f, 0, 1, "10.50", "+0.12", "", red},
      {"2", 9.87f, -0.08f, -0.8f, 0, 0, "9.87", "-0.80%", "", green},
      {"2", 9.87f, -0.08f, -0.8f, 0, 1, "9.87", "-0.08", "", green},
      {"0", 10, 0, 0, 0, 0, "10.00", "0.00", "", pf::Color::darkGray()},
      {"0", 10, 0, 0, 2.5e11f, 2, "10.00", "2500.0亿", "", pf::Color::darkGray()},
      {"6", 101.234f, 0, 0, 0, 0, "101.234", "0.00", "", pf::Color::darkGray()},
      {"9", 15.5f, 0.1f, 0.65f, 0, 0, "15.50", "+0.65%", "", red},
      {"18", 20, 1, 5, 0, 0, "20.00", "+5.00%", "ic_cyb.png", red},
      {"-2", 380.2f, -2, -0.52f, 0, 0, "380.200", "-0.52%", "ic_hk.png", green},
      // An index has no market value: "--", without a coloured box.
      {"7", 3200.5f, 12, 0.38f, 0, 2, "3200.50", "--", "", red},
      {"15", 10200.5f, -12, -0.12f, 0, 2, "10200.50", "--", "", green},
      // A row whose quote has not come (stored without a price, or with
      // one that could not be read): "--", not 0.00, and no box.
      {"0", 0, 0, 0, 0, 0, "--", "--", "", pf::Color::darkGray()},
      {"0", 0, 0, 0, 0, 1, "--", "--", "", pf::Color::darkGray()},
      {"7", kNaN, kNaN, kNaN, kNaN, 0, "--", "--", "", pf::Color::darkGray()},
  };
  auto cell = PriceChooseTableCell::loadFromNib();
  for (const Case& c : cases) {
    auto bean = std::make_shared<_HQ_stock_info>();
    bean->setStkCode("600000");
    bean->setStkName("浦发银行");
    bean->setType(c.type);
    bean->setCurPri(c.curPri);
    bean->setChange(c.change);
    bean->setChangePer(c.changePer);
    bean->setTotalMarketCap(c.cap);
    cell->loadStkData(bean, {}, c.kind);
    EXPECT_EQ(cell->priLab()->text(), c.price) << c.type;
    EXPECT_EQ(cell->changePercLabBut()->currentTitle(), c.third) << c.type << " " << c.kind;
    EXPECT_EQ(cell->priLab()->textColor(), c.text) << c.type;
    const bool boxed = c.third != "--";
    EXPECT_EQ(cell->changePercLabBut()->backgroundColor() != pf::Color::clear(), boxed) << c.type << " " << c.kind;
    if (c.logo.empty()) {
      EXPECT_FALSE(cell->stockLogo()->image()) << "a reused row clears its logo";
    } else {
      EXPECT_TRUE(quotes_test::sameImage(cell->stockLogo()->image(), ImageHelper::localImage(c.logo))) << c.type;
    }
  }
}

// Damaged quote replies, as the demo servers' fault address sends them: no
// row takes another field's value (a number in the name's place) as its
// name, nor a type that did not read (texts sent empty) for its decimals;
// each keeps its own name and shows its price in its type's decimals.
TEST_F(FavouritesPage, ADamagedReplyRenamesNoRowAndKeepsEachTypesDecimals) {
  struct Case {
    const char* name;
    demo::DemoFault fault;
  };
  const Case cases[] = {
      {"texts sent empty", demo::DemoFault::blank()},
      {"the last row again, a number in the name's place", demo::DemoFault::badDate()},
  };
  favourites({"SH:600000", "SZ:000001"});
  open();
  awaitQuotes();
  const auto names = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < 2; ++i) out.push_back(row(i)->nameLab()->text());
    return out;
  };
  const std::vector<std::string> named = names();
  ASSERT_EQ(named.size(), 2u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quotes.server().fault(demo::QuoteServer::kPath, "20000", c.fault.once());
    refresh();
    EXPECT_EQ(shown(), (Keys{"SH:600000", "SZ:000001"}));
    EXPECT_EQ(names(), named);
    for (int i = 0; i < 2; ++i) {
      const std::string price = row(i)->priLab()->text();
      const size_t dot = price.find('.');
      ASSERT_NE(dot, std::string::npos) << price;
      EXPECT_EQ(price.size() - dot - 1, 2u) << price;
    }
  }
}

// User defaults found damaged make a launch look like the first: the
// user's own list gets none of the defaults back.
TEST_F(FavouritesPage, SeedingAddsToAnEmptyListOnly) {
  favourites({"SZ:000001"});
  pf::UserDefaults::standard().setString(PriceChooseViewController::kFirstLaunchKey, "first");
  open();
  EXPECT_EQ(stored(), (Keys{"SZ:000001"}));
  EXPECT_EQ(pf::UserDefaults::standard().string(PriceChooseViewController::kFirstLaunchKey), "noFirst");
}

// Storage that takes no write: the defaults cannot be stored, which is
// said; the page shows the (empty) stored list and seeds at a later
// showing once the store takes writes again.
TEST_F(FavouritesPage, ARefusedSeedingIsToldAndTriedAgain) {
  auto session = PriceChooseCach::instance()->sqliteUtil()->getSqlSession();
  ASSERT_TRUE(session->updateSql(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + PriceChooseCach::kTableName +
                                 " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
  pf::UserDefaults::standard().setString(PriceChooseViewController::kFirstLaunchKey, "first");
  open();
  EXPECT_TRUE(stored().empty());
  ASSERT_TRUE(list().layerView());
  EXPECT_FALSE(list().touchTableView());
  auto told = pf::ProgressHUD::HUDForView(host->window);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->labelText(), HQStockFocus::kSaveFailedText);
  EXPECT_EQ(pf::UserDefaults::standard().string(PriceChooseViewController::kFirstLaunchKey), "first");
  EXPECT_EQ(pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose).value_or(""), "")
      << "the copy lists nothing the store lacks";

  ASSERT_TRUE(session->updateSql("DROP TRIGGER refuse"));
  page->beginAppearanceTransition(false, false);
  page->endAppearanceTransition();
  page->beginAppearanceTransition(true, false);
  page->endAppearanceTransition();
  EXPECT_EQ(stored().size(), 3u);
  EXPECT_EQ(pf::UserDefaults::standard().string(PriceChooseViewController::kFirstLaunchKey), "noFirst");
}

// A store that cannot be read (its database unusable) is not an empty
// list: the page says so and shows the key-value store's copy, whose rows
// take their quotes, and nothing writes the copy meanwhile.
TEST_F(FavouritesPage, AStoreThatCannotBeReadIsToldAndTheCopyShown) {
  favourites({"SH:600000", "SZ:000001"});
  const auto copy = pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose);
  ASSERT_EQ(copy, "SH:600000,SZ:000001");
  // A folder in the database's place.
  ASSERT_TRUE(HQPoolDB::closeDatabase());
  const std::string path = HQPoolDB::session()->dbPath();
  for (const char* suffix : {"", "-wal", "-shm"}) pf::files::remove(path + suffix);
  ASSERT_TRUE(pf::files::makeDirs(path));
  open();
  auto told = pf::ProgressHUD::HUDForView(host->window);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->labelText(), HQStockFocus::kReadFailedText);
  EXPECT_EQ(shown(), (Keys{"SH:600000", "SZ:000001"}));
  EXPECT_TRUE(list().touchTableView()) << "rows, not the empty list's offer";

  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        auto rows = list().shownRows();
        return rows.size() == 2 && std::all_of(rows.begin(), rows.end(), [](auto& b) { return b->curPri() > 0; });
      },
      20))
      << "the rows take their quotes";
  refresh();
  EXPECT_EQ(shown(), (Keys{"SH:600000", "SZ:000001"}));
  EXPECT_EQ(pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose), copy);
  page->beginAppearanceTransition(false, false);
  page->endAppearanceTransition();
  ASSERT_TRUE(HQPoolDB::closeDatabase());
  std::filesystem::remove_all(path);
}

TEST_F(FavouritesPage, AFailedReplyKeepsTheRows) {
  favourites({"SH:600000", "SZ:000001"});
  open();
  awaitQuotes();
  const float price = list().shownRows()[0]->curPri();
  EXPECT_FALSE(list().refreshFailing());
  page->hqDataServiceSucStksInfoData(false, {}, "timeout");
  EXPECT_EQ(shown(), (Keys{"SH:600000", "SZ:000001"}));
  EXPECT_EQ(list().shownRows()[0]->curPri(), price);
  EXPECT_EQ(stored(), (Keys{"SH:600000", "SZ:000001"}));
  // The old prices are not passed off as fresh: the page says the refresh
  // failed, in front of the column bar, through a sort, until a good reply.
  EXPECT_TRUE(list().refreshFailing());
  auto notice = list().subviews().back();
  EXPECT_EQ(notice->accessibilityIdentifier(), "price.refreshFailed");
  EXPECT_EQ(std::dynamic_pointer_cast<pf::Label>(notice)->text(), "数据请求失败");
  EXPECT_EQ(notice->frame().y(), 0);
  list().updateOrder(*header(102));
  EXPECT_TRUE(list().refreshFailing());
  refresh();
  EXPECT_FALSE(list().refreshFailing());
}

// The failure line hides neither the column bar nor a row: both lie under
// it while it shows, through a sort, and go back with a good reply.
TEST_F(FavouritesPage, TheFailureLineHidesNoColumnHeading) {
  favourites({"SH:600000", "SZ:000001"});
  open();
  awaitQuotes();
  const pf::Rect bar = list().headView()->frame();
  const pf::Rect rows = list().touchTableView()->frame();
  auto check = [&](const char* when) {
    ASSERT_TRUE(list().refreshFailing()) << when;
    const pf::Rect line = list().subviews().back()->frame();
    EXPECT_FALSE(line.intersects(list().headView()->frame())) << when;
    EXPECT_FALSE(line.intersects(list().touchTableView()->frame())) << when;
    EXPECT_EQ(list().headView()->frame().y(), bar.y() + line.height()) << when;
    EXPECT_EQ(list().touchTableView()->frame().maxY(), rows.maxY()) << when;
  };
  page->hqDataServiceSucStksInfoData(false, {}, "timeout");
  check("failed");
  list().updateOrder(*header(102));
  check("sorted");
  refresh();
  EXPECT_FALSE(list().refreshFailing());
  EXPECT_EQ(list().headView()->frame(), bar);
  EXPECT_EQ(list().touchTableView()->frame(), rows);
}

TEST_F(FavouritesPage, TheEditorsCommitStoresTheNewOrder) {
  favourites({"SH:600000", "HK:00700", "SZ:000002"});
  open();
  ASSERT_TRUE(quotes_test::repliesIn());
  page->doEdit();
  settle(0.5);
  auto editor = std::dynamic_pointer_cast<PriceEditChooseViewController>(host->nav->topViewController());
  ASSERT_TRUE(editor);
  EXPECT_EQ(beanKeys(editor->priceEditChooseView()->dataList()), (Keys{"SH:600000", "HK:00700", "SZ:000002"}));
  auto& table = *editor->priceEditChooseView()->table();
  editor->priceEditChooseView()->moveRowAtIndexPath(table, {0, 2}, {0, 0});
  editor->doCommitAciton();
  settle(0.5);
  const Keys order = {"SZ:000002", "SH:600000", "HK:00700"};
  EXPECT_EQ(host->nav->topViewController(), page);
  EXPECT_EQ(shown(), order);
  EXPECT_EQ(stored(), order);
  EXPECT_EQ(pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose), "SZ:000002,SH:600000,HK:00700");
  // The page asks for the quotes again in the new order.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return quotes.lists("20000").size() >= 2; }, 10));
  EXPECT_EQ(quotes.lists("20000").back(), "SZ:000002|SH:600000");
  EXPECT_EQ(HQStockFocus::copiedCount(), PriceChooseCach::instance()->readListed()->count)
      << "the copy says the change it holds";

  // An order the store refuses is told, and reaches neither the list nor
  // the copy.
  auto session = PriceChooseCach::instance()->sqliteUtil()->getSqlSession();
  ASSERT_TRUE(session->updateSql(std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + PriceChooseCach::kTableName +
                                 " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
  page->doEdit();
  settle(0.5);
  editor = std::dynamic_pointer_cast<PriceEditChooseViewController>(host->nav->topViewController());
  ASSERT_TRUE(editor);
  editor->priceEditChooseView()->moveRowAtIndexPath(*editor->priceEditChooseView()->table(), {0, 2}, {0, 0});
  editor->doCommitAciton();
  settle(0.5);
  EXPECT_EQ(host->nav->topViewController(), page);
  auto told = pf::ProgressHUD::HUDForView(host->window);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->labelText(), HQStockFocus::kSaveFailedText);
  EXPECT_EQ(shown(), order);
  EXPECT_EQ(stored(), order);
  EXPECT_EQ(pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose), "SZ:000002,SH:600000,HK:00700");
}

}  // namespace price_choose_view_controller_test
