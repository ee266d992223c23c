#pragma once

// Internal to the platform's drawing layer: the one pango context over the
// pinned font, shared by measuring and drawing. Not for use outside
// platform/ui (it pulls in pango and cairo).

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextLayout.h"

namespace pf::detail {

using pf::TextPlacement;

struct TextSpec {
  std::string_view text;
  Font font;
  TextPlacement placement = TextPlacement::Line;
  float width = 0;   // LineForWidth: the limit; Box: the box width (0: unlimited)
  float height = 0;  // Box: the box height (0: unlimited)
  LineBreakMode mode = LineBreakMode::WordWrap;
  TextAlignment alignment = TextAlignment::Left;
  int maxLines = 0;
};

struct FontMetrics {
  float ascender = 0;
  float descender = 0;  // negative
  float lineHeight = 0;
};

class TextEngine {
 public:
  static TextEngine& instance();

  // The size the text takes, rounded up to whole points.
  Size measure(const TextSpec& spec);
  // Draws with the cairo context's current source and matrix; `origin` is
  // the top-left corner of the first line (of the box for Box). Returns the
  // measured size.
  Size draw(cairo_t* cr, const TextSpec& spec, Point origin);
  FontMetrics metrics(const Font& font);

 private:
  TextEngine();
  struct Laid;
  struct Cache;
  // The spec laid out. Texts measured or drawn again (a chart's labels on
  // every frame) are laid out once: their layouts are kept. The reference
  // holds while the mutex is held.
  const Laid& layout(const TextSpec& spec);
  Laid layOut(const TextSpec& spec);
  PangoFontDescription* description(const Font& font);

  std::mutex mutex_;
  PangoContext* context_ = nullptr;
  std::unique_ptr<Cache> cache_;  // guarded by mutex_
};

}  // namespace pf::detail
