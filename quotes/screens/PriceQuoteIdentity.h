#pragma once

#include <memory>

#include "quotes/data/HQNormalBean.h"

// A quote as a screen of known securities takes it: its figures, under the
// security's own code, market, name and type. A damaged reply (texts sent
// empty, another field's value in the name's place) then never renames a
// security, and its prices keep the decimals of the security's type, not
// those of a type that did not read. A copy; the reply's bean is left
// alone.
template <class Bean>
std::shared_ptr<Bean> quoteOfSecurity(const HQNormalBean& security, const Bean& quote) {
  auto copy = std::make_shared<Bean>(quote);
  copy->setStkCode(security.stkCode());
  copy->setMarket(security.market());
  copy->setStkName(security.stkName());
  copy->setType(security.type());
  return copy;
}
