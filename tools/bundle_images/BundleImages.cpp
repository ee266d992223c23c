/*
 * Turns JSON lists of simple shapes into image files. parseList() checks a list in full and keeps
 * the shapes as JSON in its specs; the drawing code then reads that JSON again without checks, so
 * it must only be given shapes that passed checkShape(). generate() runs the whole path: it reads
 * all lists, refuses repeated names, fills in the images that copy another, and only then draws
 * and writes. Still images go out at two scales, GIFs at one with a fixed palette, and a contact
 * sheet of all images can be added at the end.
 */
#include "tools/bundle_images/BundleImages.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "platform/foundation/Files.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/TextLayout.h"

namespace bundle_images {

using nlohmann::json;

namespace {

// Larger than any screen image; a slip in a list fails instead of drawing
// a huge bitmap.
constexpr double kMaxSide = 2048;

// The key that names a shape's geometry. A new entry also needs a branch in addOutline(), and in
// checkShape() either an entry in counts or a branch of its own, as counts.at() throws for a key
// it does not hold.
const char* const kGeometries[] = {"rect", "roundrect", "circle", "ellipse", "line", "polygon", "arc", "text"};

// True only for an array of exactly count finite numbers, so that num() and rectOf() can index it
// without looking.
bool finiteNumbers(const json& v, size_t count) {
  if (!v.is_array() || v.size() != count) return false;
  return std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number() && std::isfinite(n.get<double>()); });
}

// A flat list x0, y0, x1, y1 and so on: an even length of at least 6, which is three corners.
bool finitePolygon(const json& v) {
  if (!v.is_array() || v.size() < 6 || v.size() % 2 != 0) return false;
  return finiteNumbers(v, v.size());
}

bool positiveNumber(const json& v) { return v.is_number() && v.get<double>() > 0 && std::isfinite(v.get<double>()); }

// What is wrong with one shape, or "".
std::string checkShape(const json& s) {
  if (!s.is_object()) return "a shape must be an object";
  std::string geometry;
  for (const char* key : kGeometries) {
    if (!s.contains(key)) continue;
    if (!geometry.empty()) return "a shape has both \"" + geometry + "\" and \"" + key + "\"";
    geometry = key;
  }
  if (geometry.empty()) return "a shape needs one of rect, roundrect, circle, ellipse, line, polygon, arc, text";
  // The key is known to be there by now; indexing a const json with a missing key is not allowed.
  const json& g = s[geometry];
  static const std::map<std::string, size_t> counts = {{"rect", 4},    {"roundrect", 4}, {"circle", 3},
                                                       {"ellipse", 4}, {"line", 4},      {"arc", 5}};
  if (geometry == "polygon") {
    if (!finitePolygon(g)) return "\"polygon\" needs at least three x,y pairs of numbers";
  } else if (geometry == "text") {
    if (!g.is_string() || g.get<std::string>().empty()) return "\"text\" needs a non-empty string";
  } else if (!finiteNumbers(g, counts.at(geometry))) {
    return "\"" + geometry + "\" needs " + std::to_string(counts.at(geometry)) + " numbers";
  }
  static const std::set<std::string> common = {"fill", "stroke", "width", "gradient"};
  static const std::set<std::string> textKeys = {"at", "size", "bold", "align"};
  // Keys outside the geometry's own set are refused, so a misspelt key is reported instead of
  // being silently ignored. This also means that the later checks of "at", "size", "bold" and
  // "align" only meet text shapes, and that of "radius" only a roundrect.
  for (const auto& [key, value] : s.items()) {
    if (key == geometry || common.contains(key)) continue;
    if (geometry == "text" && textKeys.contains(key)) continue;
    if (geometry == "roundrect" && key == "radius") continue;
    return "\"" + geometry + "\" does not take \"" + key + "\"";
  }
  for (const char* key : {"fill", "stroke"}) {
    if (s.contains(key) && !parseColor(s[key]))
      return std::string("\"") + key + "\" must be \"#RRGGBB\" or \"#RRGGBBAA\"";
  }
  if (s.contains("gradient")) {
    const json& gr = s["gradient"];
    if (!gr.is_array() || gr.size() != 2 || !parseColor(gr[0]) || !parseColor(gr[1])) {
      return "\"gradient\" needs two colours, top and bottom";
    }
    // A gradient takes the place of the fill, so the two exclude each other; a stroke may go with
    // either.
    if (s.contains("fill")) return "a shape has both \"fill\" and \"gradient\"";
    if (geometry == "text" || geometry == "line") return "\"" + geometry + "\" cannot be painted with a gradient";
  }
  if (s.contains("width") && !positiveNumber(s["width"])) return "\"width\" must be a positive number";
  if (s.contains("radius") && !(s["radius"].is_number() && s["radius"].get<double>() >= 0)) {
    return "\"radius\" must be a number from 0";
  }
  if (s.contains("at") && !finiteNumbers(s["at"], 4)) return "\"at\" needs 4 numbers";
  if (s.contains("size") && !positiveNumber(s["size"])) return "\"size\" must be a positive number";
  if (s.contains("bold") && !s["bold"].is_boolean()) return "\"bold\" must be true or false";
  if (s.contains("align")) {
    const json& a = s["align"];
    if (!a.is_string() || (a != "left" && a != "center" && a != "right")) {
      return "\"align\" must be \"left\", \"center\" or \"right\"";
    }
  }
  return "";
}

