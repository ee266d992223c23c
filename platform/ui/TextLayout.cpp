/*
 * Turns each form of measureText into a TextSpec and passes it to the shared TextEngine, the forms
 * differing only in the placement and limits they fill in.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/TextEngine.h"

namespace pf {

Size measureText(std::string_view text, const Font& font) {
  detail::TextSpec spec;
  // Only a view: the caller's characters must stay valid until measure returns.
  spec.text = text;
  spec.font = font;
  // Placement stays at its default, Line, with no width limit.
  return detail::TextEngine::instance().measure(spec);
}

Size measureText(std::string_view text, const Font& font, float width, LineBreakMode mode) {
  detail::TextSpec spec;
  spec.text = text;
  spec.font = font;
  spec.placement = detail::TextPlacement::LineForWidth;
  spec.width = width;
  spec.mode = mode;
  return detail::TextEngine::instance().measure(spec);
}

Size measureText(std::string_view text, const Font& font, Size constraint, LineBreakMode mode, int maxLines) {
  detail::TextSpec spec;
  spec.text = text;
  spec.font = font;
  spec.placement = detail::TextPlacement::Box;
  spec.width = constraint.width;
  spec.height = constraint.height;
  spec.mode = mode;
  spec.maxLines = maxLines;
  return detail::TextEngine::instance().measure(spec);
}

}  // namespace pf
