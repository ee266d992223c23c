#include "quotes/screens/PriceEditChooseViewController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/AppEgine/Core/MessageDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/DrawerController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TouchInjector.h"
#include "quotes/data/HQPoolDB.h"
#include "quotes/data/HQStockFocus.h"
#include "quotes/screens/PriceEditChooseTableViewCell.h"
#include "quotes/screens/QuoteScreensTestSupport.h"

namespace price_edit_choose_view_controller_test {

using quotes_test::beanKeys;
using Keys = std::vector<std::string>;

struct Inbox : MessageDelegate {
  std::vector<std::string> tabBar;
  void handleMessage(const Message& message) override {
    if (message.msgId == "1002") tabBar.push_back(message.message);
  }
};

// Stores the committed order as the favourites page does.
struct Page : PriceEditChooseViewControllerDelegate {
  std::vector<Keys> commits;
  void reloadPriceEditChooseViewControllerDataList(const std::vector<std::shared_ptr<_HQ_stock_info>>& list) override {
    commits.push_back(beanKeys(list));
    PriceChooseCach::instance()->insertCachChooseHQList(list);
  }
};

class FavouritesEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = pf::installManualClock(1773641100);
    AppContextImpl::resetInstance();
    context = AppContextImpl::initWithMessageDelegate(inbox);
    quotes_test::freshStores();
  }
  void TearDown() override { AppContextImpl::resetInstance(); }

  // Makes the codes favourites in this order (the first one first).
  void favourites(const Keys& keys) {
    auto pool = _HQStockPool_::init();
    for (const auto& key : keys) {
      auto colon = key.find(':');
      auto entry = pool->getStockByStkCode(key.substr(colon + 1), key.substr(0, colon));
      ASSERT_TRUE(entry) << key;
      HQStockFocus::changeFocus(*entry);
    }
  }
  Keys stored() { return beanKeys(PriceChooseCach::instance()->queryChooseHQ()); }
  std::string poolChoose() {
    return pf::UserDefaults::standard().string(HQStockFocus::kStkPoolChoose).value_or("<none>");
  }

  void open() { open(PriceChooseCach::instance()->queryChooseHQ()); }
  // With the rows the favourites page shows.
  void open(const std::vector<std::shared_ptr<_HQ_stock_info>>& rows) {
    auto root = std::make_shared<pf::ViewController>();
    host = std::make_unique<quotes_test::Host>(root);
    drawer = pf::DrawerController::create(host->nav);
    drawer->setOpenDrawerGestureModeMask(14);
    drawer->setCloseDrawerGestureModeMask(126);
    pf::ViewController::setRootViewController(host->window, drawer);
    editor = std::make_shared<PriceEditChooseViewController>();
    editor->init(context, rows);
    editor->setDelegate(page);
    host->nav->pushViewController(editor, false);
    settle();
  }
  void settle() {
    clock->advance(0.5);
    host->window->layoutIfNeeded();
  }
  PriceEditChooseView& view() { return *editor->priceEditChooseView(); }
  Keys shown() { return beanKeys(view().dataList()); }
  pf::Point rowPoint(int row, float x) {
    auto& table = *view().table();
    pf::Rect r = table.rectForRowAtIndexPath({0, row});
    return table.convertPoint({x, r.y() + r.height() / 2}, nullptr);
  }
  // A finger on the row right of its tick box, moved to another row.
  void dragRow(int from, int to) {
    touches.drag(rowPoint(from, 240), rowPoint(to, 240));
    settle();
  }
  void tick(int row) {
    touches.tap(rowPoint(row, 36));
    settle();
  }
  void tapId(const std::string& id) {
    auto control = std::dynamic_pointer_cast<pf::Control>(quotes_test::findId(*host->window, id));
    ASSERT_TRUE(control) << id;
    control->sendActionsForControlEvents(pf::Control::TouchUpInside);
    settle();
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
  std::shared_ptr<AppContextImpl> context;
  std::shared_ptr<Page> page = std::make_shared<Page>();
  std::unique_ptr<quotes_test::Host> host;
  std::shared_ptr<pf::DrawerController> drawer;
  std::shared_ptr<PriceEditChooseViewController> editor;
  pf::TouchInjector touches;
};

const Keys kFour = {"SH:600000", "SZ:000002", "HK:00700", "SH:000001"};

