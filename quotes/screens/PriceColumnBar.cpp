/*
 * Builds the heading strip in two steps: makeColumnBar returns it empty, then each addColumnButton
 * call appends one column.
 */
#include "quotes/screens/PriceColumnBar.h"

#include "quotes/screens/PriceCellStyle.h"

std::shared_ptr<RKLayout> makeColumnBar(float width, float height) {
  auto bar = std::make_shared<RKLayout>(pf::Rect{0, 0, width, height}, 0, 0);
  bar->setHorizontalAlign(2);
  bar->setBackgroundColor(PriceCellStyle::color("#EEEEEE"));
  bar->layer().borderColor = PriceCellStyle::color("#EEEEEE");
  bar->layer().borderWidth = 0.8f;
  return bar;
}

std::shared_ptr<pf::Button> addColumnButton(RKLayout& bar, const std::string& title, float width, const pf::Font& font,
                                            int tag) {
  // The origin stays at zero for the layout to place; the height is read from the bar now, so size
  // the bar first.
  auto button = std::make_shared<pf::Button>(pf::Button::Type::Custom, pf::Rect{0, 0, width, bar.bounds().height()});
  button->setTitle(title);
  button->setTitleColor(PriceCellStyle::color("#888888"));
  button->titleLabel()->setFont(font);
  // Tags should differ within a bar, since viewWithTag finds a column by it.
  button->setTag(tag);
  bar.addSubview(button);
  return button;
}
