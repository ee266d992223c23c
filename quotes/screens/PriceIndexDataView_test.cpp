#include "quotes/screens/PriceIndexDataView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "platform/ui/RecordingContext.h"
#include "platform/ui/TextLayout.h"
#include "quotes/screens/PriceCellStyle.h"

namespace price_index_data_view_test {

const pf::Color kRed = PriceCellStyle::color("#FF0000");
const pf::Color kGreen = PriceCellStyle::color("#2AA459");
const pf::Color kValue = PriceCellStyle::color("#454545");

std::shared_ptr<_HQ_stock_info> quote(const char* type, float price, float change, float rate,
                                      const char* market = "SH") {
  auto s = std::make_shared<_HQ_stock_info>();
  s->setType(type);
  s->setMarket(market);
  s->setCurPri(price);
  s->setChange(change);
  s->setChangePer(rate);
  s->setLastEndPri(10.0f);
  s->setTotalCount(1000);  // traded today
  return s;
}

// The grid of a stock handed over by a list; `quoted`: the stock's own
// quote (the same bean) has come as well.
std::shared_ptr<PriceIndexDataView> grid(std::shared_ptr<_HQ_stock_info> s, bool index = false, bool bond = false,
                                         bool quoted = true) {
  const bool hk = s->market() == "HK";
  auto view = PriceIndexDataView::initWithFrame({0, 0, 320, 160}, index, bond, s, hk);
  if (quoted) view->receivePassDataWithinfo(s);
  return view;
}

// The values of the upper right and of the lower grid, by label.
std::map<std::string, std::string> values(PriceIndexDataView& view) {
  view.updateTexts();
  std::map<std::string, std::string> out = {
      {"今开", view.startPriLab}, {"昨收", view.lastEndLab}, {"成交量", view.totalCount}, {"振幅", view.swing}};
  for (const auto& cell : view.cells()) out[cell.label] = cell.value;
  return out;
}

TEST(PriceIndexDataView, PriceChangeAndRateByTypeAndDirection) {
  struct Case {
    const char* type;
    float price, change, rate;
    const char *priceText, *changeText, *rateText;
    pf::Color color;
  };
  const Case cases[] = {
      {"0", 10.5f, 0.2f, 1.94f, "10.50", "+0.20", "+1.94%", kRed},
      {"0", 10.5f, -0.2f, -1.87f, "10.50", "-0.20", "-1.87%", kGreen},
      {"0", 10.5f, 0, 0, "10.50", "0.00", "0.00%", pf::Color::black()},
      {"11", 1.2345f, -0.0123f, -1.0f, "1.235", "-0.012", "-1.00%", kGreen},
      {"11", 1.2345f, 0, 0, "1.235", "+0.000", "0.00%", pf::Color::black()},
      // A bond shows three decimals.
      {"6", 100.1234f, 0.1f, 0.1f, "100.123", "+0.100", "+0.10%", kRed},
      {"7", 3200.456f, 12.3f, 0.39f, "3200.46", "+12.30", "+0.39%", kRed},
  };
  for (const Case& c : cases) {
    auto view = grid(quote(c.type, c.price, c.change, c.rate));
    view->updateTexts();
    EXPECT_EQ(view->curPriLab, c.priceText) << c.type << " " << c.price;
    EXPECT_EQ(view->changeLab, c.changeText) << c.type << " " << c.change;
    EXPECT_EQ(view->changePercLab, c.rateText) << c.type << " " << c.rate;
    EXPECT_EQ(view->changeColor(), c.color) << c.type << " " << c.rate;
  }
}

TEST(PriceIndexDataView, TwelveCellsForStocksIndexesAndBonds) {
  auto s = quote("0", 10.5f, 0.2f, 1.94f);
  s->setHighPri(10.8f);
  s->setLowPri(9.9f);
  s->setTotalPri(125000000.0f);
  s->setTotalCount(0);
  s->setOutDisk(15000);
  s->setInDisk(9000);
  s->setTotalMarketCap(0);
  s->setTTM(12.346f);
  s->setHuanshou(0.56f);
  s->setFlowsMarketValue(3.2e9f);
  s->setVolumeRatio(1.2f);
  s->setSwingInfo(2.5f);
  auto stock = grid(s);
  stock->updateTexts();
  const std::vector<PriceIndexDataView::Cell> expected = {
      {"最高", "10.80", kRed},   {"最低", "9.90", kGreen},    {"成交额", "1.25亿", kValue},
      {"外盘", "1.50万", kRed},  {"内盘", "9000.00", kGreen}, {"市值", "--", kValue},
      {"市盈", "12.35", kValue}, {"换手", "0.56%", kValue},   {"流通市值", "32.00亿", kValue},
      {"量比", "1.20", kValue},  {"每手", "100", kValue},     {"币种", "RMB", kValue},
  };
  const auto cells = stock->cells();
  ASSERT_EQ(cells.size(), expected.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].label, expected[i].label) << i;
    EXPECT_EQ(cells[i].value, expected[i].value) << expected[i].label;
    EXPECT_EQ(cells[i].valueColor, expected[i].valueColor) << expected[i].label;
  }
  // A volume of 0 reads 0.00, an amount of 0 "--".
  EXPECT_EQ(stock->totalCount, "0.00");
  EXPECT_EQ(stock->swing, "2.50%");

  // An index: the 30-day average in short form, "--" before it arrives.
  auto index = grid(quote("7", 3200, 1, 0.1f), true);
  index->updateTexts();
  EXPECT_EQ(index->cells()[6].label, "30日均量");
  EXPECT_EQ(index->cells()[6].value, "--");
  EXPECT_EQ(index->cells()[5].label, "市值");
  index->receiveAverageOf30("125000000");
  EXPECT_TRUE(index->isHaveData());
  index->updateTexts();
  EXPECT_EQ(index->cells()[6].value, "1.25亿");
  // An index has no market value and no turnover.
  EXPECT_EQ(index->cells()[5].value, "--");
  EXPECT_EQ(index->cells()[7].label, "换手");
  EXPECT_EQ(index->cells()[7].value, "--");

  // A bond: face value 100.0 and the average in place of the P/E.
  auto bond = grid(quote("6", 100, 0, 0), false, true);
  EXPECT_TRUE(bond->isIndex());
  bond->updateTexts();
  EXPECT_EQ(bond->cells()[5].label, "面额");
  EXPECT_EQ(bond->cells()[5].value, "100.0");
  EXPECT_EQ(bond->cells()[6].label, "30日均量");
}