// The extension picks the encoding, and anything but .jpg and .bmp is written as PNG. Empty data
// means that the encoder failed, and then no file is written.
bool writeImageFile(const pf::Image& image, const std::string& path) {
  std::string data;
  if (path.ends_with(".jpg")) {
    data = image.jpegData(0.9f);
  } else if (path.ends_with(".bmp")) {
    data = encodeBmp(image);
  } else {
    return image.writePng(path);
  }
  return !data.empty() && pf::files::atomicWrite(path, data);
}

// What is wrong with an image's name, or "". The name becomes a path under the output folder, and
// scaledName() cuts off its last four characters as the extension, so both rest on this check. A
// bare ".png" is refused because nothing stands before the extension.
std::string checkName(const json& name) {
  if (!name.is_string()) return "an image needs a \"name\"";
  const std::string n = name.get<std::string>();
  if (n.size() <= 4 || !(n.ends_with(".png") || n.ends_with(".gif") || n.ends_with(".jpg") || n.ends_with(".bmp"))) {
    return "the name must end in \".png\", \".gif\", \".jpg\" or \".bmp\"";
  }
  if (n.starts_with("/") || n.find('\\') != std::string::npos) return "the name must be a relative path";
  size_t start = 0;
  // Looks at each part between slashes, the last one ending at the end of the name. "a//b.png"
  // fails on an empty part and "a/../b.png" on the "..".
  while (start <= n.size()) {
    size_t slash = n.find('/', start);
    if (slash == std::string::npos) slash = n.size();
    std::string part = n.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return "the name must stay inside the bundle";
    start = slash + 1;
  }
  if (n.find("@2x.") != std::string::npos) return "the name is given without \"@2x\"; both scales are drawn";
  return "";
}

float num(const json& v, size_t i) { return static_cast<float>(v[i].get<double>()); }

pf::Rect rectOf(const json& v) { return {num(v, 0), num(v, 1), num(v, 2), num(v, 3)}; }

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

// Adds the shape's outline to the current path; false for text.
bool addOutline(pf::GraphicsContext& ctx, const std::string& geometry, const json& g, const json& s, bool filled) {
  if (geometry == "rect") {
    ctx.addRect(rectOf(g));
  } else if (geometry == "roundrect") {
    // Corners have a radius of 4 when the list gives none.
    ctx.addRoundedRect(rectOf(g), s.contains("radius") ? static_cast<float>(s["radius"].get<double>()) : 4.0f);
  } else if (geometry == "circle") {
    float r = num(g, 2);
    ctx.addEllipseInRect({num(g, 0) - r, num(g, 1) - r, 2 * r, 2 * r});
  } else if (geometry == "ellipse") {
    ctx.addEllipseInRect(rectOf(g));
  } else if (geometry == "line") {
    ctx.moveTo(num(g, 0), num(g, 1));
    ctx.lineTo(num(g, 2), num(g, 3));
  } else if (geometry == "polygon") {
    ctx.moveTo(num(g, 0), num(g, 1));
    for (size_t i = 2; i < g.size(); i += 2) ctx.lineTo(num(g, i), num(g, i + 1));
    ctx.closePath();
  } else if (geometry == "arc") {
    // A filled arc is the wedge from the centre; a stroked one the open arc.
    if (filled) ctx.moveTo(num(g, 0), num(g, 1));
    // The list gives the angles in degrees, while the context is given radians.
    ctx.addArc(num(g, 0), num(g, 1), num(g, 2), radians(num(g, 3)), radians(num(g, 4)), false);
    if (filled) ctx.closePath();
  } else {
    return false;
  }
  return true;
}

