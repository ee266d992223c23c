#include "chat/screens/IMUrlView.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/ui/TextLayout.h"

namespace {

const pf::Font& urlFont() {
  static const pf::Font font = pf::Font::systemFont(12);
  return font;
}

}  // namespace

IMUrlView::IMUrlView(const pf::Rect& frame, std::string url) : pf::View(frame), url_(std::move(url)) {
  const pf::Size c = pf::measureText("h", urlFont());
  const float width = bounds().size.width;
  // A view narrower than one "h" still shows one character a line.
  charsPerLine_ = c.width > 0 ? std::max<size_t>(1, static_cast<size_t>(width / c.width)) : 1;
  const size_t length = pf::text::length(url_);
  lines_ = (length + charsPerLine_ - 1) / charsPerLine_;
  lineHeight_ = c.height;
  setFrame({0, 0, width, c.height * static_cast<float>(lines_) + 3});
  setBackgroundColor(pf::Color::clear());
  setClipsToBounds(true);
}

void IMUrlView::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  ctx.setFillColor(pf::Color::blue());
  for (size_t i = 0; i < lines_; ++i) {
    // The rest of the address from this line on; the view cuts what passes
    // its right edge.
    ctx.drawText(pf::text::substr(url_, i * charsPerLine_), {0, static_cast<float>(i) * lineHeight_ + 1}, urlFont());
  }
}

void IMUrlView::touchesBegan(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) {}
void IMUrlView::touchesCancelled(const pf::TouchSet& /*touches*/, const pf::Event& /*event*/) {}

void IMUrlView::touchesEnded(const pf::TouchSet& touches, const pf::Event& /*event*/) {
  if (touches.empty()) return;
  const pf::Point p = touches.front()->locationInView(this);
  const pf::Size size = bounds().size;
  if (p.x <= 0 || p.x >= size.width || p.y <= 0 || p.y >= size.height) return;
  if (auto d = delegate()) d->imUrlViewDelegagteGotoLink(url_);
}
