/*
 * Shapes text with Pango and measures or draws it through Cairo. measure and draw both go through
 * layout, which returns a cached result or has layOut build one, so the size and the picture of
 * one spec share the same line breaks. The Pango context, the cache and the font descriptions are
 * shared by all callers, so measure, draw and metrics take mutex_ before they touch them.
 */
#include "platform/ui/TextEngine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace pf::detail {

namespace {

// Bold requests of a face that has only a regular weight get synthetic
// emboldening, as the system's own font configuration would give them.
constexpr const char* kFontConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

// A PangoLayout is reference counted by GObject, so letting go of it means dropping a reference,
// not calling delete.
struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// Pango counts in 1/1024 of a unit: 1536 is 1.5 here, and toPango turns 1.5 back into 1536,
// rounding to the nearest step.
float fromPango(int v) { return static_cast<float>(v) / PANGO_SCALE; }
int toPango(float v) { return static_cast<int>(std::lround(static_cast<double>(v) * PANGO_SCALE)); }

// Whole points, forgiving the float noise of an exact fit.
float roundUp(float v) { return std::ceil(v - 1e-3f); }

bool truncates(LineBreakMode m) {
  return m == LineBreakMode::TruncateHead || m == LineBreakMode::TruncateTail || m == LineBreakMode::TruncateMiddle;
}

PangoEllipsizeMode ellipsize(LineBreakMode m) {
  switch (m) {
    case LineBreakMode::TruncateHead:
      return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle:
      return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail:
      return PANGO_ELLIPSIZE_END;
    default:
      return PANGO_ELLIPSIZE_NONE;
  }
}

PangoAlignment alignment(TextAlignment a) {
  switch (a) {
    case TextAlignment::Center:
      return PANGO_ALIGN_CENTER;
    case TextAlignment::Right:
      return PANGO_ALIGN_RIGHT;
    default:
      return PANGO_ALIGN_LEFT;
  }
}

}  // namespace

// Keeps the shaped text together with what measuring it found, so a cache hit needs no second
// measuring pass. The layout may hold more lines than `lines` says; draw stops at that count.
struct TextEngine::Laid {
  LayoutPtr layout;
  int lines = 0;        // lines shown, from the first
  float width = 0;      // widest shown line (logical)
  float height = 0;     // bottom of the last shown line
  float clipWidth = 0;  // > 0: cut the line at this width
};

// The layouts made, by everything that shapes them. Dropped all at once
// when full: what is drawn every frame is laid out again at once.
struct TextEngine::Cache {
  static constexpr size_t kMaxLayouts = 256;

  // Holds everything layOut reads from a spec. An input missing here would let two different specs
  // share one layout.
  struct Key {
    std::string text;
    float pointSize = 0;
    bool bold = false;
    TextPlacement placement = TextPlacement::Line;
    float width = 0;
    float height = 0;
    LineBreakMode mode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;
    int maxLines = 0;

    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      size_t h = std::hash<std::string>()(k.text);
      const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
      mix(std::hash<float>()(k.pointSize));
      mix(std::hash<float>()(k.width));
      mix(std::hash<float>()(k.height));
      // The small fields are packed at different shifts: bold in bit 0, placement from bit 1, mode
      // from 4, alignment from 8. An overlap would cost only extra collisions, since operator==
      // decides.
      mix(static_cast<size_t>(k.bold) | static_cast<size_t>(k.placement) << 1 | static_cast<size_t>(k.mode) << 4 |
          static_cast<size_t>(k.alignment) << 8);
      mix(static_cast<size_t>(k.maxLines));
      return h;
    }
  };

  std::unordered_map<Key, Laid, Hash> laid;
};

TextEngine& TextEngine::instance() {
  static TextEngine* engine = new TextEngine();  // lives for the whole process
  return *engine;
}