// The box a gradient runs down. drawShape() uses only its top and height, which is why a polygon's
// box has no x or width. An arc gets the box of its full circle, so the colours of a wedge are
// spread over the whole circle's height and not just over the wedge.
pf::Rect boxOf(const std::string& geometry, const json& g) {
  if (geometry == "circle") return {num(g, 0) - num(g, 2), num(g, 1) - num(g, 2), 2 * num(g, 2), 2 * num(g, 2)};
  if (geometry == "arc") return {num(g, 0) - num(g, 2), num(g, 1) - num(g, 2), 2 * num(g, 2), 2 * num(g, 2)};
  if (geometry == "polygon") {
    float minY = num(g, 1), maxY = num(g, 1);
    // Starts at 1 and steps by 2 to visit the y values alone. For 10,5, 20,30, 0,30 the box gets y
    // = 5 and height 25.
    for (size_t i = 1; i < g.size(); i += 2) {
      minY = std::min(minY, num(g, i));
      maxY = std::max(maxY, num(g, i));
    }
    return {0, minY, 0, maxY - minY};
  }
  return rectOf(g);
}

// Draws one line of text, cut with an ellipsis when it is too wide. Without "at" the box is the
// whole image; size 12, centred and black are the other defaults.
void drawText(pf::GraphicsContext& ctx, const json& s, pf::Size imageSize) {
  const std::string text = s["text"].get<std::string>();
  pf::Rect box = s.contains("at") ? rectOf(s["at"]) : pf::Rect{{0, 0}, imageSize};
  float size = s.contains("size") ? static_cast<float>(s["size"].get<double>()) : 12.0f;
  pf::Font font = s.value("bold", false) ? pf::Font::boldSystemFont(size) : pf::Font::systemFont(size);
  std::string align = s.value("align", std::string("center"));
  pf::TextAlignment alignment = align == "left"    ? pf::TextAlignment::Left
                                : align == "right" ? pf::TextAlignment::Right
                                                   : pf::TextAlignment::Center;
  float height = pf::measureText(text, font).height;
  // Centres the line vertically by its measured height: in a box 20 high, text 14 high starts 3
  // below the top. Text higher than the box sticks out equally above and below.
  pf::Rect line{box.origin.x, box.origin.y + (box.size.height - height) / 2, box.size.width, height};
  ctx.setFillColor(s.contains("fill") ? *parseColor(s["fill"]) : pf::Color::black());
  ctx.drawText(text, line, font, pf::LineBreakMode::TruncateTail, alignment, 1);
}

// Paints one checked shape: gradient first, then fill, then stroke, so the stroke lies on top.
// checkShape() has made sure that exactly one geometry key is present and that the colours parse,
// which the unchecked dereferences below depend on.
void drawShape(pf::GraphicsContext& ctx, const json& s, pf::Size imageSize) {
  std::string geometry;
  for (const char* key : kGeometries) {
    if (s.contains(key)) geometry = key;
  }
  if (geometry == "text") {
    drawText(ctx, s, imageSize);
    return;
  }
  const json& g = s[geometry];
  std::optional<pf::Color> fill = s.contains("fill") ? parseColor(s["fill"]) : std::nullopt;
  std::optional<pf::Color> stroke = s.contains("stroke") ? parseColor(s["stroke"]) : std::nullopt;
  bool gradient = s.contains("gradient");
  // A line has no area to fill, so a "fill" colour serves as its stroke when no stroke is given,
  // and black when neither is. Any other shape without paint is filled black.
  if (geometry == "line") {
    stroke = stroke ? stroke : fill ? fill : pf::Color::black();
    fill.reset();
  } else if (!fill && !stroke && !gradient) {
    fill = pf::Color::black();
  }
  ctx.setLineWidth(s.contains("width") ? static_cast<float>(s["width"].get<double>()) : 1.0f);
  if (gradient) {
    pf::Gradient colors({*parseColor(s["gradient"][0]), *parseColor(s["gradient"][1])});
    pf::Rect box = boxOf(geometry, g);
    // The gradient is painted through the outline as a clip. The state is restored before the
    // stroke, as the clip would otherwise cut off the half of the stroke that lies outside the
    // outline.
    ctx.saveState();
    ctx.beginPath();
    addOutline(ctx, geometry, g, s, true);
    ctx.clip();
    ctx.drawLinearGradient(colors, {0, box.origin.y}, {0, box.origin.y + box.size.height},
                           pf::kGradientExtendBeforeStart | pf::kGradientExtendAfterEnd);
    ctx.restoreState();
  }
  if (fill) {
    ctx.setFillColor(*fill);
    ctx.beginPath();
    addOutline(ctx, geometry, g, s, true);
    ctx.fillPath();
  }
  if (stroke) {
    ctx.setStrokeColor(*stroke);
    ctx.beginPath();
    // The outline is built again and not reused, because a stroked arc leaves out the two lines to
    // the centre that a filled one has.
    addOutline(ctx, geometry, g, s, false);
    ctx.strokePath();
  }
}

}  // namespace

