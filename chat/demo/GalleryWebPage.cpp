/*
 * Paints the last document loaded into the page by one of three paths: bytes with a named charset
 * become plain text, a request for a local file becomes a picture, and whatever fits neither falls
 * through to the base class's drawing. Nothing is kept between calls, so each render decodes or
 * reads the document again.
 */
#include "chat/demo/GalleryWebPage.h"

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/net/TextEncoding.h"
#include "platform/net/UrlEncoding.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

namespace {

// The text of a page without its tags.
std::string withoutTags(const std::string& html) {
  std::string out;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') {
      inTag = true;
    } else if (c == '>') {
      inTag = false;
      // The space keeps words on both sides of a tag apart: "a<br>b" gives "a b".
      out += ' ';
    } else if (!inTag) {
      out += c;
    }
  }
  return out;
}

// The file path of a "file://" address; "" for other addresses.
std::string filePath(const std::string& url) {
  constexpr std::string_view scheme = "file://";
  return url.starts_with(scheme) ? pf::percentDecode(url.substr(scheme.size())) : std::string();
}

}  // namespace

void GalleryWebPage::render(pf::GraphicsContext& ctx, const pf::Rect& bounds) {
  if (loads().empty()) return RecordingWebPage::render(ctx, bounds);
  const pf::WebLoad& last = loads().back();
  const pf::Rect box{16, 16, bounds.size.width - 32, bounds.size.height - 32};
  if (last.kind == pf::WebLoad::Kind::Data && !last.textEncodingName.empty()) {
    auto text = pf::decodeText(last.content, last.textEncodingName);
    ctx.setFillColor(pf::Color::black());
    ctx.drawText(text ? withoutTags(*text) : "(" + last.textEncodingName + " 无法解码)", box, pf::Font::systemFont(16));
    return;
  }
  if (last.kind == pf::WebLoad::Kind::Request) {
    const std::string path = filePath(last.request.url);
    // A file that cannot be read counts as empty bytes; the check below then leads to the base
    // class's drawing and also guards the division by the width.
    auto image = path.empty() ? nullptr : pf::Image::decode(pf::files::read(path).value_or(""));
    if (image && image->size().width > 0) {
      // The picture is at most doubled and never wider than the box: 100 wide in a 288 box scales
      // by 2 to 200 and starts 44 in from the box's left. The height sets no limit.
      const float scale = std::min(2.0f, box.size.width / image->size().width);
      const pf::Size size{image->size().width * scale, image->size().height * scale};
      ctx.drawImage(image,
                    pf::Rect{box.origin.x + (box.size.width - size.width) / 2, box.origin.y, size.width, size.height});
      return;
    }
  }
  RecordingWebPage::render(ctx, bounds);
}
