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
  std::string rest = text;
  while (!rest.empty()) {
    if (_rows.empty() || remaining_ <= charSize_.width) newRow();
    const float width = pf::measureText(rest, labelFont()).width;
    if (width <= remaining_) {
      _rows.back().emplace_back(rest);
      remaining_ -= width;
      return;
    }
    // As many characters as fit by the width of "字"; one at least, so a
    // label narrower than a character still ends.
    size_t k = charSize_.width > 0 ? static_cast<size_t>(std::max(0.0f, remaining_) / charSize_.width) : 0;
    k = std::max<size_t>(k, 1);
    _rows.back().emplace_back(pf::text::substr(rest, 0, k));
    remaining_ = 0;
    rest = pf::text::substr(rest, k);
  }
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
    for (const auto& node : _rows[r]) {
      if (const auto* text = std::get_if<std::string>(&node)) {
        x += pf::measureText(*text, labelFont()).width;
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
        const pf::Size size = pf::measureText(*text, labelFont());
        ctx.setFillColor(pf::Color::black());
        ctx.drawText(*text, pf::Point{x, y}, labelFont());
        x += size.width;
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
