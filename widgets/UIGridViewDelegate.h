#pragma once

#include <memory>

#include "platform/ui/View.h"

class UIGridView;
class UIGridViewCell;

// Where a grid's cells come from. The first five are required; a delegate
// that leaves out the others gets one section, no section headers, and no
// word of taps.
class UIGridViewDelegate {
 public:
  virtual ~UIGridViewDelegate() = default;
  virtual float gridViewWidthForColumnAt(UIGridView& grid, int column) = 0;
  virtual float gridViewHeightForRowAt(UIGridView& grid, int row) = 0;
  virtual int numberOfColumnsOfGridView(UIGridView& grid) = 0;
  virtual int numberOfCellsOfGridView(UIGridView& grid) = 0;
  virtual std::shared_ptr<UIGridViewCell> gridViewCellForRowAtAndColumnAt(UIGridView& grid, int row, int column) = 0;

  virtual void gridViewDidSelectRowAtAndColumnAt(UIGridView& /*grid*/, int /*row*/, int /*column*/) {}
  virtual int numberOfSectionsInGridView(UIGridView& /*grid*/) { return 1; }
  virtual float tableViewHeightForHeaderInSection(UIGridView& /*grid*/, int /*section*/) { return 0; }
  virtual std::shared_ptr<pf::View> tableViewViewForHeaderInSection(UIGridView& /*grid*/, int /*section*/) {
    return nullptr;
  }
};