TEST(PriceIndexDataView, AStockWithoutAQuoteShowsNoMadeUpZeros) {
  auto s = quote("0", 0, 0, 0);
  s->setLastEndPri(0);
  auto view = grid(s, false, false, false);
  view->updateTexts();
  EXPECT_EQ(view->curPriLab, "--");
  EXPECT_EQ(view->changeLab, "--");
  EXPECT_EQ(view->changePercLab, "--");
  EXPECT_EQ(view->lastEndLab, "--");
  for (const auto& cell : view->cells()) {
    if (cell.label == "每手" || cell.label == "币种") continue;
    EXPECT_EQ(cell.value, "--") << cell.label;
  }
  // Its quote comes.
  auto q = quote("0", 10.5f, 0.5f, 5);
  view->receivePassDataWithinfo(q);
  view->updateTexts();
  EXPECT_EQ(view->curPriLab, "10.50");
}

// Opened from a list whose bean has a price (and zeros for all it does
// not carry) while the stock's first quote fails: the list's price, and
// "--" for every field only the stock's own quote gives.
TEST(PriceIndexDataView, AListsPriceBeforeTheFirstQuoteShowsNoZeros) {
  for (const char* market : {"SH", "HK"}) {
    const bool hk = std::string(market) == "HK";
    const char* type = hk ? "3" : "0";
    auto listed = quote(type, 8.22f, 0.12f, 1.48f, market);
    listed->setLastEndPri(0);
    auto view = grid(listed, false, false, false);
    auto shown = values(*view);
    EXPECT_EQ(view->curPriLab, hk ? "8.220" : "8.22") << market;
    EXPECT_EQ(view->changePercLab, "+1.48%") << market;
    for (const auto& [label, value] : shown) {
      if (label == "币种" || (label == "每手" && !hk)) continue;
      if (label == "成交价") {
        EXPECT_EQ(value, "8.220");  // the price, as the list had it
        continue;
      }
      EXPECT_EQ(value, "--") << market << " " << label;
    }
    // The quote comes: its values, a Hong Kong share's prices all with
    // the three decimals of its price.
    auto q = quote(type, 8.25f, 0.15f, 1.85f, market);
    q->setStartPri(8.1f);
    q->setHighPri(8.3f);
    q->setPerHand(500);
    view->receivePassDataWithinfo(q);
    shown = values(*view);
    EXPECT_EQ(shown["今开"], hk ? "8.100" : "8.10");
    EXPECT_EQ(shown["昨收"], hk ? "10.000" : "10.00");
    EXPECT_EQ(shown["最高"], hk ? "8.300" : "8.30");
    if (hk) {
      EXPECT_EQ(shown["每手"], "500");
    }
  }
}