// Accepts upper and lower case digits and gives nullopt for any other value, JSON of another type
// included, so callers may pass whatever the list holds.
std::optional<pf::Color> parseColor(const json& value) {
  if (!value.is_string()) return std::nullopt;
  std::string text = value.get<std::string>();
  if (!text.starts_with("#") || (text.size() != 7 && text.size() != 9)) return std::nullopt;
  int v[4] = {0, 0, 0, 255};
  // Each step reads the pair of digits after position i: 0, 2 and 4 for "#RRGGBB", and 6 as well
  // when alpha is given. Without it v[3] stays 255, opaque. "#0A5C9E80" gives 10, 92, 158 and 128,
  // an alpha of about 0.5.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int n = 0;
    for (size_t k = 1; k <= 2; ++k) {
      char ch = text[i + k];
      int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                  : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                  : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                           : -1;
      if (digit < 0) return std::nullopt;
      n = n * 16 + digit;
    }
    v[i / 2] = n;
  }
  return pf::Color::rgb255(v[0], v[1], v[2], static_cast<float>(v[3]) / 255.0f);
}

// Checks one list and turns it into specs, in list order. The first fault ends the work with
// nullopt and sets error to the list, the image and, where it applies, the frame and shape. A
// "like" image comes back with only its names filled in; its size and shapes are missing until
// generate() copies them.
std::optional<std::vector<ImageSpec>> parseList(const json& list, const std::string& listName, std::string& error) {
  if (!list.is_object() || !list.contains("images") || !list["images"].is_array()) {
    error = listName + ": needs {\"images\": [...]}";
    return std::nullopt;
  }
  std::vector<ImageSpec> specs;
  size_t index = 0;
  for (const json& image : list["images"]) {
    // The image is named by its index, from 0, until its name has been checked.
    std::string where = listName + ": image " + std::to_string(index++);
    if (!image.is_object()) {
      error = where + ": an image must be an object";
      return std::nullopt;
    }
    // A missing name is passed on as null, which checkName() reports like a name of the wrong
    // type.
    if (std::string e = checkName(image.value("name", json())); !e.empty()) {
      error = where + ": " + e;
      return std::nullopt;
    }
    ImageSpec spec;
    spec.name = image["name"].get<std::string>();
    spec.list = listName;
    where = listName + ": " + spec.name;
    if (image.contains("like")) {
      // Drawn as another image is; generate() finds that image.
      if (std::string e = checkName(image["like"]); !e.empty()) {
        error = where + ": \"like\": " + e;
        return std::nullopt;
      }
      // Everything else is taken from the other image, so a size or shape given here would have no
      // effect.
      for (const auto& [key, value] : image.items()) {
        if (key != "name" && key != "like") {
          error = where + ": an image drawn \"like\" another does not take \"" + key + "\"";
          return std::nullopt;
        }
      }
      spec.like = image["like"].get<std::string>();
      specs.push_back(std::move(spec));
      continue;
    }
    const json size = image.value("size", json());
    // The limit is in points; the double-scale file of a 2048 image is 4096 pixels wide.
    if (!finiteNumbers(size, 2) || !(size[0].get<double>() > 0 && size[0].get<double>() <= kMaxSide) ||
        !(size[1].get<double>() > 0 && size[1].get<double>() <= kMaxSide)) {
      error = where + ": \"size\" needs a width and height from 1 to 2048";
      return std::nullopt;
    }
    spec.size = {num(size, 0), num(size, 1)};
    spec.shapes = image.value("shapes", json::array());
    if (!spec.shapes.is_array()) {
      error = where + ": \"shapes\" must be a list";
      return std::nullopt;
    }
    for (size_t i = 0; i < spec.shapes.size(); ++i) {
      if (std::string e = checkShape(spec.shapes[i]); !e.empty()) {
        error = where + ": shape " + std::to_string(i) + ": " + e;
        return std::nullopt;
      }
    }
    // In a GIF "shapes" is the ground shared by all frames, and "frames" holds what each one adds
    // to it. An empty frame is allowed, an empty list of frames is not.
    if (spec.isGif()) {
      spec.frames = image.value("frames", json());
      if (!spec.frames.is_array() || spec.frames.empty()) {
        error = where + ": a GIF needs \"frames\", a list of shape lists";
        return std::nullopt;
      }
      for (size_t f = 0; f < spec.frames.size(); ++f) {
        if (!spec.frames[f].is_array()) {
          error = where + ": frame " + std::to_string(f) + " must be a list of shapes";
          return std::nullopt;
        }
        for (size_t i = 0; i < spec.frames[f].size(); ++i) {
          if (std::string e = checkShape(spec.frames[f][i]); !e.empty()) {
            error = where + ": frame " + std::to_string(f) + ": shape " + std::to_string(i) + ": " + e;
            return std::nullopt;
          }
        }
      }
      // A tenth of a second when not given. The limit of 60 seconds is 6000 hundredths, well
      // within the 16 bits that the GIF has for it.
      const json delay = image.value("delay", json(0.1));
      if (!delay.is_number() || !(delay.get<double>() > 0 && delay.get<double>() <= 60)) {
        error = where + ": \"delay\" must be seconds from 0 to 60";
        return std::nullopt;
      }
      spec.delay = delay.get<double>();
    }
    // "frames" and "delay" are refused for still images, where nothing would draw them.
    for (const auto& [key, value] : image.items()) {
      const bool gifKey = spec.isGif() && (key == "frames" || key == "delay");
      if (key != "name" && key != "size" && key != "shapes" && !gifKey) {
        error = where + ": an image does not take \"" + key + "\"";
        return std::nullopt;
      }
    }
    specs.push_back(std::move(spec));
  }
  return specs;
}

