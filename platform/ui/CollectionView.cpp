/*
 * Shows a scrolling grid that keeps cells only for the items in view. reloadData asks the data
 * source for counts, has the layout compute a frame for each item and then calls tile, which
 * matches the visible cells to the current bounds; scrolling runs tile alone. Cells that leave go
 * through enqueue into a pool per identifier, and dequeueReusableCell hands them out again.
 * Queries call ensureLoaded first, so they may trigger a reload. Touches drive one highlight and
 * one selection, which the delegate hears about.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <set>

#include "platform/foundation/Log.h"

namespace pf {

namespace {
// The limit holds for each identifier separately; cells beyond it are let go instead of pooled.
constexpr size_t kMaxPooledCells = 32;
}  // namespace

CollectionViewDataSource::~CollectionViewDataSource() = default;

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout layout)
    : ScrollView(frame), layout_(std::move(layout)) {
  setBackgroundColor(Color::black());
}

void CollectionView::setLayout(CollectionViewFlowLayout layout) {
  layout_ = std::move(layout);
  // Clearing loaded_ defers the work: the next layout pass or query reloads, so several setters in
  // a row cost one reload.
  loaded_ = false;
  setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  setNeedsLayout();
}

void CollectionView::setDelegate(const std::weak_ptr<CollectionViewDelegate>& delegate) {
  delegate_ = delegate;
  setScrollDelegate(delegate);
  loaded_ = false;
  setNeedsLayout();
}

void CollectionView::registerCell(const std::string& identifier,
                                  std::function<std::shared_ptr<CollectionViewCell>()> factory) {
  if (factory) {
    factories_[identifier] = std::move(factory);
  } else {
    factories_.erase(identifier);
  }
}

// Takes the most recently pooled cell, or else calls the factory. Only a reused cell gets
// prepareForReuse. A new cell is stamped with the identifier, because enqueue later uses it to
// choose the pool. The index path plays no part in the choice.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, IndexPath) {
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = factories_.find(identifier);
  if (it == factories_.end()) return nullptr;
  auto cell = it->second();
  if (cell) cell->reuseIdentifier_ = identifier;
  return cell;
}

void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
  cell->removeFromSuperview();
  // Highlight is cleared here, but selection is not: tile sets the selected flag each time it
  // places a cell.
  cell->setHighlighted(false);
  // A cell that did not come from dequeueReusableCell has no identifier by default and is simply
  // dropped.
  if (cell->reuseIdentifier().empty()) return;
  auto& pool = pool_[cell->reuseIdentifier()];
  if (pool.size() < kMaxPooledCells) pool.push_back(cell);
}

void CollectionView::ensureLoaded() {
  // Only a change of width calls for a reload, since the line breaks depend on width and not on
  // height.
  if (!loaded_ || loadedWidth_ != bounds().width()) reloadData();
}

void CollectionView::reloadData() {
  // The callbacks below may query this view, and those queries call ensureLoaded. Without this
  // guard they would start a reload inside the reload; with it they are answered from the frames
  // and cells held at that moment.
  if (loading_) return;
  // Holds the view until the method returns, in case a callback releases the last outside
  // reference to it.
  std::shared_ptr<View> keep = self();
  loading_ = true;
  auto visible = std::move(visible_);
  visible_.clear();
  // Old cells go to the pool before tile asks for new ones, so the reload can reuse them.
  for (auto& [ip, cell] : visible) enqueue(cell);
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  std::vector<int> counts;
  int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
  // Negative counts are treated as zero, so the section keeps its index but has no items.
  for (int s = 0; s < sections; ++s) counts.push_back(std::max(0, ds->numberOfItemsInSection(*this, s)));
  auto result = layout_.layout(bounds().width(), counts, [&](IndexPath ip) {
    return d ? d->sizeForItemAtIndexPath(*this, ip) : Size{-1, -1};
  });
  frames_ = std::move(result.frames);
  setContentSize(result.contentSize);
  loaded_ = true;
  loadedWidth_ = bounds().width();
  // The selection is kept by index path, not by content: it survives if the new data still has
  // that position. This comes before tile, which copies it to the cells.
  if (selected_ && !valid(*selected_)) selected_.reset();
  tile();
  loading_ = false;
}

bool CollectionView::valid(IndexPath ip) const {
  return ip.section >= 0 && ip.section < static_cast<int>(frames_.size()) && ip.row >= 0 &&
         ip.row < static_cast<int>(frames_[static_cast<size_t>(ip.section)].size());
}

// Brings the cells in line with the bounds, whose origin moves with the scroll offset. It first
// collects the items whose frames meet the bounds, then recycles cells no longer wanted, then
// places the rest. Recycling first lets a cell leaving at one edge serve an item entering at the
// other in the same pass.
void CollectionView::tile() {
  if (!loaded_) return;
  std::shared_ptr<View> keep = self();
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  const Rect b = bounds();
  std::set<IndexPath> wanted;
  for (size_t s = 0; s < frames_.size(); ++s) {
    for (size_t i = 0; i < frames_[s].size(); ++i) {
      if (frames_[s][i].intersects(b)) wanted.insert({static_cast<int>(s), static_cast<int>(i)});
    }
  }
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (!wanted.count(it->first)) {
      auto cell = it->second;
      // erase returns the next iterator, and the copy of the pointer above keeps the cell alive
      // for enqueue.
      it = visible_.erase(it);
      enqueue(cell);
    } else {
      ++it;
    }
  }
  for (const IndexPath& ip : wanted) {
    const Rect f = frames_[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)];
    if (auto it = visible_.find(ip); it != visible_.end()) {
      it->second->setFrame(f);
      continue;
    }
    auto cell = ds ? ds->cellForItemAtIndexPath(*this, ip) : nullptr;
    if (!cell) {
      log(format("ui: collection data source gave no cell for item %d of section %d", ip.row, ip.section));
      cell = std::make_shared<CollectionViewCell>();
    }
    cell->setFrame(f);
    cell->setSelected(selected_ && *selected_ == ip);
    // The cell is recorded before willDisplayCell, so a delegate looking it up by index path finds
    // it.
    visible_[ip] = cell;
    if (d) d->willDisplayCell(*this, *cell, ip);
    addSubview(cell);
  }
}

void CollectionView::layoutSubviews() {
  if (!loaded_ || loadedWidth_ != bounds().width()) {
    reloadData();
  } else {
    tile();
  }
}

void CollectionView::contentOffsetDidChange() { tile(); }

int CollectionView::numberOfSections() {
  ensureLoaded();
  return static_cast<int>(frames_.size());
}

int CollectionView::numberOfItemsInSection(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(frames_.size())) return 0;
  return static_cast<int>(frames_[static_cast<size_t>(section)].size());
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(IndexPath ip) {
  ensureLoaded();
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  ensureLoaded();
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  ensureLoaded();
  std::vector<IndexPath> out;
  for (auto& [ip, cell] : visible_) out.push_back(ip);
  return out;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
  ensureLoaded();
  for (size_t s = 0; s < frames_.size(); ++s) {
    for (size_t i = 0; i < frames_[s].size(); ++i) {
      if (frames_[s][i].contains(p)) return IndexPath{static_cast<int>(s), static_cast<int>(i)};
    }
  }
  return std::nullopt;
}

Rect CollectionView::frameForItemAtIndexPath(IndexPath ip) {
  ensureLoaded();
  return valid(ip) ? frames_[static_cast<size_t>(ip.section)][static_cast<size_t>(ip.row)] : Rect{};
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
  return selected_ ? std::vector<IndexPath>{*selected_} : std::vector<IndexPath>{};
}

// Selects from code, so the delegate is not told. A missing or out-of-range path just clears the
// selection, and the animated flag has no effect.
void CollectionView::selectItemAtIndexPath(std::optional<IndexPath> ip, bool) {
  ensureLoaded();
  if (selected_) {
    if (auto cell = cellForItemAtIndexPath(*selected_)) cell->setSelected(false);
  }
  selected_ = ip && valid(*ip) ? ip : std::nullopt;
  if (selected_) {
    if (auto cell = cellForItemAtIndexPath(*selected_)) cell->setSelected(true);
  }
}

void CollectionView::deselectItemAtIndexPath(IndexPath ip, bool) {
  if (auto cell = cellForItemAtIndexPath(ip)) cell->setSelected(false);
  if (selected_ && *selected_ == ip) selected_.reset();
}

void CollectionView::unhighlight() {
  if (!highlighted_) return;
  IndexPath ip = *highlighted_;
  // Both fields are cleared before the delegate is called, so a nested call to unhighlight returns
  // at once.
  highlighted_.reset();
  highlightTouch_ = nullptr;
  if (auto cell = cellForItemAtIndexPath(ip)) cell->setHighlighted(false);
  if (auto d = delegate_.lock()) d->didUnhighlightItemAtIndexPath(*this, ip);
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event&) {
  // One touch is followed at a time; later fingers are ignored until it ends or is cancelled.
  if (highlightTouch_ || touches.empty() || !allowsSelection_) return;
  auto ip = indexPathForItemAtPoint(touches.front()->locationInView(this));
  if (!ip) return;
  highlighted_ = ip;
  // The raw pointer serves only to recognise the same touch again and is never dereferenced.
  highlightTouch_ = touches.front().get();
  if (auto cell = cellForItemAtIndexPath(*ip)) cell->setHighlighted(true);
  if (auto d = delegate_.lock()) d->didHighlightItemAtIndexPath(*this, *ip);
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event&) {
  if (!highlightTouch_ || touches.empty() || touches.front().get() != highlightTouch_) return;
  std::shared_ptr<View> keep = self();
  // The path must be copied before unhighlight resets it. It has a value here because highlighted_
  // and highlightTouch_ are set and cleared together.
  IndexPath started = *highlighted_;
  auto ended = indexPathForItemAtPoint(touches.front()->locationInView(this));
  unhighlight();
  // Lifting over another item or over a gap ends the highlight but selects nothing.
  if (!ended || *ended != started) return;
  auto d = delegate_.lock();
  // A refusal comes before any change, so the previous selection stays.
  if (d && !d->shouldSelectItemAtIndexPath(*this, started)) return;
  // Tapping the item already selected skips the deselection but still sends
  // didSelectItemAtIndexPath again.
  if (selected_ && *selected_ != started) {
    IndexPath old = *selected_;
    selected_.reset();
    if (auto cell = cellForItemAtIndexPath(old)) cell->setSelected(false);
    if (d) d->didDeselectItemAtIndexPath(*this, old);
  }
  selected_ = started;
  if (auto cell = cellForItemAtIndexPath(started)) cell->setSelected(true);
  if (d) d->didSelectItemAtIndexPath(*this, started);
}

void CollectionView::touchesCancelled(const TouchSet& touches, const Event&) {
  if (!highlightTouch_ || touches.empty() || touches.front().get() != highlightTouch_) return;
  unhighlight();
}

}  // namespace pf