TextEngine::TextEngine() {
  FcConfig* config = nullptr;
  // With the pinned file the configuration holds just that font and the bold rule above. A file
  // that is absent or cannot be added leaves config null, which leads to the system's fonts below.
  if (files::exists(Font::pinnedFile())) {
    config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfig), FcTrue);
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(Font::pinnedFile()))) {
      FcConfigDestroy(config);
      config = nullptr;
    }
  }
  if (!config) {
    log(format("ui: the pinned font %s is missing; text uses the system's fonts and may measure differently",
               Font::pinnedFile()));
    config = FcInitLoadConfigAndFonts();
  }
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  FcConfigDestroy(config);                                             // the font map holds its own reference
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);  // one point is one unit
  context_ = pango_font_map_create_context(map);
  cache_ = std::make_unique<Cache>();
  g_object_unref(map);  // the context holds it
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting would fit glyphs and their advances to whole pixels. With it off, and glyph positions
  // left unrounded below, widths keep their fractions.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_, FALSE);
  // Some Han characters share a code point but are drawn differently in Chinese and Japanese; the
  // language tells Pango which forms to prefer.
  PangoLanguage* zh = pango_language_from_string("zh-cn");
  pango_context_set_language(context_, zh);
}

// The cache keeps ownership, so callers must not free what they get. The clamp affects only the
// size handed to Pango: a font of 0 points is stored under 0 but shaped at 0.5.
PangoFontDescription* TextEngine::description(const Font& font) {
  static std::map<std::pair<float, bool>, PangoFontDescription*> cache;  // guarded by mutex_
  auto key = std::make_pair(font.pointSize(), font.isBold());
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, Font::pinnedFamily());
  pango_font_description_set_weight(d, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  float size = std::clamp(font.pointSize(), 0.5f, 2000.0f);
  // An absolute size is in device units and ignores the resolution: 17 becomes 17 * 1024 = 17408.
  pango_font_description_set_absolute_size(d, static_cast<double>(size) * PANGO_SCALE);
  cache.emplace(key, d);
  return d;
}

// Needs mutex_ held. The reference points into the cache and survives later insertions, but not
// the clearing of a full cache, so it must be used before another layout is asked for.
const TextEngine::Laid& TextEngine::layout(const TextSpec& spec) {
  Cache::Key key{std::string(spec.text),
                 spec.font.pointSize(),
                 spec.font.isBold(),
                 spec.placement,
                 spec.width,
                 spec.height,
                 spec.mode,
                 spec.alignment,
                 spec.maxLines};
  auto found = cache_->laid.find(key);
  if (found != cache_->laid.end()) return found->second;
  if (cache_->laid.size() >= Cache::kMaxLayouts) cache_->laid.clear();
  return cache_->laid.emplace(std::move(key), layOut(spec)).first->second;
}