// Later shapes cover earlier ones. Each is drawn in its own saved state, so colours and line
// widths do not leak into the next. The shapes must have passed checkShape().
void drawShapes(pf::GraphicsContext& ctx, const json& shapes, pf::Size imageSize) {
  for (const json& s : shapes) {
    ctx.saveState();
    drawShape(ctx, s, imageSize);
    ctx.restoreState();
  }
}

// Shapes and size are in points whatever the scale; the context turns them into pixels, so one
// description serves both files.
pf::ImagePtr render(const ImageSpec& spec, float scale) {
  pf::ImageContext ctx(spec.size, false, scale);
  drawShapes(ctx, spec.shapes, spec.size);
  return ctx.takeImage();
}

// Each frame starts on an empty context, with the shared shapes first and its own on top. Nothing
// carries over from the frame before, which fits the way encodeGif() has each frame cleared before
// the next.
std::vector<pf::ImagePtr> renderFrames(const ImageSpec& spec) {
  std::vector<pf::ImagePtr> frames;
  for (const json& frame : spec.frames) {
    pf::ImageContext ctx(spec.size, false, 1);
    drawShapes(ctx, spec.shapes, spec.size);
    drawShapes(ctx, frame, spec.size);
    frames.push_back(ctx.takeImage());
  }
  return frames;
}

namespace {

// GIF writing: a fixed palette of 6 × 6 × 6 colours and one transparent
// entry; LZW with 9-bit codes and a clear code before the table would
// need wider ones, which every decoder reads.
constexpr int kTransparent = 216;

// Rounds each channel to one of six levels, 0 to 5, and joins them as digits in base 6. Red 1,
// green 0.5, blue 0 give 5, 3 and 0, so 5 * 36 + 3 * 6 + 0 = 198. GIF has no partial transparency:
// a pixel below half alpha vanishes and any other becomes opaque.
uint8_t paletteIndex(const pf::Color& c) {
  if (c.a < 0.5f) return kTransparent;
  auto level = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 5)); };
  return static_cast<uint8_t>(level(c.r) * 36 + level(c.g) * 6 + level(c.b));
}

