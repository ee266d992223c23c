#include "chat/screens/RichMutiLabel.h"

#include <algorithm>

#include "chat/screens/GifLoadingView.h"
#include "chat/screens/IMRecFileCtl.h"
#include "chat/screens/IMRecImgCtl.h"
#include "chat/screens/IMUrlView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextLayout.h"

namespace {

const pf::Font& labelFont() {
  static const pf::Font font = pf::Font::systemFont(12);
  return font;
}

template <class... F>
struct Visit : F... {
  using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;

// The view a node puts on the label, or null for drawn nodes.
std::shared_ptr<pf::View> viewOf(const RichNode& node) {
  return std::visit(
      Visit{[](const std::shared_ptr<GifLoadingView>& v) -> std::shared_ptr<pf::View> { return v; },
            [](const std::shared_ptr<IMUrlView>& v) -> std::shared_ptr<pf::View> { return v; },
            [](const std::shared_ptr<IMRecImgCtl>& c) -> std::shared_ptr<pf::View> { return c ? c->view() : nullptr; },
            [](const std::shared_ptr<IMRecFileCtl>& c) -> std::shared_ptr<pf::View> { return c ? c->view() : nullptr; },
            [](const auto&) -> std::shared_ptr<pf::View> { return nullptr; }},
      node);
}

}  // namespace

RichMutiLabel::RichMutiLabel(std::shared_ptr<RichTextNodes> nodes, pf::Point point, float width)
    : richNodes_(std::move(nodes)), totalWidth_(width) {
  charSize_ = pf::measureText("字", labelFont());
  calcNodesToRows();
  setFrame({point.x, point.y, totalWidth_, totalHeight_});
  setBackgroundColor(pf::Color::clear());
  placeSubviews();
}

void RichMutiLabel::newRow() {
  _rows.emplace_back();
  remaining_ = totalWidth_;
}

void RichMutiLabel::calcNodesToRows() {
  _rows.clear();
  _rowsHeight.clear();
  remaining_ = 0;
  if (richNodes_) {
    for (const auto& node : richNodes_->getNodes()) {
      std::visit(Visit{[&](const std::string& text) { addStrToRow(text); },
                       [&](const pf::ImagePtr& image) {
                         if (image) addBoxToRow(node, image->size().width);
                       },
                       [&](const std::shared_ptr<IMUrlView>& view) {
                         if (view) addViewToRow(node, view->bounds().size.height);
                       },
                       [&](const std::monostate&) {},
                       [&](const auto&) {
                         if (auto view = viewOf(node)) addBoxToRow(node, view->bounds().size.width);
                       }},
                 node);
    }
  }
  totalHeight_ = 0;
  for (const auto& row : _rows) {
    float height = charSize_.height;
    for (const auto& node : row) {
      if (const auto* image = std::get_if<pf::ImagePtr>(&node)) {
        if (*image) height = std::max(height, (*image)->size().height);
      } else if (!std::holds_alternative<std::shared_ptr<GifLoadingView>>(node)) {
        if (auto view = viewOf(node)) height = std::max(height, view->bounds().size.height);
      }
    }
    _rowsHeight.push_back(height);
    totalHeight_ += height;
  }
}

void RichMutiLabel::addStrToRow(const std::string& text) {
  witnessBegin_ = witnessEnd_ = 0;
  size_t from = 0;
  while (from < text.size()) {
    if (_rows.empty() || remaining_ <= charSize_.width) newRow();
    // As many characters as fit by the width of "字"; one at least, so a
    // label narrower than a character still ends.
    size_t k = charSize_.width > 0 ? static_cast<size_t>(std::max(0.0f, remaining_) / charSize_.width) : 0;
    k = std::max<size_t>(k, 1);
    if (auto width = widthWithin(text, from, k)) {
      _rows.back().emplace_back(text.substr(from));
      remaining_ -= *width;
      return;
    }
    size_t cut = from;
    for (size_t i = 0; i < k && cut < text.size(); ++i) pf::text::decodeNext(text, cut);
    _rows.back().emplace_back(text.substr(from, cut - from));
    remaining_ = 0;
    from = cut;
  }
}

std::optional<float> RichMutiLabel::widthWithin(std::string_view text, size_t from, size_t rowChars) {
  // A part of the rest wider than any row is the rest wider than this one.
  if (witnessEnd_ > 0 && from <= witnessBegin_) return std::nullopt;
  // Measuring the whole rest on every row made a long text cost the square
  // of its length. A text is at least as wide as its start, so a start
  // wider than the row settles it; the start measured grows until it is
  // wider or is the whole rest, whose width is then the answer.
  const std::string_view rest = text.substr(from);
  starts_.clear();
  size_t end = 0;
  size_t target = rowChars + 1;
  for (;;) {
    while (starts_.size() < target && end < rest.size()) {
      starts_.push_back(end);
      pf::text::decodeNext(rest, end);
    }
    const float width = pf::measureText(rest.substr(0, end), labelFont()).width;
    if (end == rest.size()) {
      if (width <= remaining_) return width;
      break;
    }
    if (width > remaining_) break;
    target *= 2;
  }
  // Characters too narrow to see made the start long: keep a short end of
  // it that is wider than any row, so the rows that follow, up to there,
  // need no measuring of their own.
  if (starts_.size() >= 8 * (rowChars + 1)) {
    for (size_t count = rowChars + 1; count < starts_.size() / 2; count *= 2) {
      const size_t begin = starts_[starts_.size() - count];
      if (pf::measureText(rest.substr(begin, end - begin), labelFont()).width > totalWidth_) {
        witnessBegin_ = from + begin;
        witnessEnd_ = from + end;
        break;
      }
    }
  }
  return std::nullopt;
}

void RichMutiLabel::addBoxToRow(const RichNode& node, float width) {
  if (_rows.empty() || remaining_ < width) newRow();
  _rows.back().push_back(node);
  remaining_ -= width;
}

void RichMutiLabel::addViewToRow(const RichNode& node, float /*height*/) {
  // A link stands alone on its row.
  if (_rows.empty() || remaining_ < totalWidth_) newRow();
  _rows.back().push_back(node);
  remaining_ = 0;
}

void RichMutiLabel::placeSubviews() {
  for (const auto& view : std::vector(subviews())) view->removeFromSuperview();
  float y = 0;
  for (size_t r = 0; r < _rows.size() && r < _rowsHeight.size(); ++r) {
    float x = 0;
    const auto& row = _rows[r];
    for (size_t i = 0; i < row.size(); ++i) {
      const RichNode& node = row[i];
      if (const auto* text = std::get_if<std::string>(&node)) {
        // Only a view after it needs its width.
        if (i + 1 < row.size()) x += pf::measureText(*text, labelFont()).width;
      } else if (const auto* image = std::get_if<pf::ImagePtr>(&node)) {
        if (*image) x += (*image)->size().width;
      } else if (auto view = viewOf(node)) {
        const pf::Size size = view->bounds().size;
        view->setFrame({x, y, size.width, size.height});
        addSubview(view);
        if (const auto* gif = std::get_if<std::shared_ptr<GifLoadingView>>(&node)) (*gif)->startAnimating();
        x += size.width;
      }
    }
    y += _rowsHeight[r];
  }
}

void RichMutiLabel::drawRect(pf::GraphicsContext& ctx, const pf::Rect& /*dirty*/) {
  if (_rows.size() != _rowsHeight.size()) {
    pf::log("ERROR：富文本显示控件出现异常！！");
    return;
  }
  float y = 0;
  for (size_t r = 0; r < _rows.size(); ++r) {
    float x = 0;
    for (const auto& node : _rows[r]) {
      if (const auto* text = std::get_if<std::string>(&node)) {
        ctx.setFillColor(pf::Color::black());
        x += ctx.drawText(*text, pf::Point{x, y}, labelFont()).width;
      } else if (const auto* image = std::get_if<pf::ImagePtr>(&node)) {
        if (!*image) continue;
        const pf::Size size = (*image)->size();
        ctx.drawImage(*image, pf::Rect{x, y, size.width, size.height});
        x += size.width;
      } else if (auto view = viewOf(node)) {
        x += view->bounds().size.width;  // placed as a subview
      } else {
        pf::log("WARNING(RichMutiLabel):不能识别的类型！！");
      }
    }
    y += _rowsHeight[r];
  }
}
