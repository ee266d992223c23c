#pragma once

#include <memory>
#include <string>

#include "quotes/data/HQNormalBean.h"
#include "quotes/screens/PriceNormalCell.h"
#include "widgets/RKLayout.h"

// The row of the sector lists: a sector with its change and the box of its
// leading stock (drawUpLeadPlatCell), or a member stock of a sector
// (drawPlatStockCell). The labels are made on first use, sized by the
// cell's width at that moment; each drawing replaces the previous one, so
// a reused cell shows only its new record.
class PriceUpLeadPlatCell : public PriceNormalCell {
 public:
  using PriceNormalCell::PriceNormalCell;

  std::shared_ptr<pf::Label> BKName();
  std::shared_ptr<pf::Label> BKCode();
  std::shared_ptr<pf::Label> upLift();
  std::shared_ptr<pf::Label> stockName();
  std::shared_ptr<pf::Label> stockCurPriUpLift();
  // The leading stock's box, coloured by its change; null before the first
  // sector drawing.
  const std::shared_ptr<RKLayout>& stockBox() const { return stockBox_; }

  // A sector record (`_HQ_UpLeadingPlat_info`).
  void drawUpLeadPlatCell(const HQNormalBean& record);
  // A member stock's quote.
  void drawPlatStockCell(const HQNormalBean& bean);

 private:
  std::shared_ptr<pf::Label> label(std::shared_ptr<pf::Label>& slot, float widthShare, float height,
                                   const pf::Font& font, const pf::Color& color, pf::TextAlignment alignment);
  void clearDrawing();

  std::shared_ptr<pf::Label> BKName_;
  std::shared_ptr<pf::Label> BKCode_;
  std::shared_ptr<pf::Label> upLift_;
  std::shared_ptr<pf::Label> stockName_;
  std::shared_ptr<pf::Label> stockCurPriUpLift_;
  std::shared_ptr<RKLayout> stockBox_;
  // What the last drawing added to the cell.
  std::vector<std::shared_ptr<pf::View>> drawn_;
};
