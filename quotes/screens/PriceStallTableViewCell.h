#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/RKLayout.h"

// One order-book level: its label ("卖5" ... "买5"), price and volume; the
// "--" of a side without data counts as 0.
struct PriceStallRow {
  std::string label;
  float price = 0;
  float volume = 0;
};

// A 15-point row of the order-book panel: label, price coloured against
// the previous close and formatted by the stock's type, volume, and on
// trade rows a buy/sell marker.
class PriceStallTableViewCell : public pf::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "PriceStallTableViewCell";

  explicit PriceStallTableViewCell(Style style = Style::Default, std::string reuseIdentifier = kReuseIdentifier);

  void drawCellWithdata(const PriceStallRow& data, float lastEndPri, const std::string& type);
  // Time, price and volume as texts (read by their numeric value), and the
  // trade's flag: "0" buy, "1" sell.
  void drawDealDetailCellWithdata(const std::array<std::string, 3>& data, float lastEndPri, const std::string& type,
                                  const std::string& flag);

  std::shared_ptr<pf::Label> firstlab();
  std::shared_ptr<pf::Label> secondlab();
  std::shared_ptr<pf::Label> thirdlab();
  const std::shared_ptr<pf::Label>& BSlab() const { return BSlab_; }
  static void setTextLabeStyle(pf::Label& label) { label.setBackgroundColor(pf::Color::clear()); }
  // An untitled 80 x 15 button at half the width, y 75.
  void LoginButton();

  // Four decimals for types "3" and "11", two for the two-decimal types,
  // three otherwise; "--" for 0, 万 and 亿 forms for large values.
  static std::string priceText(float price, const std::string& type);

 private:
  void layoutRow();
  void fillPriceAndVolume(float price, float volume, float lastEndPri, const std::string& type);

  std::shared_ptr<pf::Label> BSlab_;
  std::shared_ptr<pf::Label> firstlab_;
  std::shared_ptr<pf::Label> secondlab_;
  std::shared_ptr<pf::Label> thirdlab_;
  std::shared_ptr<RKLayout> row_;
};