// Low byte first, as both GIF and BMP want it: 320 is written as 40 01 in hex. Bits above the
// lowest 16 are dropped.
void put16(std::string& out, int v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Packs palette indexes as GIF image data that is valid LZW but does not compress: each pixel is
// sent as its own 9-bit code. The table is reset so often that the code width never has to change,
// which spares the encoder a table of its own.
std::string lzwData(const std::vector<uint8_t>& indexes) {
  constexpr int kClear = 256;
  constexpr int kEnd = 257;
  constexpr int kRun = 250;  // literal codes between clears: the table stays below 512
  std::string bytes;
  uint32_t buffer = 0;
  int bits = 0;
  // Codes are packed from the lowest bit up and whole bytes leave at once, so at most 7 bits wait
  // between calls. A first clear code, 256, gives the byte 0 and leaves a single 1 bit; index 5
  // after it gives the byte 11 and leaves two bits.
  auto emit = [&](int code) {
    buffer |= static_cast<uint32_t>(code) << bits;
    bits += 9;
    while (bits >= 8) {
      bytes.push_back(static_cast<char>(buffer & 0xFF));
      buffer >>= 8;
      bits -= 8;
    }
  };
  for (size_t i = 0; i < indexes.size(); ++i) {
    // The decoder adds an entry for each code after the first since a clear, starting at 258.
    // After 250 literals the last is 506, still below 512, where codes would grow to 10 bits and
    // the stream would be misread.
    if (i % kRun == 0) emit(kClear);
    emit(indexes[i]);
  }
  emit(kEnd);
  // The last code seldom ends on a byte; the unused high bits are zero.
  if (bits > 0) bytes.push_back(static_cast<char>(buffer & 0xFF));
  std::string out(1, static_cast<char>(8));  // the minimum code size
  // GIF data goes in blocks of at most 255 bytes, each led by its length, and a zero length ends
  // them. 600 bytes become blocks of 255, 255 and 90.
  for (size_t at = 0; at < bytes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, bytes.size() - at);
    out.push_back(static_cast<char>(n));
    out.append(bytes, at, n);
  }
  out.push_back('\0');
  return out;
}

}  // namespace

// Writes an uncompressed 24-bit BMP: a 14-byte file header, a 40-byte info header, then the
// pixels. An image without pixels gives an empty string, which writeImageFile() takes as a
// failure.
std::string encodeBmp(const pf::Image& image) {
  const int w = image.pixelWidth();
  const int h = image.pixelHeight();
  if (w <= 0 || h <= 0) return {};
  // A row of 5 pixels has 15 bytes and is padded to 16; one of 4 pixels has 12 and needs none. The
  // header sizes and the padding after each row both use this value.
  const int stride = (w * 3 + 3) / 4 * 4;  // rows padded to 4 bytes
  const uint32_t pixelBytes = static_cast<uint32_t>(stride) * static_cast<uint32_t>(h);
  std::string out;
  auto put32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out += "BM";
  put32(14 + 40 + pixelBytes);
  put32(0);
  put32(14 + 40);
  put32(40);  // BITMAPINFOHEADER
  put32(static_cast<uint32_t>(w));
  put32(static_cast<uint32_t>(h));  // positive: rows bottom-up
  put16(out, 1);
  put16(out, 24);
  put32(0);  // no compression
  put32(pixelBytes);
  put32(2835);  // 72 dpi
  put32(2835);
  put32(0);
  put32(0);
  const auto& pixels = image.pixels();
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      // Premultiplied ARGB over white: BMP keeps no transparency.
      const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      // The colours are already multiplied by alpha, so adding the missing part of white is
      // enough. Half-transparent red, 0x80800000, has white 127 and becomes red 255, green 127,
      // blue 127. The shifts run 0, 8, 16 because BMP stores blue first.
      const uint32_t white = 255 - (p >> 24);
      for (int shift : {0, 8, 16})
        out.push_back(static_cast<char>(std::min<uint32_t>(255, ((p >> shift) & 0xFF) + white)));
    }
    out.append(static_cast<size_t>(stride - w * 3), '\0');
  }
  return out;
}

