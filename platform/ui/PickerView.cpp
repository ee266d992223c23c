/*
 * Shows columns of rows with the selected row of each in the middle, and lets a tap or a drag pick
 * another. Columns are loaded from the data source and delegate on first need: setting either one
 * clears the loaded flag, and the next layout, drawing, touch or query loads again. Loading a
 * column clamps its selection, reads its sizes and asks for the row views near the selection.
 * Since rows are placed relative to the selected one, a new selection loads its column again.
 */
#include "platform/ui/PickerView.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
// A finger that moves less than this taps.
constexpr float kPickerTapMovement = 10;
}  // namespace

PickerViewDataSource::~PickerViewDataSource() = default;
PickerViewDelegate::~PickerViewDelegate() = default;

PickerView::PickerView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::white());
  setClipsToBounds(true);
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  setNeedsLayout();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  loaded_ = false;
  setNeedsLayout();
}

void PickerView::setShowsSelectionIndicator(bool shows) {
  showsIndicator_ = shows;
  setNeedsDisplay();
}

void PickerView::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void PickerView::ensureLoaded() {
  if (!loaded_) reloadAllComponents();
}

void PickerView::reloadAllComponents() {
  auto ds = dataSource_.lock();
  int n = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
  // The old columns are set aside so that selections and row views carry over by column index.
  std::vector<Component> old = std::move(components_);
  components_.assign(static_cast<size_t>(n), {});
  for (int c = 0; c < n; ++c) {
    if (static_cast<size_t>(c) < old.size()) {
      components_[static_cast<size_t>(c)].selected = old[static_cast<size_t>(c)].selected;
      components_[static_cast<size_t>(c)].views = std::move(old[static_cast<size_t>(c)].views);
    }
  }
  // Views of columns that are kept have been moved out by now; those left belong to columns that
  // are gone.
  for (auto& o : old) {
    for (auto& [row, v] : o.views) v->removeFromSuperview();
  }
  // Set before the columns load, so that a delegate asking the picker something during the load
  // does not start another one.
  loaded_ = true;
  for (int c = 0; c < n; ++c) load(c);
  setNeedsDisplay();
}

void PickerView::reloadComponent(int component) {
  ensureLoaded();
  if (component < 0 || component >= static_cast<int>(components_.size())) return;
  load(component);
  setNeedsDisplay();
}

void PickerView::load(int c) {
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  Component& comp = components_[static_cast<size_t>(c)];
  comp.rows = ds ? std::max(0, ds->numberOfRowsInComponent(*this, c)) : 0;
  // The selection survives a reload but is pulled back to the last row when rows have gone; an
  // empty column holds 0.
  comp.selected = comp.rows == 0 ? 0 : std::clamp(comp.selected, 0, comp.rows - 1);
  float h = d ? d->rowHeightForComponent(*this, c) : PickerViewDelegate::kUseDefault;
  comp.rowHeight = h > 0 && std::isfinite(h) ? h : kDefaultRowHeight;
  float w = d ? d->widthForComponent(*this, c) : PickerViewDelegate::kUseDefault;
  // A width of -1 marks a column that shares the space left over by the fixed ones.
  comp.width = w > 0 && std::isfinite(w) ? w : -1;
  // Row views are asked for again, offering the old ones for reuse.
  auto old = std::move(comp.views);
  comp.views.clear();
  for (auto& [row, v] : old) v->removeFromSuperview();
  if (d) {
    // Half the rows that fit, rounded up, and one to spare: a height of 200 with rows of 40 gives
    // 3 + 1 = 4 on each side of the selection.
    int visible = static_cast<int>(std::ceil(bounds().height() / comp.rowHeight / 2)) + 1;
    for (int r = std::max(0, comp.selected - visible); r < std::min(comp.rows, comp.selected + visible + 1); ++r) {
      auto it = old.find(r);
      auto view = d->viewForRow(*this, r, c, it == old.end() ? nullptr : it->second);
      // A row without a view is left out of the map, and drawRect then draws its title instead.
      if (!view) continue;
      comp.views[r] = view;
      addSubview(view);
    }
  }
  placeRowViews(c);
}

