/*
 * Gives a table cell a set of optional labels, each built only when it is first asked for, so a
 * cell whose labels go unused does not pay for them.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the message centre. It offers a label per message field, which
// nothing fills or places; the lists write the cell's own text label.
class PriceEmailCell : public pf::TableViewCell {
public:
  explicit PriceEmailCell(Style style = Style::Default,
                          std::string reuseIdentifier = {})
      : pf::TableViewCell(style, std::move(reuseIdentifier)) {}

  void awakeFromNib() {}
  void drawNewsCell(const nlohmann::json & /*row*/) {}
  void drawMarketCell(const nlohmann::json & /*row*/) {}

// The getter creates the label if the member is null, so it does not return null, and it hands out
// a reference to the member itself. Setting null therefore makes the next get build a fresh label.
#define PRICE_EMAIL_LABEL(name)                                                \
  const std::shared_ptr<pf::Label> &name() {                                   \
    if (!name##_)                                                              \
      name##_ = std::make_shared<pf::Label>();                                 \
    return name##_;                                                            \
  }                                                                            \
  void set_##name(std::shared_ptr<pf::Label> label) {                          \
    name##_ = std::move(label);                                                \
  }
  // The argument names the getter, the setter and the member: title gives title(), set_title() and
  // title_.
  PRICE_EMAIL_LABEL(catalogid)
  PRICE_EMAIL_LABEL(datetime)
  PRICE_EMAIL_LABEL(stockcode)
  PRICE_EMAIL_LABEL(stockcode_name)
  PRICE_EMAIL_LABEL(exchange)
  PRICE_EMAIL_LABEL(msg_id)
  PRICE_EMAIL_LABEL(title)
  PRICE_EMAIL_LABEL(subscribe_code)
  PRICE_EMAIL_LABEL(issue_price)
  PRICE_EMAIL_LABEL(subscribe_date)
  PRICE_EMAIL_LABEL(subscribe_unit)
#undef PRICE_EMAIL_LABEL

private:
  // A new field needs its member here, spelled with the trailing underscore, as well as its macro
  // line above.
  std::shared_ptr<pf::Label> catalogid_, datetime_, stockcode_, stockcode_name_,
      exchange_, msg_id_, title_, subscribe_code_, issue_price_,
      subscribe_date_, subscribe_unit_;
};
