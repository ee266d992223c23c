#pragma once

#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

// Measuring text. Drawing goes through GraphicsContext::drawText with the
// same rules, so what is measured is what is drawn. Sizes come back rounded
// up to whole points, the way the original platform reported them; an empty
// text measures (0, 0).
namespace pf {

enum class LineBreakMode {
  WordWrap = 0,  // wrap at word boundaries
  CharWrap,      // wrap at any character
  Clip,          // wrap at word boundaries; a single line is cut at the edge
  TruncateHead,  // "…" replaces the start of the last line that fits
  TruncateTail,  // "…" replaces the end of the last line that fits
  TruncateMiddle,
};

enum class TextAlignment { Left = 0, Center, Right };

// How a drawn text is placed (kept in drawing records).
enum class TextPlacement {
  Line,          // one line at a point
  LineForWidth,  // one line at a point, limited to a width
  Box,           // broken into lines inside a rectangle
};

// One line in the font: the text's width and the font's line height.
// Line breaks in the text do not start new lines.
Size measureText(std::string_view text, const Font& font);

// One line at most `width` wide (drawing at a point for a width): wider
// text is cut (WordWrap, CharWrap, Clip) or truncated with "…".
Size measureText(std::string_view text, const Font& font, float width, LineBreakMode mode);

// Text broken into lines of at most `constraint.width` (0: unlimited),
// keeping the lines that fit into `constraint.height` (0: unlimited; the
// first line always counts) and at most `maxLines` lines (0: any). The
// width is that of the widest line kept.
Size measureText(std::string_view text, const Font& font, Size constraint, LineBreakMode mode, int maxLines = 0);

}  // namespace pf
