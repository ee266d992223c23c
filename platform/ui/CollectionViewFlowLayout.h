#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

namespace pf {

// Places items in lines, left to right and top to bottom (vertical
// scrolling): each section starts sectionInset.top below the previous one
// and its items run from sectionInset.left; an item that would pass the
// right inset starts a new line minimumLineSpacing below the tallest item
// of the line. Lines of two or more items spread them over the width (the
// gaps grow from minimumInteritemSpacing); the last line of a section
// keeps the gaps of the line above, so its items stand in the same
// columns.
class CollectionViewFlowLayout {
 public:
  Size itemSize{50, 50};
  float minimumLineSpacing = 10;
  float minimumInteritemSpacing = 10;
  EdgeInsets sectionInset;

  struct Result {
    std::vector<std::vector<Rect>> frames;  // per section, per item
    Size contentSize;
  };
  // `counts` holds the items of each section; `sizeOf` gives an item's
  // size (itemSize when it answers a negative width).
  Result layout(float width, const std::vector<int>& counts, const std::function<Size(IndexPath)>& sizeOf) const;
};

}  // namespace pf
