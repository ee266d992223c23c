/*
 * Drives the search screen inside a test window, mostly by pressing the keys of the field's own
 * keypad, and reads back the rows, the header and the stored history. The fixture installs a
 * manual clock and prepares the stores before each test; after opening a screen or choosing a row
 * the clock has to be moved on by hand. Calling open a second time stands for a later visit, as it
 * makes a new controller but leaves the stores alone. Expected rows are written as market and
 * code, such as "SH:600000".
 */
#include "quotes/screens/PriceSearchViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ProgressHUD.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/screens/PriceSearchTableViewCell.h"
#include "quotes/screens/QuoteScreensTestSupport.h"
#include "store/StorageUtil.h"

namespace price_search_view_controller_test {

using quotes_test::keysOf;

class StockSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1773641100);
    quotes_test::freshStores();
  }

  void open() {
    screen = std::make_shared<PriceSearchViewController>();
    // init follows make_shared because it takes shared pointers to the controller, which must be
    // owned by then. No test here needs an application context.
    screen->init(nullptr);
    host = std::make_unique<quotes_test::Host>(screen);
    clock->advance(0.5);
    host->window->layoutIfNeeded();
  }
  // Types on the keypad as a person would, then lets the field lay out.
  void type(const std::vector<std::string>& keys) {
    // Each entry is the title of a key and not a character: "600" is one key that enters three
    // digits, "ABC" and "123" switch the keypad, "退格" deletes one character. The layout after each
    // key has to come before the next lookup. A failed ASSERT leaves only this helper; the test
    // itself goes on.
    for (const auto& title : keys) {
      auto key = screen->searchTextField()->keyTitled(title);
      ASSERT_TRUE(key) << title;
      key->sendActionsForControlEvents(pf::Control::TouchUpInside);
      host->window->layoutIfNeeded();
    }
  }
  PriceSearchView& list() { return *screen->priceSearchView(); }
  std::string headerText() {
    host->window->layoutIfNeeded();
    // The reload has the header built anew, and stateLabel() then returns the label of that newest
    // header.
    list().table()->reloadData();
    host->window->layoutIfNeeded();
    return list().stateLabel() ? list().stateLabel()->text() : "";
  }
  // Also false while no header has been made yet.
  bool clearShown() { return list().clearButton() && !list().clearButton()->isHidden(); }
  // Chooses a row (the stock's detail opens over the search) and comes
  // back to the search.
  void choose(int row) {
    list().didSelectRowAtIndexPath(*list().table(), {0, row});
    clock->advance(0.5);
    // Checked before going back, since the pop would hide that no detail was opened.
    EXPECT_NE(host->nav->topViewController(), screen) << "the detail opens";
    host->nav->popToViewController(screen, false);
    clock->advance(0.5);
    host->window->layoutIfNeeded();
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<PriceSearchViewController> screen;
  std::unique_ptr<quotes_test::Host> host;
};

TEST_F(StockSearch, CodesAndPinyinFindStocksHongKongFirst) {
  open();
  EXPECT_TRUE(screen->searchTextField()->isFirstResponder());
  EXPECT_EQ(headerText(), "暂无历史记录");
  EXPECT_FALSE(clearShown());

  type({"600"});
  // The word matches anywhere in a code, as 06006, 01600 and 002600 show. Comparing sets pins the
  // two Hong Kong stocks to the front but leaves the order inside each group open.
  auto found = keysOf(list().dataList());
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(std::set<std::string>(found.begin(), found.begin() + 2), (std::set<std::string>{"HK:06006", "HK:01600"}));
  EXPECT_EQ(std::set<std::string>(found.begin() + 2, found.end()),
            (std::set<std::string>{"SH:600000", "SH:600036", "SZ:002600"}));
  EXPECT_EQ(headerText(), "相关股票");

  // A word that finds nothing and deleting every character keep the list.
  type({"9", "9"});
  // "60099" matches nothing, so doSearch never reaches refreshData and the five rows of "600"
  // stay.
  EXPECT_EQ(screen->searchTextField()->text(), "60099");
  EXPECT_EQ(keysOf(list().dataList()).size(), 5u);
  // The empty word ends doSearch early, and the header keeps the wording for matches.
  type({"清空"});
  EXPECT_EQ(keysOf(list().dataList()).size(), 5u);
  EXPECT_EQ(headerText(), "相关股票");

  // Letters search the pinyin initials.
  type({"ABC", "P", "F"});
  EXPECT_EQ(keysOf(list().dataList()), (std::vector<std::string>{"SH:600000"}));
  type({"退格", "退格", "Z", "S"});
  // Initials match inside a name too: 上证指数 gives SZZS, which contains ZS, while 招商银行 begins with
  // it.
  EXPECT_EQ(keysOf(list().dataList()), (std::vector<std::string>{"SH:000001", "SH:600036"}));
}