// Builds an animated GIF that repeats without end, showing each frame for delay seconds. The first
// frame sets the size, and a missing frame or one of another size makes the whole result empty, so
// a partial animation is never returned.
std::string encodeGif(const std::vector<pf::ImagePtr>& frames, double delay) {
  if (frames.empty() || !frames[0]) return {};
  const int w = frames[0]->pixelWidth();
  const int h = frames[0]->pixelHeight();
  std::string out = "GIF89a";
  put16(out, w);
  put16(out, h);
  out.push_back(static_cast<char>(0xF7));  // a global table of 256 colours
  out.push_back('\0');
  out.push_back('\0');
  // The reverse of paletteIndex(): the base 6 digits of i, each times 51 to reach 0 to 255. Entry
  // 198 is 255, 153, 0. The entries from 216 on are black and only fill the table up to 256.
  for (int i = 0; i < 256; ++i) {
    const int c = i < kTransparent ? i : 0;
    for (int v : {c / 36, (c / 6) % 6, c % 6}) out.push_back(static_cast<char>(i < kTransparent ? v * 51 : 0));
  }
  // The application extension for looping; its last two counted bytes, both zero, mean no end. The
  // length is given because the text holds zero bytes, at which a plain C string would stop.
  out += std::string(
      "\x21\xFF\x0B"
      "NETSCAPE2.0"
      "\x03\x01\x00\x00\x00",
      19);
  // GIF counts time in hundredths of a second. A delay that would round to 0 is raised to 1.
  const int hundredths = std::max(1, static_cast<int>(std::lround(delay * 100)));
  for (const auto& frame : frames) {
    if (!frame || frame->pixelWidth() != w || frame->pixelHeight() != h) return {};
    // Without the clearing, the transparent pixels of a frame would let the frame before show
    // through.
    out += std::string("\x21\xF9\x04\x09", 4);  // restore to the background; transparency on
    put16(out, hundredths);
    out.push_back(static_cast<char>(kTransparent));
    out.push_back('\0');
    out.push_back(static_cast<char>(0x2C));
    put16(out, 0);
    put16(out, 0);
    put16(out, w);
    put16(out, h);
    out.push_back('\0');
    std::vector<uint8_t> indexes;
    indexes.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Rows from the top, left to right, the order in which a GIF that is not interlaced is read.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) indexes.push_back(paletteIndex(frame->pixelAt(x, y)));
    }
    out += lzwData(indexes);
  }
  out.push_back(static_cast<char>(0x3B));
  return out;
}

std::string scaledName(const std::string& name, float scale) {
  if (scale == 1) return name;
  std::string suffix = "@" + std::to_string(static_cast<int>(scale)) + "x";
  return name.substr(0, name.size() - 4) + suffix + name.substr(name.size() - 4);
}

// The specs must be complete, with "like" images already filled in, since each is drawn here and
// its size is divided by.
pf::ImagePtr contactSheet(const std::vector<ImageSpec>& specs) {
  // Cells in rows of a fixed width; each image at its own size (shrunk to
  // fit a cell when larger) over a chequered ground, so white and
  // transparent parts show, with its name under it.
  constexpr float kSheetWidth = 1000, kCell = 150, kLabel = 28, kPad = 8;
  const int columns = static_cast<int>(kSheetWidth / kCell);
  // Rounds up: six columns fit, so 13 images take (13 + 5) / 6 = 3 rows and the sheet is 40 + 3 *
  // 178 = 574 points high. An empty list still gets one row.
  const int rows = std::max<int>(1, static_cast<int>((specs.size() + columns - 1) / columns));
  pf::Size sheet{kSheetWidth, 40 + rows * (kCell + kLabel)};
  pf::ImageContext ctx(sheet, true, 2);
  ctx.setFillColor(pf::Color::white());
  ctx.fillRect({{0, 0}, sheet});
  ctx.setFillColor(pf::Color::black());
  ctx.drawText(std::to_string(specs.size()) + " bundle images (scale 2)", pf::Rect{kPad, 10, kSheetWidth, 20},
               pf::Font::boldSystemFont(14));
  for (size_t i = 0; i < specs.size(); ++i) {
    const ImageSpec& spec = specs[i];
    float x = static_cast<float>(i % columns) * kCell;
    float y = 40 + static_cast<float>(i / columns) * (kCell + kLabel);
    pf::Rect area{x + kPad, y + kPad, kCell - 2 * kPad, kCell - 2 * kPad};
    // The 1 keeps small images from being enlarged. A cell leaves 134 points each way, so an image
    // of 268 by 67 gets min(1, 0.5, 2) = 0.5 and is shown at 134 by 33.5.
    float fit = std::min({1.0f, area.size.width / spec.size.width, area.size.height / spec.size.height});
    pf::Size shown{spec.size.width * fit, spec.size.height * fit};
    pf::Rect place{area.origin.x + (area.size.width - shown.width) / 2,
                   area.origin.y + (area.size.height - shown.height) / 2, shown.width, shown.height};
    ctx.saveState();
    // The squares are 6 points wide whatever the image's size, so the last ones would stick out
    // without the clip.
    ctx.clipToRect(place);
    for (float cy = place.origin.y; cy < place.origin.y + place.size.height; cy += 6) {
      for (float cx = place.origin.x; cx < place.origin.x + place.size.width; cx += 6) {
        bool dark = (static_cast<int>((cx - place.origin.x) / 6) + static_cast<int>((cy - place.origin.y) / 6)) % 2;
        ctx.setFillColor(dark ? pf::Color::white(0.8f, 1) : pf::Color::white(0.92f, 1));
        ctx.fillRect({cx, cy, 6, 6});
      }
    }
    ctx.restoreState();
    ctx.drawImage(render(spec, 2), place);
    ctx.setStrokeColor(pf::Color::rgb255(200, 60, 60));
    ctx.strokeRect(place, 0.5f);
    ctx.setFillColor(pf::Color::darkGray());
    ctx.drawText(spec.name, pf::Rect{x + 2, y + kCell - 4, kCell - 4, kLabel}, pf::Font::systemFont(9),
                 pf::LineBreakMode::CharWrap, pf::TextAlignment::Center, 2);
  }
  return ctx.takeImage();
}

