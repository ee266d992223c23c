/*
 * Computes a frame for each item and the total content size, working down the page with a running
 * y. For each section it first collects the sizes, then repeatedly gathers as many items as fit on
 * a line, chooses the gap and places them. An empty section still takes up its top and bottom
 * insets.
 */
#include "platform/ui/CollectionViewFlowLayout.h"

#include <algorithm>

namespace pf {

CollectionViewFlowLayout::Result CollectionViewFlowLayout::layout(float width, const std::vector<int>& counts,
                                                                  const std::function<Size(IndexPath)>& sizeOf) const {
  Result out;
  const float left = sectionInset.left, right = width - sectionInset.right;
  const float available = std::max(0.0f, right - left);
  float y = 0;
  for (size_t s = 0; s < counts.size(); ++s) {
    std::vector<Rect> frames;
    y += sectionInset.top;
    const int n = std::max(0, counts[s]);
    std::vector<Size> sizes;
    sizes.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      Size sz = sizeOf ? sizeOf({static_cast<int>(s), i}) : itemSize;
      if (sz.width < 0 || sz.height < 0) sz = itemSize;
      sizes.push_back(sz);
    }
    float lastGap = minimumInteritemSpacing;
    size_t i = 0;
    while (i < sizes.size()) {
      // Gather one line.
      size_t end = i;
      float used = 0;
      while (end < sizes.size()) {
        float add = sizes[end].width + (end > i ? minimumInteritemSpacing : 0);
        // The first item of a line is accepted whatever its width, so an item wider than the room
        // gets its own line and the loop always advances.
        if (end > i && used + add > available) break;
        used += add;
        ++end;
      }
      const size_t count = end - i;
      float itemsWidth = 0, lineHeight = 0;
      for (size_t k = i; k < end; ++k) {
        itemsWidth += sizes[k].width;
        lineHeight = std::max(lineHeight, sizes[k].height);
      }
      const bool lastLine = end == sizes.size();
      float gap = minimumInteritemSpacing;
      if (count > 1) {
        // The leftover width is shared out: three 100-point items in 340 points get gaps of 20. A
        // last line below others reuses that 20, so its items line up with the columns above.
        gap = lastLine && i > 0 ? lastGap : (available - itemsWidth) / static_cast<float>(count - 1);
        // When the section has a single line there is no line above to match, so it keeps the
        // minimum gap and stays to the left.
        if (lastLine && i == 0) gap = minimumInteritemSpacing;
      }
      if (!lastLine) lastGap = gap;
      float x = left;
      for (size_t k = i; k < end; ++k) {
        // Items shorter than the line are centred in it.
        frames.push_back({x, y + (lineHeight - sizes[k].height) / 2, sizes[k].width, sizes[k].height});
        x += sizes[k].width + gap;
      }
      y += lineHeight;
      // Line spacing goes only between lines; after the last one the bottom inset follows
      // directly.
      if (!lastLine) y += minimumLineSpacing;
      i = end;
    }
    y += sectionInset.bottom;
    out.frames.push_back(std::move(frames));
  }
  out.contentSize = {width, y};
  return out;
}

}  // namespace pf