TEST_F(StockSearch, AWordLongerThanSixCharactersIsCut) {
  open();
  auto& field = *screen->searchTextField();
  // Lifts the field's own limit, so that seven characters reach doSearch and the cut is made
  // there.
  field.setLimitLength(0);
  field.setText("6000001");
  host->window->layoutIfNeeded();
  EXPECT_EQ(field.text(), "600000");
  EXPECT_EQ(keysOf(list().dataList()), (std::vector<std::string>{"SH:600000"}));
  // "确定" searches as well.
  field.setText("万科");
  // Calls the confirm handler directly, with part of a name instead of a code.
  screen->textFieldConfirm(field);
  EXPECT_EQ(keysOf(list().dataList()), (std::vector<std::string>{"SZ:000002"}));
}

TEST_F(StockSearch, ChosenStocksMakeTheHistoryOneMemberPerCode) {
  open();
  type({"0", "0", "0", "0", "0", "1"});
  ASSERT_EQ(keysOf(list().dataList()), (std::vector<std::string>{"SH:000001", "SZ:000001"}));
  choose(0);
  choose(1);  // the same code in the other market keeps the first name
  type({"清空", "600", "0", "3", "6"});
  // The keys before spell 600036. Choosing its row twice must still leave one member.
  choose(0);
  choose(0);
  const nlohmann::json stored = StorageUtil::getItemByKey(PriceSearchView::kHistoryKey);
  ASSERT_TRUE(stored.is_string());
  // The whole text can be compared because a JSON object writes its keys sorted, 000001 before
  // 600036, whatever the order of choosing.
  EXPECT_EQ(stored.get<std::string>(),
            TradeCommonUtil::stringify(nlohmann::json{{"000001", "上证指数"}, {"600036", "招商银行"}}));
  EXPECT_NE(stored.get<std::string>().find("\n  \""), std::string::npos) << "pretty-printed";

  // The next visit shows the history: a code of two markets gives both.
  open();
  // False because the second visit has a new view, although the first one had searched.
  EXPECT_FALSE(list().isSearch());
  // Two stored codes give three rows, as 000001 exists in Shanghai and in Shenzhen.
  EXPECT_EQ(keysOf(list().dataList()), (std::vector<std::string>{"SH:000001", "SZ:000001", "SH:600036"}));
  EXPECT_EQ(headerText(), "查询记录");
  EXPECT_TRUE(clearShown());
  list().clearButton()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_TRUE(list().dataList().empty());
  EXPECT_EQ(headerText(), "暂无历史记录");
  EXPECT_FALSE(clearShown());
  // Clearing removes the item altogether; an empty object left behind would fail here.
  EXPECT_TRUE(StorageUtil::getItemByKey(PriceSearchView::kHistoryKey).is_null());
}

TEST_F(StockSearch, AnUnreadableHistoryShowsEmptyAndStartsAnew) {
  // Valid JSON but an array, so readHistory turns it into an empty object and the list stays
  // empty.
  StorageUtil::setItemWithKey(PriceSearchView::kHistoryKey, "[\"600000\"]");
  open();
  EXPECT_TRUE(list().dataList().empty());
  EXPECT_EQ(headerText(), "暂无历史记录");
  type({"600", "0", "0", "0"});
  choose(0);
  // The array has been replaced by an object with just the chosen stock.
  EXPECT_EQ(PriceSearchView::readHistory(), (nlohmann::json{{"600000", "浦发银行"}}));
}

