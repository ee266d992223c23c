/*
 * Builds the stock grid cell in code: the constructor places an image and four labels on a content
 * view, and each layout pass stretches that view to the cell's bounds.
 */
#include "quotes/screens/Cell.h"

#include "quotes/screens/PriceCellStyle.h"

namespace {

std::shared_ptr<pf::Label> cellLabel(const pf::Rect& frame, float fontSize, const pf::Color& color,
                                     pf::TextAlignment alignment) {
  auto label = std::make_shared<pf::Label>(frame);
  label->setFont(pf::Font::systemFont(fontSize));
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  return label;
}

}  // namespace

// Label widths derive from the frame given here: at the default width of 100 the name spans x 34
// to 96, leaving a margin of 4.
Cell::Cell(const pf::Rect& frame) : UIGridViewCell(frame) {
  const float w = frame.width();
  auto content = std::make_shared<pf::View>(pf::Rect{0, 0, w, frame.height()});
  thumbnail_ = std::make_shared<pf::ImageView>(pf::Rect{6, 8, 24, 24});
  name_ = cellLabel({34, 6, w - 38, 18}, 14, pf::Color::black(), pf::TextAlignment::Left);
  code_ = cellLabel({34, 24, w - 38, 14}, 11, PriceCellStyle::color("#B1B1B1"), pf::TextAlignment::Left);
  pride_ = cellLabel({4, 40, w - 8, 18}, 15, pf::Color::black(), pf::TextAlignment::Center);
  percent_ = cellLabel({4, 58, w - 8, 16}, 12, pf::Color::black(), pf::TextAlignment::Center);
  for (const std::shared_ptr<pf::View>& part :
       std::initializer_list<std::shared_ptr<pf::View>>{thumbnail_, name_, code_, pride_, percent_}) {
    content->addSubview(part);
  }
  setView(content);
  addSubview(content);
  setAccessibilityIdentifier("stock.cell");
}

// Only the content view is resized; the labels keep the frames computed in the constructor.
void Cell::layoutSubviews() {
  UIGridViewCell::layoutSubviews();
  if (view()) view()->setFrame(bounds());
}