TEST_F(FavouritesEditor, DraggedOrderIsCommittedByDone) {
  favourites(kFour);
  open();
  EXPECT_EQ(inbox->tabBar, (Keys{"close", "close"}));
  EXPECT_EQ(drawer->openDrawerGestureModeMask(), 0u);
  EXPECT_EQ(drawer->closeDrawerGestureModeMask(), 0u);
  EXPECT_TRUE(view().table()->isEditing());
  EXPECT_TRUE(host->nav->topViewController()->navigationItem()->leftBarButtonItems().size() > 0);
  auto del = std::dynamic_pointer_cast<pf::Button>(quotes_test::findId(*host->window, "edit.delete"));
  ASSERT_TRUE(del);
  EXPECT_TRUE(
      quotes_test::sameImage(del->backgroundImageForState(pf::Control::Normal), pf::Image::named("stocks_delete.png")));
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("favourites_editor.png")));

  dragRow(2, 0);
  const Keys moved = {"HK:00700", "SH:600000", "SZ:000002", "SH:000001"};
  EXPECT_EQ(shown(), moved);
  EXPECT_EQ(stored(), kFour);  // nothing is stored before "完成"
  tapId("edit.done");
  EXPECT_EQ(page->commits, (std::vector<Keys>{moved}));
  EXPECT_EQ(stored(), moved);
  EXPECT_EQ(poolChoose(), "HK:00700,SH:600000,SZ:000002,SH:000001");
  EXPECT_EQ(host->nav->viewControllers().size(), 1u);
  EXPECT_EQ(inbox->tabBar.back(), "open");
  EXPECT_EQ(drawer->openDrawerGestureModeMask(), 14u);
  EXPECT_EQ(drawer->closeDrawerGestureModeMask(), 126u);
}

TEST_F(FavouritesEditor, DeletesExactlyTheTickedFavourites) {
  std::vector<std::string> twelve;
  for (const auto& s : quotes_test::poolTable()) twelve.push_back(s.market + ":" + s.stkCode);
  favourites(twelve);
  open();
  tick(0);
  view().table()->scrollToRowAtIndexPath({0, 10}, pf::TableView::ScrollPosition::Top, false);
  settle();
  tick(10);
  view().table()->scrollToRowAtIndexPath({0, 0}, pf::TableView::ScrollPosition::Top, false);
  settle();
  tick(0);  // unticked again
  EXPECT_EQ(view().ticked(), (std::set<std::string>{twelve[10]}));
  tapId("edit.delete");
  Keys left = twelve;
  left.erase(left.begin() + 10);
  EXPECT_EQ(stored(), left);
  EXPECT_EQ(shown(), left);
  EXPECT_TRUE(view().ticked().empty());
  auto first = std::dynamic_pointer_cast<PriceEditChooseTableViewCell>(view().table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first && first->checkBox());
  EXPECT_FALSE(first->checkBox()->isChecked());
}

TEST_F(FavouritesEditor, TheLastRowsScrollIntoViewAboveTheScreenEdge) {
  std::vector<std::string> twelve;
  for (const auto& s : quotes_test::poolTable()) twelve.push_back(s.market + ":" + s.stkCode);
  favourites(twelve);
  open();
  // The screen is the editor's root view, under the translucent bar.
  auto root = editor->view();
  const float screenBottom = root->convertRect(root->bounds(), nullptr).maxY();
  auto table = view().table();
  const pf::Rect tableInWindow = table->convertRect(table->bounds(), nullptr);
  EXPECT_EQ(tableInWindow.y(), 64 + PriceEditChooseView::kTopBarHeight);
  EXPECT_LE(tableInWindow.maxY(), screenBottom);
  // As far down as the list goes (a drag on a row moves the row).
  table->scrollToRowAtIndexPath({0, 11}, pf::TableView::ScrollPosition::Bottom, false);
  settle();
  const pf::Rect last = table->convertRect(table->rectForRowAtIndexPath({0, 11}), nullptr);
  EXPECT_LE(last.maxY(), screenBottom);
  EXPECT_GE(last.y(), tableInWindow.y());
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("favourites_editor_end.png")));
  tick(11);
  EXPECT_EQ(view().ticked(), (std::set<std::string>{shown()[11]}));
}

TEST_F(FavouritesEditor, ATickFollowsItsFavouriteAndADeleteDropsTheDrag) {
  favourites(kFour);
  open();
  tick(1);  // SZ:000002
  dragRow(1, 3);
  EXPECT_EQ(shown(), (Keys{"SH:600000", "HK:00700", "SH:000001", "SZ:000002"}));
  tapId("edit.delete");
  EXPECT_EQ(stored(), (Keys{"SH:600000", "HK:00700", "SH:000001"}));

  // A drag followed by a delete with nothing ticked: the store's order.
  dragRow(2, 0);
  EXPECT_EQ(shown(), (Keys{"SH:000001", "SH:600000", "HK:00700"}));
  tapId("edit.delete");
  EXPECT_EQ(shown(), (Keys{"SH:600000", "HK:00700", "SH:000001"}));
}

TEST_F(FavouritesEditor, AFavouriteThePoolDoesNotKnowIsDeletedAllTheSame) {
  favourites(kFour);
  // The pool is refreshed and no longer lists Hong Kong's 00700.
  auto table = quotes_test::poolTable();
  std::erase_if(table, [](const _HQ_stock_base& s) { return s.stkCode == "00700"; });
  _HQStockPool_::resetShared();
  _HQStockPool_::init()->upadateStkPoll(table);
  ASSERT_FALSE(_HQStockPool_::init()->getStockByStkCode("00700", "HK"));
  open();
  tick(2);
  tapId("edit.delete");
  EXPECT_EQ(stored(), (Keys{"SH:600000", "SZ:000002", "SH:000001"}));
  EXPECT_EQ(shown(), stored());
  EXPECT_EQ(poolChoose().find("HK:00700"), std::string::npos) << poolChoose();
  EXPECT_NE(poolChoose().find("SH:600000"), std::string::npos) << poolChoose();
}

