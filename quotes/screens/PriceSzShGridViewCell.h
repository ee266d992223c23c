#pragma once

#include <memory>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"
#include "widgets/RKLayout.h"

// One item of an index or sector grid: a name over a level and a change
// line, on a background coloured by the change. The labels are made on
// first use, sized by the cell's width at that moment.
class PriceSzShGridViewCell : public pf::CollectionViewCell {
 public:
  using pf::CollectionViewCell::CollectionViewCell;

  // The index grid's layout: name, level, change line, centred. Once.
  void drawView();
  // The sector grid's layout: the same, spaced wider, the change line
  // shifted left. Once.
  void drawLZView();

  std::shared_ptr<pf::Label> code();
  std::shared_ptr<pf::Label> name();
  std::shared_ptr<pf::Label> pride();
  std::shared_ptr<pf::Label> percent();

 private:
  void layOut(float spacing, pf::Size spacerSize, const pf::Rect& percentFrame);
  std::shared_ptr<pf::Label> makeLabel(float widthShare);

  std::shared_ptr<pf::Label> code_;
  std::shared_ptr<pf::Label> name_;
  std::shared_ptr<pf::Label> pride_;
  std::shared_ptr<pf::Label> percent_;
  std::shared_ptr<RKLayout> column_;
};
