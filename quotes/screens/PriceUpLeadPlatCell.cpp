/*
 * Draws one row of the sector lists in either of two layouts: a sector beside the box of its
 * leading stock, or a single member stock. A drawing first takes off the containers the previous
 * one added, then nests the labels in new ones. The labels themselves are built on first use and
 * kept, so a drawing must set afresh whatever text and colour depend on the record. Widths are
 * shares of the cell's width, so the cell needs its real bounds before the first drawing.
 */
#include "quotes/screens/PriceUpLeadPlatCell.h"

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/QuoteText.h"
#include "widgets/RKSpacer.h"

namespace {

constexpr float kRowHeight = PriceNormalCell::kRowHeight;

// A layout container: mode 0 a row, 1 a column; align 0 left, 1 right,
// 2 centre.
std::shared_ptr<RKLayout> container(const pf::Rect& frame, int32_t mode, int32_t align) {
  auto layout = std::make_shared<RKLayout>(frame, mode, 0);
  layout->setHorizontalAlign(align);
  return layout;
}

// A clear spacer, 1 wide, that pushes the labels after it down a column: by 13 in the name
// columns, by 9 in the leader's box.
std::shared_ptr<RKSpacer> gap(float height) {
  auto spacer = RKSpacer::spacerWithWidth(1, height);
  spacer->setBackgroundColor(pf::Color::clear());
  return spacer;
}

// The leading stock's box: red when it rose, green when it fell, black
// when unchanged.
pf::Color boxColor(float change) {
  if (change > 0) return PriceCellStyle::color("#FF393F");
  if (change < 0) return PriceCellStyle::color("#00A93D");
  return pf::Color::black();
}

}  // namespace

// Fills the slot, one of the cell's own fields, on the first call and returns that same label
// afterwards. The size, font and colours passed later are ignored, so a label keeps the width the
// cell had when it was made.
std::shared_ptr<pf::Label> PriceUpLeadPlatCell::label(std::shared_ptr<pf::Label>& slot, float widthShare, float height,
                                                      const pf::Font& font, const pf::Color& color,
                                                      pf::TextAlignment alignment) {
  if (!slot) {
    slot = std::make_shared<pf::Label>(pf::Rect{0, 0, widthShare * bounds().width(), height});
    slot->setFont(font);
    slot->setTextColor(color);
    slot->setTextAlignment(alignment);
    setTextLabeStyle(*slot);
  }
  return slot;
}

std::shared_ptr<pf::Label> PriceUpLeadPlatCell::BKName() {
  return label(BKName_, 0.25f, 20, pf::Font::systemFont(16), pf::Color::black(), pf::TextAlignment::Left);
}

std::shared_ptr<pf::Label> PriceUpLeadPlatCell::BKCode() {
  return label(BKCode_, 0.25f, 15, pf::Font::boldSystemFont(14), PriceCellStyle::color("#B1B1B1"),
               pf::TextAlignment::Left);
}

std::shared_ptr<pf::Label> PriceUpLeadPlatCell::upLift() {
  return label(upLift_, 0.28f, kRowHeight, pf::Font::systemFont(16), PriceCellStyle::color("#E30013"),
               pf::TextAlignment::Center);
}

std::shared_ptr<pf::Label> PriceUpLeadPlatCell::stockName() {
  return label(stockName_, 0.35f, 20, pf::Font::boldSystemFont(16), pf::Color::white(), pf::TextAlignment::Center);
}

std::shared_ptr<pf::Label> PriceUpLeadPlatCell::stockCurPriUpLift() {
  return label(stockCurPriUpLift_, 0.35f, 15, pf::Font::boldSystemFont(12), pf::Color::white(),
               pf::TextAlignment::Center);
}

// Takes off the containers of the last drawing; without this a reused cell would show two records
// on top of each other. The labels live on in their fields, and stockBox_ keeps pointing at the
// last sector's box.
void PriceUpLeadPlatCell::clearDrawing() {
  for (const auto& view : drawn_) view->removeFromSuperview();
  drawn_.clear();
}

void PriceUpLeadPlatCell::drawUpLeadPlatCell(const HQNormalBean& record) {
  clearDrawing();
  const float w = bounds().width();

  // The sector takes 0.6 of the width and its leader 0.4. On a cell 320 wide that is 192 and 128,
  // with 96 for the names and 89.6 for the change.
  auto sector = container({0, 0, 0.6f * w, kRowHeight}, 0, 1);
  auto names = container({0, 0, 0.3f * w, kRowHeight}, 1, 2);
  names->addSubview(gap(13));
  BKName()->setText(record.BKName());
  names->addSubview(BKName());
  BKCode()->setText(record.BKCode());
  names->addSubview(BKCode());
  sector->addSubview(names);
  // A sector record holds the change as a fraction: 0.0123 is shown as 1.23 percent.
  const float change = record.upLift() * 100;
  upLift()->setText(QuoteText::signedPercent(change));
  upLift()->setTextColor(PriceCellStyle::riseFall(change));
  sector->addSubview(upLift());

  auto leader = std::make_shared<pf::View>(pf::Rect{0.6f * w, 0, 0.4f * w, kRowHeight});
  // The box is 0.35 wide in a part 0.4 wide and starts 0.025 in, which leaves equal margins on
  // both sides. The gap and the two labels use 9 + 20 + 15 = 44 of its height of 50.
  stockBox_ = container({0.025f * w, 4.5f, 0.35f * w, 50}, 1, 2);
  // The sign alone decides the colour, so the fraction can be passed without the factor of 100.
  stockBox_->setBackgroundColor(boxColor(record.stockUpLift()));
  stockBox_->addSubview(gap(9));
  stockName()->setText(record.stockName());
  stockBox_->addSubview(stockName());
  const float stockChange = record.stockUpLift() * 100;
  std::string leaderLine = QuoteText::fixed(record.stockPrice(), 2);
  leaderLine.append(" (").append(QuoteText::signedPercent(stockChange)).append(")");
  stockCurPriUpLift()->setText(leaderLine);
  stockBox_->addSubview(stockCurPriUpLift());
  leader->addSubview(stockBox_);

  // The cast gives both list elements one pointer type, which the braced list needs.
  for (const auto& view : {std::static_pointer_cast<pf::View>(sector), leader}) {
    addSubview(view);
    drawn_.push_back(view);
  }
}

void PriceUpLeadPlatCell::drawPlatStockCell(const HQNormalBean& bean) {
  clearDrawing();
  const float w = bounds().width();
  auto row = container({0, 0, w, kRowHeight}, 0, 2);
  auto names = container({0, 0, 0.35f * w, kRowHeight}, 1, 1);
  names->addSubview(gap(13));
  stkName()->setText(bean.stkName());
  names->addSubview(stkName());
  stkCode()->setText(bean.stkCode());
  names->addSubview(stkCode());
  row->addSubview(names);

  // A stock's quote already holds its change in percent, so unlike the sector's it is not
  // multiplied by 100.
  const float change = bean.changePer();
  curPri()->setText(QuoteText::fixed(bean.curPri(), 2));
  curPri()->setTextColor(PriceCellStyle::riseFall(change));
  row->addSubview(curPri());
  changePer()->setText(QuoteText::signedPercent(change));
  changePer()->setTextColor(PriceCellStyle::riseFall(change));
  row->addSubview(changePer());

  addSubview(row);
  drawn_.push_back(row);
}