// A quote whose fields the server left unreadable (NaN): "--" for each,
// never "nan" or a made-up 0.00.
TEST(PriceIndexDataView, FieldsAQuoteDoesNotHaveShowNoValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const char* market : {"SH", "HK"}) {
    auto q = quote("0", 10.5f, 0.2f, 1.94f, market);
    q->setStartPri(nan);
    q->setHighPri(nan);
    q->setLowPri(nan);
    q->setTotalPri(nan);
    q->setTotalCount(nan);
    q->setTTM(nan);
    q->setPerHand(nan);
    auto view = grid(q);
    auto shown = values(*view);
    for (const char* label : {"今开", "最高", "最低", "成交额", "成交量"}) {
      EXPECT_EQ(shown[label], "--") << market << " " << label;
    }
    if (std::string(market) == "HK") {
      EXPECT_EQ(shown["每手"], "--");
    } else {
      EXPECT_EQ(shown["市盈"], "--");
    }
    EXPECT_EQ(view->curPriLab, "10.50") << market;
    // Drawn: no "nan" anywhere.
    pf::RecordingContext ctx;
    view->drawRect(ctx, view->bounds());
    for (const pf::DrawOp& op : ctx.ops()) EXPECT_EQ(op.text.find("nan"), std::string::npos) << op.text;
  }
  // A Hong Kong quote with a lot of 0 shares: no lot.
  auto hk = quote("3", 3.2f, 0.1f, 3, "HK");
  EXPECT_EQ(values(*grid(hk))["每手"], "--");
}

// Before the first trade of the day the quote carries the previous close as
// its price and zeros for the day: the price and the previous close show,
// the day's figures and the change "--", in no colour of a rise or fall.
// The first trade brings them.
TEST(PriceIndexDataView, BeforeTheFirstTradeTheDaysFiguresShowNoValue) {
  for (const char* type : {"0", "7"}) {
    auto s = quote(type, 10.0f, 0, 0);
    s->setTotalCount(0);
    // What does not come from the day's trade is known.
    s->setTTM(31.01f);
    s->setTotalMarketCap(1.65e10f);
    s->setFlowsMarketValue(1.2e10f);
    auto view = grid(s, std::string(type) == "7");
    auto shown = values(*view);
    EXPECT_EQ(view->curPriLab, "10.00") << type;
    EXPECT_EQ(shown["昨收"], "10.00") << type;
    EXPECT_EQ(view->changeLab, "--") << type;
    EXPECT_EQ(view->changePercLab, "--") << type;
    for (const char* label : {"今开", "最高", "最低", "成交量", "成交额", "振幅", "外盘", "内盘", "换手", "量比"}) {
      EXPECT_EQ(shown[label], "--") << type << " " << label;
    }
    for (const auto& cell : view->cells()) {
      if (cell.value == "--") {
        EXPECT_EQ(cell.valueColor, kValue) << type << " " << cell.label;
      }
    }
    pf::RecordingContext ctx;
    view->drawRect(ctx, view->bounds());
    for (const pf::DrawOp& op : ctx.ops()) {
      for (const char* zero : {"0.00", "0.00%", "+0.00", "0.000", "0.000%"}) EXPECT_NE(op.text, zero) << type;
    }

    s->setStartPri(10.1f);
    s->setHighPri(10.2f);
    s->setLowPri(10.1f);
    s->setTotalCount(300);
    s->setChange(0.1f);
    s->setChangePer(1);
    shown = values(*view);
    EXPECT_EQ(shown["今开"], "10.10") << type;
    EXPECT_EQ(shown["最高"], "10.20") << type;
    EXPECT_EQ(view->changePercLab, "+1.00%") << type;
  }
}

TEST(PriceIndexDataView, NineCellsForAHongKongStock) {
  auto s = quote("3", 320.4f, -2.2f, -0.68f, "HK");
  s->setHKBuy1(320.2f);
  s->setHKSell1(320.4f);
  s->setPerHand(100);
  s->setHighPri(10);
  auto hk = grid(s);
  hk->updateTexts();
  const auto cells = hk->cells();
  ASSERT_EQ(cells.size(), 9u);
  const char* labels[] = {"最高", "最低", "成交额", "每手", "市值", "币种", "买一", "卖一", "成交价"};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(cells[i].label, labels[i]);
  EXPECT_EQ(cells[0].valueColor, pf::Color::black());  // the high at the previous close
  EXPECT_EQ(cells[3].value, "100");
  EXPECT_EQ(cells[5].value, "HK");
  // The first levels and the trade price with the price's three decimals.
  EXPECT_EQ(hk->curPriLab, "320.400");
  EXPECT_EQ(cells[6].value, "320.200");
  EXPECT_EQ(cells[8].value, "320.400");
}