void PickerView::placeRowViews(int c) {
  Component& comp = components_[static_cast<size_t>(c)];
  Rect column = rectForComponent(c);
  for (auto& [row, view] : comp.views) {
    Rect r = rectForRow(row, c);
    Size s = view->bounds().size;
    // A view without a size of its own takes that of the row; others keep theirs and are centred.
    if (s.width <= 0 || s.height <= 0) s = r.size;
    view->setFrame({column.midX() - s.width / 2, r.midY() - s.height / 2, s.width, s.height});
  }
}

int PickerView::numberOfComponents() {
  ensureLoaded();
  return static_cast<int>(components_.size());
}

int PickerView::numberOfRowsInComponent(int component) {
  ensureLoaded();
  if (component < 0 || component >= static_cast<int>(components_.size())) return 0;
  return components_[static_cast<size_t>(component)].rows;
}

int PickerView::selectedRowInComponent(int component) {
  ensureLoaded();
  if (component < 0 || component >= static_cast<int>(components_.size())) return -1;
  const Component& comp = components_[static_cast<size_t>(component)];
  // An empty column stores 0 as its selection, so the missing row has to be told apart here.
  return comp.rows == 0 ? -1 : comp.selected;
}

// A choice made by code: a row out of range is ignored instead of clamped, and the delegate is not
// told, unlike in userSelect.
void PickerView::selectRow(int row, int component, bool) {
  ensureLoaded();
  if (component < 0 || component >= static_cast<int>(components_.size())) return;
  Component& comp = components_[static_cast<size_t>(component)];
  if (row < 0 || row >= comp.rows) return;
  comp.selected = row;
  load(component);
  setNeedsDisplay();
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) {
  ensureLoaded();
  if (component < 0 || component >= static_cast<int>(components_.size())) return nullptr;
  auto& views = components_[static_cast<size_t>(component)].views;
  auto it = views.find(row);
  return it == views.end() ? nullptr : it->second;
}

// Fixed columns keep their widths, the others split the rest evenly, and the whole block is
// centred. In a width of 320, one column of 100 and two flexible ones give 100, 110 and 110; two
// fixed ones of 100 start at 60.
Rect PickerView::rectForComponent(int component) {
  const Rect b = bounds();
  const int n = static_cast<int>(components_.size());
  if (component < 0 || component >= n) return Rect{};
  float fixed = 0;
  int flexible = 0;
  for (auto& comp : components_) {
    if (comp.width > 0) {
      fixed += comp.width;
    } else {
      ++flexible;
    }
  }
  float flexWidth = flexible > 0 ? std::max(0.0f, b.width() - fixed) / static_cast<float>(flexible) : 0;
  float total = fixed + flexWidth * static_cast<float>(flexible);
  float x = b.x() + (b.width() - total) / 2;
  for (int c = 0; c < component; ++c) {
    const Component& comp = components_[static_cast<size_t>(c)];
    x += comp.width > 0 ? comp.width : flexWidth;
  }
  const Component& comp = components_[static_cast<size_t>(component)];
  return {x, b.y(), comp.width > 0 ? comp.width : flexWidth, b.height()};
}

// The component must be a valid index, as it is used unchecked. With a height of 200, rows of 40
// and row 3 selected, row 3 starts at 80 and row 5 at 160.
Rect PickerView::rectForRow(int row, int component) {
  Rect column = rectForComponent(component);
  const Component& comp = components_[static_cast<size_t>(component)];
  float y = column.midY() - comp.rowHeight / 2 + static_cast<float>(row - comp.selected) * comp.rowHeight;
  return {column.x(), y, column.width(), comp.rowHeight};
}

void PickerView::layoutSubviews() {
  ensureLoaded();
  for (int c = 0; c < static_cast<int>(components_.size()); ++c) placeRowViews(c);
}