TEST_F(FavouritesEditor, CommittingAnEmptyList) {
  favourites({"SH:600000"});
  open();
  tick(0);
  tapId("edit.delete");
  EXPECT_TRUE(shown().empty());
  tapId("edit.done");
  EXPECT_EQ(page->commits, (std::vector<Keys>{{}}));
  EXPECT_EQ(poolChoose(), "");
}

// A store that cannot be read (a folder in the quote database's place):
// the editor has the key-value store's copy, as the page shows it. A
// delete is refused and told, and the rows stay as they were shown, the
// drag included; nothing is lost, and "完成" hands them all back.
TEST_F(FavouritesEditor, ARefusedDeleteLeavesTheRowsAsShown) {
  const Keys five = {"SH:600000", "SZ:000002", "HK:00700", "SH:000001", "SZ:399001"};
  favourites(five);
  ASSERT_TRUE(HQPoolDB::closeDatabase());
  const std::string path = HQPoolDB::session()->dbPath();
  for (const char* suffix : {"", "-wal", "-shm"}) pf::files::remove(path + suffix);
  // The folder goes however the test ends: the tests after it (in the same
  // process) open the database there.
  struct FolderInTheDatabasesPlace {
    std::string path;
    ~FolderInTheDatabasesPlace() {
      HQPoolDB::closeDatabase();
      std::filesystem::remove_all(path);
    }
  } folder{path};
  ASSERT_TRUE(pf::files::makeDirs(path));
  ASSERT_FALSE(PriceChooseCach::instance()->readChooseHQ());
  open(HQStockFocus::copiedBeans());
  ASSERT_EQ(shown(), five);

  dragRow(4, 0);
  const Keys dragged = {"SZ:399001", "SH:600000", "SZ:000002", "HK:00700", "SH:000001"};
  ASSERT_EQ(shown(), dragged);
  tick(2);
  tapId("edit.delete");
  auto told = pf::ProgressHUD::HUDForView(host->window);
  ASSERT_TRUE(told);
  EXPECT_EQ(told->labelText(), HQStockFocus::kDeleteFailedText);
  EXPECT_EQ(shown(), dragged);
  EXPECT_EQ(view().table()->numberOfRowsInSection(0), 5);
  EXPECT_TRUE(view().ticked().empty());
  EXPECT_EQ(poolChoose(), "SH:600000,SZ:000002,HK:00700,SH:000001,SZ:399001");
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("favourites_editor_delete_refused.png")));

  tapId("edit.done");
  EXPECT_EQ(page->commits, (std::vector<Keys>{dragged}));
}

// The quote database lost where there was no room for the bundle's seed:
// the file SQLite makes in its place is bare (no table), and the page shows
// the copy's favourites named from the stock table the pool loaded. With
// room again, a delete in the editor brings the copy's list into the file
// first; the rows the editor then shows from the store bear their names as
// the page showed them, not their codes.
TEST_F(FavouritesEditor, AfterTheSettleOnABareFileTheRowsKeepTheirNames) {
  const Keys five = {"SH:600000", "SZ:000002", "HK:00700", "SH:000001", "SZ:399001"};
  favourites(five);
  ASSERT_TRUE(HQPoolDB::closeDatabase());
  const std::string path = HQPoolDB::session()->dbPath();
  for (const char* suffix : {"", "-wal", "-shm"}) pf::files::remove(path + suffix);
  ASSERT_FALSE(PriceChooseCach::instance()->readChooseHQ()) << "a bare file, the copy listing five";
  ASSERT_EQ(HQPoolDB::getStkBaseFromDB().size(), 0u);
  open(HQStockFocus::copiedBeans());
  ASSERT_EQ(shown(), five);

  tick(4);
  tapId("edit.delete");
  const Keys four(five.begin(), five.end() - 1);
  EXPECT_EQ(stored(), four);
  ASSERT_EQ(shown(), four);
  for (int row = 0; row < 4; ++row) {
    auto cell =
        std::dynamic_pointer_cast<PriceEditChooseTableViewCell>(view().table()->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    const auto& bean = *view().dataList()[static_cast<size_t>(row)];
    auto known = _HQStockPool_::getStockByStkCodeMarket(bean.stkCode(), bean.market());
    ASSERT_TRUE(known) << bean.stkCode();
    EXPECT_EQ(cell->nameLab()->text(), known->stkName) << bean.stkCode();
    EXPECT_EQ(cell->codeLab()->text(), bean.stkCode());
  }
  EXPECT_TRUE(host->window->snapshot()->writePng(quotes_test::snapshotPath("favourites_editor_bare_file_names.png")));
}

}  // namespace price_edit_choose_view_controller_test
