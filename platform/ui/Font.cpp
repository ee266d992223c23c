/*
 * Builds fonts from a name, a size and a weight flag, and asks the shared TextEngine for metrics
 * on each call, so a Font carries no measured data of its own.
 */
#include "platform/ui/Font.h"

#include <ostream>

#include "platform/foundation/Log.h"
#include "platform/ui/TextEngine.h"

namespace pf {

Font Font::systemFont(float size) { return Font("System", size, false); }

Font Font::boldSystemFont(float size) { return Font("System-Bold", size, true); }

Font Font::named(std::string_view name, float size) {
  // Only these two spellings match: "Arial-BOLD" comes out regular.
  bool bold = name.find("Bold") != std::string_view::npos || name.find("bold") != std::string_view::npos;
  return Font(std::string(name), size, bold);
}

// Copies the weight flag instead of working it out from the name again.
Font Font::withSize(float size) const { return Font(name_, size, bold_); }

float Font::ascender() const { return detail::TextEngine::instance().metrics(*this).ascender; }
float Font::descender() const { return detail::TextEngine::instance().metrics(*this).descender; }
float Font::lineHeight() const { return detail::TextEngine::instance().metrics(*this).lineHeight; }

const char* Font::pinnedFamily() { return "WenQuanYi Micro Hei"; }
const char* Font::pinnedFile() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

std::ostream& operator<<(std::ostream& os, const Font& f) { return os << f.name() << format(" %gpt", f.pointSize()); }

}  // namespace pf