TEST_F(StockSearch, TheAddButtonTogglesTheFavourite) {
  open();
  type({"ABC", "W", "K"});
  host->window->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<PriceSearchTableViewCell>(list().table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->codeLab()->text(), "000002");
  // jiazixuan.png marks a stock that can be added, jianzixuan.png one that can be removed.
  EXPECT_TRUE(quotes_test::sameImage(cell->addBut()->imageForState(pf::Control::Normal),
                                     ImageHelper::localImage("jiazixuan.png")));
  cell->addBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_TRUE(quotes_test::sameImage(cell->addBut()->imageForState(pf::Control::Normal),
                                     ImageHelper::localImage("jianzixuan.png")));
  // One press must show in three places: the button's image, the list of favourites and the text
  // of getChoooseStks.
  EXPECT_EQ(quotes_test::beanKeys(PriceChooseCach::instance()->queryChooseHQ()),
            (std::vector<std::string>{"SZ:000002"}));
  EXPECT_EQ(HQStockFocus::getChoooseStks(), "SZ:000002");
  cell->addBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_TRUE(quotes_test::sameImage(cell->addBut()->imageForState(pf::Control::Normal),
                                     ImageHelper::localImage("jiazixuan.png")));
  EXPECT_TRUE(PriceChooseCach::instance()->queryChooseHQ().empty());

  // A Hong Kong row shows its market after the code and its logo.
  type({"123", "清空", "0", "0", "7", "0", "0"});
  host->window->layoutIfNeeded();
  // The cell is fetched again, because the new search has reloaded the table.
  cell = std::dynamic_pointer_cast<PriceSearchTableViewCell>(list().table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  // Only the label carries ".HK"; the word typed was 00700.
  EXPECT_EQ(cell->codeLab()->text(), "00700.HK");
  EXPECT_TRUE(quotes_test::sameImage(cell->stkLogo()->image(), ImageHelper::localImage("ic_hk.png")));
}

// A store that cannot be read (a folder in the quote database's place) is
// no list without favourites: the rows mark those the favourites page shows
// meanwhile (the key-value store's copy), and a change that cannot be
// stored is told and leaves the mark as it was.
TEST_F(StockSearch, WhileTheStoreCannotBeReadTheRowsMarkTheFavouritesOfTheCopy) {
  quotes_test::makeFavourites({"SZ:000002"});
  // The database has to be closed before its files are taken away, otherwise the open connection
  // could go on using them.
  ASSERT_TRUE(HQPoolDB::closeDatabase());
  const std::string path = HQPoolDB::session()->dbPath();
  // SQLite keeps recent changes in the -wal file and its index in -shm, so both go together with
  // the main file.
  for (const char* suffix : {"", "-wal", "-shm"}) pf::files::remove(path + suffix);
  // With a folder at its path the database file cannot be opened or created.
  ASSERT_TRUE(pf::files::makeDirs(path));
  // A destructor does the tidying so that it also runs when an ASSERT below ends the test early; a
  // folder left behind would break later tests.
  struct Cleanup {
    std::string path;
    ~Cleanup() {
      HQPoolDB::closeDatabase();
      std::filesystem::remove_all(path);
    }
  } cleanup{path};

  open();
  auto mark = [&](const std::string& code) -> std::string {
    host->window->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<PriceSearchTableViewCell>(list().table()->cellForRowAtIndexPath({0, 0}));
    // The code is compared first, so a row left from an earlier search is reported instead of
    // being read as the wrong stock's mark.
    if (!cell || cell->codeLab()->text() != code) return "no row for " + code;
    auto image = cell->addBut()->imageForState(pf::Control::Normal);
    if (quotes_test::sameImage(image, ImageHelper::localImage("jianzixuan.png"))) return "-";
    if (quotes_test::sameImage(image, ImageHelper::localImage("jiazixuan.png"))) return "+";
    return "?";
  };
  type({"ABC", "W", "K"});
  EXPECT_EQ(mark("000002"), "-");
  auto cell = std::dynamic_pointer_cast<PriceSearchTableViewCell>(list().table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  cell->addBut()->sendActionsForControlEvents(pf::Control::TouchUpInside);
  auto told = pf::ProgressHUD::HUDForView(host->window);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->labelText(), HQStockFocus::kDeleteFailedText);
  // The failed removal must leave both the mark and, below, the copy in the user defaults
  // unchanged.
  EXPECT_EQ(mark("000002"), "-");
  EXPECT_EQ(pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose), "SZ:000002");

  type({"123", "清空", "6", "0", "0", "0", "0", "0"});
  // A stock outside the copy shows "+", which proves that the "-" above was not simply given to
  // every row.
  EXPECT_EQ(mark("600000"), "+");
}

TEST_F(StockSearch, Snapshots) {
  StorageUtil::setItemWithKey(PriceSearchView::kHistoryKey, TradeCommonUtil::stringify(nlohmann::json{
                                                                {"600000", "浦发银行"}, {"00700", "腾讯控股"}}));
  open();
  // Each of the two codes must give exactly one stock, or the picture would show other rows than
  // intended.
  ASSERT_EQ(list().dataList().size(), 2u);
  host->window->layoutIfNeeded();
  // Only the writing of the picture is checked; it is not compared with an earlier one.
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("search_history.png")));
  type({"300"});
  host->window->layoutIfNeeded();
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("search_results.png")));
  // Removes the stored history, so that the next open starts with an empty list.
  list().doClearHis();
  open();
  // Puts the keypad away, so that the last picture shows the list without it.
  type({"隐藏"});
  host->window->layoutIfNeeded();
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("search_empty_history.png")));
}

}  // namespace price_search_view_controller_test