void PickerView::drawRect(GraphicsContext& ctx, const Rect&) {
  ensureLoaded();
  auto d = delegate_.lock();
  const Rect b = bounds();
  for (int c = 0; c < static_cast<int>(components_.size()); ++c) {
    const Component& comp = components_[static_cast<size_t>(c)];
    if (showsIndicator_) {
      Rect band = rectForRow(comp.selected, c);
      ctx.setFillColor(Color::rgb255(200, 199, 204));
      ctx.fillRect({band.x(), band.y(), band.width(), 0.5f});
      ctx.fillRect({band.x(), band.maxY() - 0.5f, band.width(), 0.5f});
    }
    if (!d) continue;
    for (int r = 0; r < comp.rows; ++r) {
      Rect rr = rectForRow(r, c);
      if (rr.maxY() < b.y() || rr.y() > b.maxY()) continue;
      // This row has its own view, and drawing the title as well would show both.
      if (comp.views.count(r)) continue;
      auto title = d->titleForRow(*this, r, c);
      if (!title || title->empty()) continue;
      float distance = std::fabs(static_cast<float>(r - comp.selected));
      // Titles fade by a quarter for each row away from the selection, down to 0.25 from the third
      // row on.
      ctx.setFillColor(Color::white(0, std::max(0.25f, 1 - distance * 0.25f)));
      float h = font_.lineHeight();
      ctx.drawText(*title, Rect{rr.x() + 4, rr.midY() - h / 2, std::max(0.0f, rr.width() - 8), h}, font_,
                   LineBreakMode::TruncateTail, TextAlignment::Center, 1);
    }
  }
}

int PickerView::componentAt(Point p) {
  for (int c = 0; c < static_cast<int>(components_.size()); ++c) {
    Rect r = rectForComponent(c);
    // The right edge is left out, so a point on the border of two columns belongs to the right
    // one.
    if (p.x >= r.x() && p.x < r.maxX()) return c;
  }
  return -1;
}

void PickerView::userSelect(int c, int row) {
  Component& comp = components_[static_cast<size_t>(c)];
  if (comp.rows == 0) return;
  // A long drag or a tap beyond the rows ends on the first or last row.
  row = std::clamp(row, 0, comp.rows - 1);
  if (row == comp.selected) return;
  // Keeps the picker alive if the delegate drops the last other reference to it during the
  // callback.
  std::shared_ptr<View> keep = self();
  comp.selected = row;
  load(c);
  setNeedsDisplay();
  if (auto d = delegate_.lock()) d->didSelectRow(*this, row, c);
}

void PickerView::touchesBegan(const TouchSet& touches, const Event&) {
  // One finger is followed at a time. Its pointer serves only to recognise the touch again when it
  // ends.
  if (touch_ || touches.empty()) return;
  ensureLoaded();
  touch_ = touches.front().get();
  touchStart_ = touches.front()->locationInView(this);
  touchComponent_ = componentAt(touchStart_);
}

// Rows do not follow the finger during a drag; the selection is worked out when it lifts.
void PickerView::touchesMoved(const TouchSet&, const Event&) {}

void PickerView::touchesEnded(const TouchSet& touches, const Event&) {
  if (!touch_ || touches.empty() || touches.front().get() != touch_) return;
  touch_ = nullptr;
  // The columns may have been loaded anew since the touch began, so the index is checked again.
  if (touchComponent_ < 0 || touchComponent_ >= static_cast<int>(components_.size())) return;
  const Component& comp = components_[static_cast<size_t>(touchComponent_)];
  Point end = touches.front()->locationInView(this);
  float dy = end.y - touchStart_.y;
  if (std::fabs(dy) < kPickerTapMovement) {
    Rect middle = rectForRow(comp.selected, touchComponent_);
    // Rounds down, not towards zero, so that a tap just above the selected row counts as -1. With
    // that row at 80 to 120, a tap at 130 gives 1 and one at 70 gives -1.
    int rows = static_cast<int>(std::floor((end.y - middle.y()) / comp.rowHeight));
    userSelect(touchComponent_, comp.selected + rows);
  } else {
    // Content follows the finger: dragging down brings earlier rows.
    userSelect(touchComponent_, comp.selected - static_cast<int>(std::lround(dy / comp.rowHeight)));
  }
}

void PickerView::touchesCancelled(const TouchSet&, const Event&) { touch_ = nullptr; }

}  // namespace pf