// Settles first how many lines show, then measures just those.
TextEngine::Laid TextEngine::layOut(const TextSpec& spec) {
  Laid out;
  out.layout.reset(pango_layout_new(context_));
  PangoLayout* l = out.layout.get();
  const char* end = nullptr;
  if (g_utf8_validate(spec.text.data(), static_cast<gssize>(spec.text.size()), &end)) {
    pango_layout_set_text(l, spec.text.data(), static_cast<int>(spec.text.size()));
  } else {
    // The repaired copy has replacement characters for the bad bytes. It ends in a zero byte,
    // hence the length of -1, and has to be freed here.
    gchar* valid = g_utf8_make_valid(spec.text.data(), static_cast<gssize>(spec.text.size()));
    pango_layout_set_text(l, valid, -1);
    g_free(valid);
  }
  pango_layout_set_font_description(l, description(spec.font));

  switch (spec.placement) {
    case TextPlacement::Line:
      pango_layout_set_single_paragraph_mode(l, TRUE);
      break;
    case TextPlacement::LineForWidth:
      pango_layout_set_single_paragraph_mode(l, TRUE);
      if (truncates(spec.mode) && spec.width > 0) {
        pango_layout_set_width(l, toPango(spec.width));
        pango_layout_set_ellipsize(l, ellipsize(spec.mode));
      } else {
        // The layout gets no width, so the line keeps its full length and draw cuts it: 150 of
        // text in a width of 100 reports 100. A width of zero or less gives 0, which means no cut.
        out.clipWidth = std::max(spec.width, 0.0f);
      }
      break;
    case TextPlacement::Box:
      if (spec.width > 0) pango_layout_set_width(l, toPango(spec.width));
      // Word wrapping may still break inside a word that is longer than a whole line, so such a
      // word does not run out of the box.
      pango_layout_set_wrap(l, spec.mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
      pango_layout_set_alignment(l, alignment(spec.alignment));
      break;
  }

  int total = pango_layout_get_line_count(l);
  int shown = total;
  if (spec.placement == TextPlacement::Box) {
    if (spec.height > 0) {
      // The lines whose bottom lies inside the box; the first always counts.
      PangoLayoutIter* iter = pango_layout_get_iter(l);
      int fit = 0;
      do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (fit > 0 && fromPango(logical.y + logical.height) > spec.height + 0.01f) break;
        ++fit;
      } while (pango_layout_iter_next_line(iter));
      pango_layout_iter_free(iter);
      shown = std::min(shown, fit);
    }
    if (spec.maxLines > 0) shown = std::min(shown, spec.maxLines);
    if (truncates(spec.mode) && spec.width > 0 && shown < total) {
      pango_layout_set_ellipsize(l, ellipsize(spec.mode));
      // A negative height is a number of lines per paragraph, not a size. Text with several
      // paragraphs can still hold more lines than that, so they are counted again and capped.
      pango_layout_set_height(l, -shown);
      total = pango_layout_get_line_count(l);
      shown = std::min(shown, total);
    }
  }

  PangoLayoutIter* iter = pango_layout_get_iter(l);
  int index = 0;
  do {
    if (index >= shown) break;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    out.width = std::max(out.width, fromPango(logical.width));
    // Assigned rather than added up, because logical.y already includes the lines above.
    out.height = fromPango(logical.y + logical.height);
    ++index;
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  out.lines = shown;
  if (out.clipWidth > 0) out.width = std::min(out.width, out.clipWidth);
  return out;
}

Size TextEngine::measure(const TextSpec& spec) {
  if (spec.text.empty()) return {0, 0};
  std::lock_guard lock(mutex_);
  const Laid& laid = layout(spec);
  // Rounding up keeps a view sized from this result from being narrower than its text: 41.3
  // becomes 42, while 42.0004 stays 42.
  return {roundUp(laid.width), roundUp(laid.height)};
}

// `origin` is the top left corner of the text, not its baseline, and the glyphs take the context's
// current source colour.
Size TextEngine::draw(cairo_t* cr, const TextSpec& spec, Point origin) {
  if (spec.text.empty()) return {0, 0};
  std::lock_guard lock(mutex_);
  const Laid& laid = layout(spec);
  cairo_save(cr);
  if (laid.clipWidth > 0) {
    // Only the width is meant to cut, so the rectangle reaches one height above and below the
    // line: for 20 points of text at y 100 it spans 80 to 140.
    cairo_rectangle(cr, origin.x, origin.y - laid.height, laid.clipWidth, laid.height * 3);
    cairo_clip(cr);
  }
  PangoLayoutIter* iter = pango_layout_get_iter(laid.layout.get());
  int index = 0;
  do {
    if (index >= laid.lines) break;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    int baseline = pango_layout_iter_get_baseline(iter);
    // Cairo needs the left end of the baseline. logical.x carries the shift of a centred or
    // right-aligned line, and the baseline is measured from the top of the layout.
    cairo_move_to(cr, origin.x + fromPango(logical.x), origin.y + fromPango(baseline));
    pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
    ++index;
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  cairo_restore(cr);
  return {roundUp(laid.width), roundUp(laid.height)};
}

FontMetrics TextEngine::metrics(const Font& font) {
  std::lock_guard lock(mutex_);
  PangoFontMetrics* m = pango_context_get_metrics(context_, description(font), nullptr);
  FontMetrics out;
  out.ascender = fromPango(pango_font_metrics_get_ascent(m));
  // Pango reports the descent as a positive distance and it is stored negative here: 15 up and 4
  // down give a descender of -4 and a line height of 19.
  out.descender = -fromPango(pango_font_metrics_get_descent(m));
  out.lineHeight = out.ascender - out.descender;
  pango_font_metrics_unref(m);
  return out;
}

}  // namespace pf::detail

// Fontconfig links its font sets by encoded offsets the leak checker cannot
// follow, so the one font configuration, alive for the whole process, looks
// leaked at exit. Weak, so a binary with its own suppressions keeps them.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
