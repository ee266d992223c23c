#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "quotes/data/HQNormalBean.h"
#include "widgets/RKLayout.h"

// The quote row: name over code, price, change. Its labels are made on
// first use, sized by the cell's width at that moment; drawAllStockCell
// lays the row out once, and a filler writes a bean into it on every reuse.
// The fillers leave the change column to the subclasses.
class PriceNormalCell : public pf::TableViewCell {
 public:
  static constexpr float kRowHeight = 60;

  explicit PriceNormalCell(Style style = Style::Default, std::string reuseIdentifier = {})
      : pf::TableViewCell(style, std::move(reuseIdentifier)) {}

  std::shared_ptr<pf::Label> stkName();
  std::shared_ptr<pf::Label> stkCode();
  std::shared_ptr<pf::Label> curPri();
  std::shared_ptr<pf::Label> changePer();
  // A light grey line as wide as the cell, made like the others and
  // never placed.
  std::shared_ptr<pf::Label> line();
  static void setTextLabeStyle(pf::Label& label) { label.setBackgroundColor(pf::Color::clear()); }

  // A centred row over (0, 0, W, 60): a right-aligned column of a 13-point
  // gap, the name and the code, then the price, then the change. Once.
  // A row without a code line has its name alone, on the price's line.
  void drawAllStockCell();

  // Price with two decimals for the two-decimal types, else three; the
  // table type is not read.
  virtual void setDataToAllStockCell(const HQNormalBean& bean, int32_t tableType);
  // Two decimals only for type "14" outside table type 3.
  void setDataToBondStockCell(const HQNormalBean& bean, int32_t tableType);
  // Always three decimals.
  void setDataToHKStockCell(const HQNormalBean& bean);
  // Always two decimals; the code label is not written.
  void setDataToExpondsCell(const HQNormalBean& bean);

  // The size of the text in Arial 14 wrapped at 480 points.
  static pf::Size stringShowWidth(const std::string& text);

 protected:
  // The row layout drawAllStockCell places, holding the four labels (a
  // label moves to the newest row made).
  std::shared_ptr<RKLayout> makeRow();
  // Whether the row shows the code under the name.
  virtual bool hasCodeLine() const { return true; }
  // Name, code and the price's colour (by the change) and text.
  void fillNameCodeAndPrice(const HQNormalBean& bean, bool twoDecimals, bool writeCode = true);

 private:
  std::shared_ptr<pf::Label> makeLabel(float widthShare, float height, float fontSize, const char* color);

  std::shared_ptr<pf::Label> stkName_;
  std::shared_ptr<pf::Label> stkCode_;
  std::shared_ptr<pf::Label> curPri_;
  std::shared_ptr<pf::Label> changePer_;
  std::shared_ptr<pf::Label> line_;
  std::shared_ptr<RKLayout> row_;
};
