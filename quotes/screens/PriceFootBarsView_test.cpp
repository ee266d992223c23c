/*
 * Runs the foot bar in a window against the favourites store, with a delegate that records each
 * request and can be told not to store it. The fixture empties the store around each test, because
 * a bar reads its favourites state while it is being built. Tests then compare frames with the
 * layout formulas, tap the favourites button, or call the action method for buttons that are not
 * on the bar. A separate test reads single pixels of the icons to tell plus from minus.
 */
#include "quotes/screens/PriceFootBarsView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"
#include "quotes/data/PriceChooseCach.h"
#include "quotes/screens/StockImage.h"
#include "store/VXSqlDBManager.h"

namespace price_foot_bars_view_test {

// Stores what the bar asks for, as the detail screen does.
struct Screen : PriceFootBarsView_Delegate {
  // Set to false, it makes a change go unstored while the request is still recorded.
  bool stores = true;
  // One entry for each request, true for add and false for remove, so comparing the whole vector
  // also checks the number of taps that got through.
  std::vector<bool> asked;
  std::vector<std::pair<std::string, std::string>> trades;
  void addOptionalWithPriceData(std::shared_ptr<_HQ_stock_info> stock, bool isAdd) override {
    asked.push_back(isAdd);
    if (!stores) return;
    if (isAdd) {
      PriceChooseCach::instance()->cachChooseHQStock(stock);
    } else {
      PriceChooseCach::instance()->deleteChooseCacheMarketCode(stock->market(), stock->stkCode());
    }
  }
  void doJumpTradeViewController(const std::string& direction, const std::string& code) override {
    trades.emplace_back(direction, code);
  }
};

class PriceFootBarsViewTest : public ::testing::Test {
 protected:
  // Resets before as well as after, so favourites left by an earlier test cannot change the first
  // title.
  void SetUp() override {
    reset();
    clock = pf::installManualClock(1'700'000'000);
    window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    stock = std::make_shared<_HQ_stock_info>();
    stock->setMarket("SH");
    stock->setStkCode("600000");
    stock->setStkName("浦发银行");
    stock->setType("0");
  }
  void TearDown() override { reset(); }
  // The database is emptied before the cache instance is dropped, so that an instance made later
  // does not find old favourites there.
  static void reset() {
    VXSqlDBManager::shareInstance()->isUseDBCache(true);
    VXSqlDBManager::shareInstance()->clearAllCacheDB();
    PriceChooseCach::resetInstance();
  }
  std::shared_ptr<PriceFootBarsView> bar(int32_t mode) {
    // The bar is 50 high, which puts its 40 high buttons at y = 5, the value expected in the
    // layout test.
    auto b = PriceFootBarsView::initWithFrame({0, 430, 320, 50}, mode, stock, screen);
    window->addSubview(b);
    window->layoutIfNeeded();
    return b;
  }
  void tap(const std::shared_ptr<pf::View>& v) {
    // Converts the view's centre from its own coordinates to the window's before touching there.
    touches.tap(v->convertPoint({v->bounds().width() / 2, v->bounds().height() / 2}, nullptr));
  }

  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<pf::Window> window;
  std::shared_ptr<_HQ_stock_info> stock;
  // The bar holds its delegate weakly, so the fixture has to keep this object alive.
  std::shared_ptr<Screen> screen = std::make_shared<Screen>();
  pf::TouchInjector touches{nullptr};
};

TEST_F(PriceFootBarsViewTest, OnlyTheFavouritesButtonIsShownWhereTheModePutsIt) {
  // The same formulas as in addToolBar(). The "add" title is the right one to measure because the
  // store is empty here.
  const float d = 2 * pf::measureText("添加自选", pf::Font::systemFont(14)).width + 30;
  const float v = (320 - 3 * d) / 4;
  struct Case {
    int32_t mode;
    float favouriteX;
    float buyX, subscribeX;  // NAN: no frame
  };
  const Case cases[] = {
      {0, 160 - d / 2, NAN, NAN},
      {1, 160 - d / 2, v, NAN},
      {2, 2 * d + 3 * v, NAN, v},
  };
  for (const Case& c : cases) {
    auto b = bar(c.mode);
    const auto fav = b->addSelfSelected();
    EXPECT_EQ(fav->superview(), b) << c.mode;
    // Five buttons are made, but a single one is a subview.
    EXPECT_EQ(b->subviews().size(), 1u) << c.mode;
    EXPECT_EQ(fav->frame(), (pf::Rect{c.favouriteX, 5, d, 40})) << c.mode;
    EXPECT_EQ(fav->currentTitle(), "添加自选");
    // NAN marks buttons that the mode leaves without a frame, and their checks are skipped.
    if (!std::isnan(c.buyX)) {
      EXPECT_FLOAT_EQ(b->buttons()[PriceFootBarsView::kBuy]->frame().x(), c.buyX);
      EXPECT_FLOAT_EQ(b->buttons()[PriceFootBarsView::kSell]->frame().x(), d + 2 * v);
    }
    if (!std::isnan(c.subscribeX)) {
      EXPECT_FLOAT_EQ(b->buttons()[PriceFootBarsView::kSubscribe]->frame().x(), c.subscribeX);
      EXPECT_FLOAT_EQ(b->buttons()[PriceFootBarsView::kBooking]->frame().x(), d + 2 * v);
    }
    b->removeFromSuperview();
  }
  // Any other mode places nothing.
  EXPECT_TRUE(bar(5)->subviews().empty());
}

TEST_F(PriceFootBarsViewTest, TheButtonShowsTheStoredFavouriteState) {
  // Must come before bar(), which reads the store once while building.
  PriceChooseCach::instance()->cachChooseHQStock(stock);
  auto b = bar(1);
  EXPECT_TRUE(b->isAdd());
  EXPECT_EQ(b->addSelfSelected()->currentTitle(), "删除自选");
  EXPECT_EQ(b->addSelfSelected()->imageForState(pf::Control::Normal), b->deleteImage());

  tap(b->addSelfSelected());
  // The stock was shown as a favourite, so the tap asks for its removal.
  EXPECT_EQ(screen->asked, (std::vector<bool>{false}));
  EXPECT_FALSE(b->isAdd());
  EXPECT_EQ(b->addSelfSelected()->currentTitle(), "添加自选");
  EXPECT_EQ(b->addSelfSelected()->imageForState(pf::Control::Normal), b->addImage());
  // Checks the store itself and not only what the button says.
  EXPECT_FALSE(PriceFootBarsView::isStoredFavourite(*stock));

  tap(b->addSelfSelected());
  EXPECT_EQ(screen->asked, (std::vector<bool>{false, true}));
  EXPECT_TRUE(b->isAdd());
  EXPECT_TRUE(PriceFootBarsView::isStoredFavourite(*stock));

  // A change that was not stored does not show as made.
  screen->stores = false;
  tap(b->addSelfSelected());
  EXPECT_EQ(screen->asked.back(), false);
  // The removal was asked for but the store still holds the stock, so reading it again brings back
  // the "delete" state.
  EXPECT_TRUE(b->isAdd());
  EXPECT_EQ(b->addSelfSelected()->currentTitle(), "删除自选");
  // Another stock of the same code in another market is not this one.
  auto other = std::make_shared<_HQ_stock_info>(*stock);
  // The copy differs in its market alone, so a match by code only would fail the next check.
  other->setMarket("SZ");
  EXPECT_FALSE(PriceFootBarsView::isStoredFavourite(*other));
}

TEST_F(PriceFootBarsViewTest, TradeButtonsAskForTheTradeScreen) {
  auto b = bar(1);
  // Called directly because these buttons are not on the bar and a tap could not reach them.
  b->selectedButAction(*b->buttons()[PriceFootBarsView::kBuy]);
  b->selectedButAction(*b->buttons()[PriceFootBarsView::kSell]);
  b->selectedButAction(*b->buttons()[PriceFootBarsView::kSubscribe]);
  b->selectedButAction(*b->buttons()[PriceFootBarsView::kBooking]);
  // Four actions give two trades, since subscribe and booking do not call the delegate.
  EXPECT_EQ(screen->trades, (std::vector<std::pair<std::string, std::string>>{{"0", "600000"}, {"1", "600000"}}));
  EXPECT_TRUE(screen->asked.empty());
}

TEST(StockImage, IconsAreLineDrawingsOfTheirSize) {
  auto images = StockImage::instance();
  EXPECT_EQ(images, StockImage::instance());
  auto add = images->addImage(pf::Color::white(), 10);
  auto remove = images->deleteImage(pf::Color::white(), 10);
  ASSERT_TRUE(add && remove);
  // The icon is 21 wide and high, so its centre lies at 10.5, the coordinate used for the strokes
  // below.
  EXPECT_EQ(add->size(), (pf::Size{21, 21}));
  EXPECT_EQ(images->buyImage()->size(), (pf::Size{22, 22}));
  EXPECT_EQ(images->sellImage()->size(), (pf::Size{22, 22}));
  // The plus has a vertical stroke through the centre, the minus none; the
  // middle of the horizontal stroke is in both.
  auto alpha = [](const pf::ImagePtr& image, float x, float y) {
    // Turns points into pixels, then reads the top byte, the alpha. At scale 2 the point (10.5, 6)
    // is column 21 of row 12 in an image 42 pixels wide, so index 12 * 42 + 21 = 525.
    const int px = static_cast<int>(x * image->scale());
    const int py = static_cast<int>(y * image->scale());
    return image->pixels()[static_cast<size_t>(py * image->pixelWidth() + px)] >> 24;
  };
  // This point lies above the centre, where only the vertical stroke passes.
  EXPECT_GT(alpha(add, 10.5f, 6), 0u);
  EXPECT_EQ(alpha(remove, 10.5f, 6), 0u);
  EXPECT_GT(alpha(remove, 7, 10.5f), 0u);
  // Size 0 gives a null image.
  EXPECT_FALSE(images->addImage(pf::Color::white(), 0));
}

}  // namespace price_foot_bars_view_test
