/*
 * Checks what the quote rows show: a cell is built, filled from a bean by one of the fillers, and
 * its labels are read back. The case tables vary the bean's type and the table type, which between
 * them choose the decimals and what stands in the change column. The fill tests read only text and
 * colour and need no layout pass; the two layout tests draw, fill and call layoutIfNeeded before
 * they read a frame.
 */
#include "quotes/screens/PriceNormalCell.h"

#include <gtest/gtest.h>

#include "quotes/data/HQListBeans.h"
#include "quotes/data/_HQ_stock_info.h"
#include "quotes/screens/PriceExpondsCell.h"
#include "quotes/screens/PriceSzShCell.h"

namespace price_normal_cell_test {

const pf::Color kRed = *pf::Color::fromHex("#FF0000");
const pf::Color kGreen = *pf::Color::fromHex("#2AA459");
const pf::Color kBlack = pf::Color::black();

// The change is given in percent and printed as it is, 1.5 as "+1.50%", while the turnover is a
// fraction, so 0.0123 reads "1.23%".
_HQ_stock_info stock(const std::string& type, float price, float changePer, float turnover = 0) {
  _HQ_stock_info b;
  b.setStkName("浦发银行");
  b.setStkCode("600000");
  b.setType(type);
  b.setCurPri(price);
  b.setChangePer(changePer);
  b.setHuanshou(turnover);
  return b;
}

// No frame is set, so the row takes the cell's default width, which RowLayoutAtTheCellsWidth
// expects to be 320.
std::shared_ptr<PriceSzShCell> drawnCell() {
  auto cell = std::make_shared<PriceSzShCell>();
  cell->drawAllStockCell();
  return cell;
}

// Table type 3 puts the turnover in the change column, yet the price keeps its colour from the
// change: with a change of -2 and a turnover of 0.0123 the price is green beside a black "1.23%".
// In these cases a turnover carries no plus sign and turns green only below zero.
TEST(PriceSzShCell, ChangeAndTurnoverColumns) {
  struct Case {
    const char* title;
    _HQ_stock_info bean;
    int32_t tableType;
    const char* price;
    pf::Color priceColor;
    const char* change;
    pf::Color changeColor;
  };
  const Case cases[] = {
      {"unchanged", stock("0", 9.87f, 0), 0, "9.87", kBlack, "0.00%", kBlack},
      {"rising", stock("0", 9.87f, 1.5f), 0, "9.87", kRed, "+1.50%", kRed},
      {"falling", stock("0", 9.87f, -0.3f), 1, "9.87", kGreen, "-0.30%", kGreen},
      {"three decimals", stock("-2", 1.2345f, 0.5f), 0, "1.235", kRed, "+0.50%", kRed},
      {"type 9 two decimals", stock("9", 1.2345f, 0), 0, "1.23", kBlack, "0.00%", kBlack},
      {"turnover", stock("0", 5, -2, 0.0123f), 3, "5.00", kGreen, "1.23%", kBlack},
      {"turnover falling", stock("0", 5, 1, -0.01f), 3, "5.00", kRed, "-1.00%", kGreen},
      {"turnover none", stock("0", 5, 1, 0), 3, "5.00", kRed, "0.00%", kBlack},
  };
  for (const Case& c : cases) {
    auto cell = drawnCell();
    cell->setDataToAllStockCell(c.bean, c.tableType);
    EXPECT_EQ(cell->stkName()->text(), "浦发银行") << c.title;
    EXPECT_EQ(cell->stkCode()->text(), "600000") << c.title;
    EXPECT_EQ(cell->curPri()->text(), c.price) << c.title;
    EXPECT_EQ(cell->curPri()->textColor(), c.priceColor) << c.title;
    EXPECT_EQ(cell->changePer()->text(), c.change) << c.title;
    EXPECT_EQ(cell->changePer()->textColor(), c.changeColor) << c.title;
  }
}

// One bean gives different decimals by filler: type "9" at 1.2345 reads 1.23 in the all-stock row
// but 1.235 in the Hong Kong and bond rows. The float nearest 101.2345 lies just below it, so
// three decimals round down to 101.234, while the one nearest 1.2345 lies just above and rounds
// up.
TEST(PriceNormalCell, PriceDecimalsByFiller) {
  struct Case {
    const char* title;
    std::function<void(PriceNormalCell&)> fill;
    const char* price;
  };
  const auto nine = stock("9", 1.2345f, 0);
  const auto bond = stock("14", 101.2345f, 0);
  const Case cases[] = {
      {"all-stock row, type 9", [&](PriceNormalCell& c) { c.setDataToAllStockCell(nine, 0); }, "1.23"},
      {"Hong Kong row, type 9", [&](PriceNormalCell& c) { c.setDataToHKStockCell(nine); }, "1.235"},
      {"bond row, type 14", [&](PriceNormalCell& c) { c.setDataToBondStockCell(bond, 0); }, "101.23"},
      {"bond row, type 14 on table 3", [&](PriceNormalCell& c) { c.setDataToBondStockCell(bond, 3); }, "101.234"},
      {"bond row, type 9", [&](PriceNormalCell& c) { c.setDataToBondStockCell(nine, 0); }, "1.235"},
      {"index row", [&](PriceNormalCell& c) { c.setDataToExpondsCell(stock("-2", 3012.3456f, 0)); }, "3012.35"},
  };
  for (const Case& c : cases) {
    PriceNormalCell cell;
    cell.drawAllStockCell();
    c.fill(cell);
    EXPECT_EQ(cell.curPri()->text(), c.price) << c.title;
  }
  // The index filler leaves the code as it was.
  PriceNormalCell cell;
  cell.stkCode()->setText("000001");
  cell.setDataToExpondsCell(stock("7", 1, 0));
  EXPECT_EQ(cell.stkCode()->text(), "000001");
}

// Flows are given in 万 (10,000) and move to 亿 at larger sizes: 12345.6万 is 1.23456亿, shown as
// "1.23亿", and -2500000万 reads "-250亿" without decimals. The amounts that stay in 万 are black
// whatever their sign, and the price takes its green from the change of -1.
TEST(PriceSzShCell, FlowRows) {
  struct Case {
    int32_t tableType;
    float flow;
    const char* text;
    pf::Color color;
  };
  const Case cases[] = {
      {5, 12345.6f, "1.23亿", kRed},
      {5, -100, "-100.00万", kBlack},
      {6, -2500000, "-250亿", kGreen},
      {6, 300, "300.00万", kBlack},
  };
  for (const Case& c : cases) {
    _HQ_Flows_info_ flow;
    flow.setStkName("平安银行");
    flow.setStkCode("000001");
    flow.setCurPri(12.345f);
    flow.setChangerPer(-1);
    flow.setFlowsMoney(c.flow);
    auto cell = drawnCell();
    cell->setDataToFlowsCell(flow, c.tableType);
    EXPECT_EQ(cell->curPri()->text(), "12.35");
    EXPECT_EQ(cell->curPri()->textColor(), kGreen);
    EXPECT_EQ(cell->changePer()->text(), c.text) << c.tableType << " " << c.flow;
    EXPECT_EQ(cell->changePer()->textColor(), c.color) << c.tableType << " " << c.flow;
  }
  // Another table type leaves the change column alone.
  _HQ_Flows_info_ flow;
  flow.setFlowsMoney(5);
  auto cell = drawnCell();
  cell->changePer()->setText("x");
  cell->setDataToFlowsCell(flow, 0);
  EXPECT_EQ(cell->changePer()->text(), "x");
}

TEST(PriceNormalCell, RowLayoutAtTheCellsWidth) {
  auto cell = drawnCell();
  cell->drawAllStockCell();  // once only
  cell->setDataToAllStockCell(stock("0", 9.87f, 1), 0);
  cell->layoutIfNeeded();
  // The row stands on the cell itself, once.
  std::vector<std::shared_ptr<pf::View>> rows;
  for (auto& v : cell->subviews()) {
    // Other subviews of the cell are passed over; a second drawAllStockCell that added its own row
    // would make the count 2.
    if (std::dynamic_pointer_cast<RKLayout>(v)) rows.push_back(v);
  }
  ASSERT_EQ(rows.size(), 1u);
  auto row = rows[0];
  EXPECT_EQ(row->frame(), (pf::Rect{0, 0, 320, 60}));
  const float w = 320;
  // At 320 points the columns are 112, 96 and 112 wide, so the price starts at 112 and the change
  // at 208.
  EXPECT_FLOAT_EQ(cell->curPri()->frame().width(), 0.30f * w);
  EXPECT_FLOAT_EQ(cell->curPri()->frame().x(), 0.35f * w);
  EXPECT_FLOAT_EQ(cell->changePer()->frame().x(), 0.65f * w);
  // Name over code, right-aligned in the first column below a 13-point gap.
  auto nameFrame = cell->stkName()->convertRect(cell->stkName()->bounds(), cell.get());
  auto codeFrame = cell->stkCode()->convertRect(cell->stkCode()->bounds(), cell.get());
  EXPECT_FLOAT_EQ(nameFrame.y(), 13);
  EXPECT_FLOAT_EQ(codeFrame.y(), 33);
  EXPECT_FLOAT_EQ(nameFrame.x() + nameFrame.width(), 0.35f * w);
  EXPECT_EQ(cell->stkCode()->textColor(), *pf::Color::fromHex("#B1B1B1"));
  EXPECT_EQ(cell->changePer()->textAlignment(), pf::TextAlignment::Center);

  EXPECT_GT(PriceNormalCell::stringShowWidth("浦发银行").width, 0);
  std::string words;
  // Sixty words make 360 characters, too long for one 480-point line, so the text must wrap and
  // grow taller than a single word.
  for (int i = 0; i < 60; ++i) words += "quote ";
  const pf::Size wrapped = PriceNormalCell::stringShowWidth(words);
  EXPECT_LE(wrapped.width, 480);
  EXPECT_GT(wrapped.height, PriceNormalCell::stringShowWidth("quote").height);
}

// What a person reads as one line: the name column's lines stand centred on
// the row, where the price and the change are centred; an index row, which
// has no code line, has its name on the numbers' line.
TEST(PriceNormalCell, NameColumnCentredOnTheNumbersLine) {
  struct Case {
    const char* what;
    std::shared_ptr<PriceNormalCell> cell;
    bool codeShown;
  } cases[] = {
      {"stock row", std::make_shared<PriceSzShCell>(), true},
      {"index row", std::make_shared<PriceExpondsCell>(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PriceNormalCell& cell = *c.cell;
    // The width comes before the drawing, since the labels take their size from it when they are
    // made.
    cell.setFrame({0, 0, 320, 60});
    cell.drawAllStockCell();
    cell.setDataToAllStockCell(stock("0", 3208.87f, -0.48f), 0);
    cell.layoutIfNeeded();
    const auto inCell = [&](const std::shared_ptr<pf::Label>& label) {
      return label->convertRect(label->bounds(), &cell);
    };
    const pf::Rect name = inCell(cell.stkName());
    const pf::Rect price = inCell(cell.curPri());
    const pf::Rect change = inCell(cell.changePer());
    EXPECT_FLOAT_EQ(price.midY(), change.midY());
    // A row without a code line never places the code label, so it has no superview even though
    // stkCode() returns one.
    EXPECT_EQ(cell.stkCode()->superview() != nullptr, c.codeShown);
    if (c.codeShown) {
      const pf::Rect code = inCell(cell.stkCode());
      EXPECT_FLOAT_EQ(code.minY(), name.maxY());
      EXPECT_NEAR((name.minY() + code.maxY()) / 2, price.midY(), 0.5f);
    } else {
      EXPECT_FLOAT_EQ(name.midY(), price.midY());
    }
  }
}

}  // namespace price_normal_cell_test