// A Hong Kong share's first levels before the open and in the session: a
// level without a price (no order there yet) shows "--", like the rest of
// the day's figures before the first trade, never 0.000.
TEST(PriceIndexDataView, HongKongFirstLevelsWithoutAnOrderShowNoValue) {
  struct Case {
    const char* what;
    bool traded;
    float buy1, sell1;
    const char* buyText;
    const char* sellText;
  } cases[] = {
      {"before the open", false, 0, 0, "--", "--"},
      {"in the session", true, 8.1f, 8.12f, "8.100", "8.120"},
      {"no seller in the session", true, 8.1f, 0, "8.100", "--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = quote("3", 8.11f, 0, 0, "HK");
    s->setLastEndPri(8.11f);
    s->setTotalCount(c.traded ? 5000 : 0);
    s->setHKBuy1(c.buy1);
    s->setHKSell1(c.sell1);
    auto shown = values(*grid(s));
    EXPECT_EQ(shown["买一"], c.buyText);
    EXPECT_EQ(shown["卖一"], c.sellText);
    EXPECT_EQ(shown["成交价"], "8.110");
  }
}

TEST(PriceIndexDataView, DrawsTheCellsInRowsOfThreeRightAligned) {
  for (const char* market : {"SH", "HK"}) {
    auto view = grid(quote("0", 10.5f, 0.2f, 1.94f, market));
    pf::RecordingContext ctx;
    view->drawRect(ctx, view->bounds());
    const auto cells = view->cells();
    const int rows = cells.size() == 12 ? 4 : 3;
    for (size_t i = 0; i < cells.size(); ++i) {
      const float y = 80 + static_cast<float>(i / 3) * 80.0f / static_cast<float>(rows);
      const pf::DrawOp* label = nullptr;
      for (const pf::DrawOp& op : ctx.ops()) {
        if (op.kind == pf::DrawOp::Kind::Text && op.text == cells[i].label && op.textRect.y() == y) label = &op;
      }
      ASSERT_TRUE(label) << market << " " << cells[i].label;
      EXPECT_FLOAT_EQ(label->textRect.x(), static_cast<float>(i % 3) * 320.0f / 3 + 5) << cells[i].label;
    }
    // The price centred in the upper left quarter.
    const pf::DrawOp* price = ctx.findText("10.50");
    ASSERT_TRUE(price);
    EXPECT_NEAR(price->textRect.x() + price->textSize.width / 2, 80, 0.5f);
    EXPECT_EQ(price->color(), kRed);
  }
}

// Each value ends at its third's right edge and starts after its label,
// however long: "30日均量9876.54万" must not run into "流通市值…".
TEST(PriceIndexDataView, LongValuesStayClearOfTheirLabelAndTheNextCell) {
  auto s = quote("7", 3200, 1, 0.1f);
  s->setFlowsMarketValue(6.776427e12f);
  s->setTotalPri(9.87654e11f);
  auto view = grid(s, true);
  view->receiveAverageOf30("98765432");
  pf::RecordingContext ctx;
  view->drawRect(ctx, view->bounds());
  const float third = 320.0f / 3;
  const auto cells = view->cells();
  for (size_t i = 0; i < cells.size(); ++i) {
    const pf::DrawOp* label = nullptr;
    const pf::DrawOp* value = nullptr;
    const float left = static_cast<float>(i % 3) * third;
    for (const pf::DrawOp& op : ctx.ops()) {
      if (op.kind != pf::DrawOp::Kind::Text || op.textRect.y() < 80) continue;
      if (op.textRect.x() < left || op.textRect.x() >= left + third) continue;
      if (op.text == cells[i].label && !label) {
        label = &op;
      } else if (label && op.text == cells[i].value && std::abs(op.textRect.y() - label->textRect.y()) < 0.5f) {
        value = &op;
      }
    }
    ASSERT_TRUE(label && value) << cells[i].label;
    EXPECT_GE(value->textRect.x(), label->textRect.x() + label->textSize.width + 2) << cells[i].label;
    EXPECT_LE(value->textRect.x() + value->textSize.width, left + third - 4) << cells[i].label;
  }
  EXPECT_EQ(cells[6].value, "9876.54万");
  EXPECT_EQ(cells[8].value, "67764.27亿");
}

}  // namespace price_index_data_view_test