// All lists are read, checked and completed before the first file is written, so a fault in a list
// leaves the output folder as it was. A failed write stops the run, and the files written before
// it remain.
bool generate(const std::vector<std::string>& listFiles, const std::string& outDir, const std::string& sheetPath,
              std::string& error) {
  std::vector<ImageSpec> all;
  std::map<std::string, std::string> seen;  // name → list
  for (const std::string& file : listFiles) {
    auto text = pf::files::read(file);
    if (!text) {
      error = file + ": cannot be read";
      return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value.
    json list = json::parse(*text, nullptr, false);
    if (list.is_discarded()) {
      error = file + ": not valid JSON";
      return false;
    }
    auto specs = parseList(list, file, error);
    if (!specs) return false;
    for (auto& spec : *specs) {
      // Names must be unique over all lists, or one image would overwrite another. emplace() keeps
      // the earlier entry, so it->second is the list that had the name first.
      auto [it, fresh] = seen.emplace(spec.name, file);
      if (!fresh) {
        error = file + ": " + spec.name + " is already drawn by " + it->second;
        return false;
      }
      all.push_back(std::move(spec));
    }
  }
  // Images drawn like another take its size, shapes and frames.
  for (ImageSpec& spec : all) {
    if (spec.like.empty()) continue;
    auto model = std::find_if(all.begin(), all.end(), [&](const ImageSpec& s) { return s.name == spec.like; });
    // Only one step is followed: the model must have shapes of its own. As like is not cleared
    // after the copy, a chain is refused in whatever order the images stand, and so is an image
    // that is like itself.
    if (model == all.end() || !model->like.empty()) {
      error = spec.list + ": " + spec.name + " is like " + spec.like + ", which no list draws";
      return false;
    }
    // The extension decides between frames and a still picture, so a still model would leave a GIF
    // without frames.
    if (model->isGif() != spec.isGif()) {
      error = spec.list + ": " + spec.name + " and " + spec.like + " must both be GIFs or neither";
      return false;
    }
    spec.size = model->size;
    spec.shapes = model->shapes;
    spec.frames = model->frames;
    spec.delay = model->delay;
  }
  for (const ImageSpec& spec : all) {
    if (spec.isGif()) {
      const std::string path = pf::files::join(outDir, spec.name);
      // The result is not looked at; if the folder cannot be made, the write below fails and is
      // reported.
      pf::files::makeDirs(path.substr(0, path.find_last_of('/')));
      const std::string gif = encodeGif(renderFrames(spec), spec.delay);
      if (gif.empty() || !pf::files::atomicWrite(path, gif)) {
        error = path + ": cannot be written";
        return false;
      }
      continue;
    }
    // Both sizes are drawn from the shapes, so the larger one is as sharp as the smaller and not a
    // stretched copy.
    for (float scale : {1.0f, 2.0f}) {
      std::string path = pf::files::join(outDir, scaledName(spec.name, scale));
      pf::files::makeDirs(path.substr(0, path.find_last_of('/')));
      auto image = render(spec, scale);
      if (!image || !writeImageFile(*image, path)) {
        error = path + ": cannot be written";
        return false;
      }
    }
  }
  // An empty path means that no sheet is wanted.
  if (!sheetPath.empty()) {
    auto sheet = contactSheet(all);
    if (!sheet || !sheet->writePng(sheetPath)) {
      error = sheetPath + ": cannot be written";
      return false;
    }
  }
  return true;
}

}  // namespace bundle_images
