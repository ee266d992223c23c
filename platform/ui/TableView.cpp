/*
 * Records sections and rows as vertical offsets in content co-ordinates and keeps cells only for
 * rows that cross the visible bounds. reloadData pools the cells, computeLayout asks the data
 * source and delegate for counts, heights and header views, and tile turns those records into
 * cells, on load, on layout and when the offset changes. Lookups by index path or point read the
 * same records. Selection and delete confirmation are kept as index paths, which configureCell
 * puts back on a cell when its row appears. Callbacks may re-enter the table, so a reload asked
 * for during a load or an update group waits until that has finished.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"

namespace pf {

namespace {

// Cells kept per reuse identifier beyond those on screen.
constexpr size_t kMaxPooled = 32;

// Accepts finite heights from 0 up; NaN, infinity and negatives give the fallback. kUseDefault is
// -1, so the delegate's default answer reaches the fallback through the same test, while 0 is a
// real height that hides a row or band.
float usable(float h, float fallback) { return std::isfinite(h) && h >= 0 ? h : fallback; }

// The table's own header or footer for a section title: a band with the
// title's label, which the table lays out (a delegate's view lays out its
// own subviews).
class TitleBand : public View {
 public:
  TitleBand() { addSubview(label); }
  // The label keeps 15 free on each side, so a band 320 wide gives it 290. Under a width of 30 it
  // gets 0 instead of a negative width.
  void placeLabel(float width, float height) { label->setFrame({15, 0, std::max(0.0f, width - 30), height}); }
  // This initializer runs before the constructor body, so the label exists when the body adds it.
  const std::shared_ptr<Label> label = std::make_shared<Label>();
};

}  // namespace

TableViewDataSource::~TableViewDataSource() = default;

TableView::TableView(const Rect& frame, Style style)
    : ScrollView(frame),
      style_(style),
      headerHeight_(style == Style::Plain ? 22 : 28),
      footerHeight_(style == Style::Plain ? 22 : 28) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == Style::Plain ? Color::white() : Color::rgb255(239, 239, 244));
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // The new source is not asked here: the next layout pass, or the first query that calls
  // ensureLoaded, does the load.
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setDelegate(const std::weak_ptr<TableViewDelegate>& delegate) {
  delegate_ = delegate;
  // This replaces a scroll delegate set separately on the table.
  setScrollDelegate(delegate);
  loaded_ = false;
  setNeedsLayout();
}

void TableView::setRowHeight(float height) {
  // An unusable height leaves the current one in place.
  rowHeight_ = usable(height, rowHeight_);
  reloadOrDefer();
}

void TableView::setSectionHeaderHeight(float height) {
  headerHeight_ = usable(height, headerHeight_);
  reloadOrDefer();
}

void TableView::setSectionFooterHeight(float height) {
  footerHeight_ = usable(height, footerHeight_);
  reloadOrDefer();
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
  separatorStyle_ = style;
  // Cells carry their own separators, so those on screen are configured again; the redraw below is
  // for the lines that drawRect puts under the last row.
  for (auto& [ip, cell] : visible_) configureCell(*cell, ip);
  setNeedsDisplay();
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  for (auto& [ip, cell] : visible_) configureCell(*cell, ip);
  setNeedsDisplay();
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
  separatorInset_ = inset;
  for (auto& [ip, cell] : visible_) configureCell(*cell, ip);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeader_) tableHeader_->removeFromSuperview();
  tableHeader_ = std::move(view);
  if (tableHeader_) addSubview(tableHeader_);
  reloadOrDefer();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooter_) tableFooter_->removeFromSuperview();
  tableFooter_ = std::move(view);
  if (tableFooter_) addSubview(tableFooter_);
  reloadOrDefer();
  setNeedsDisplay();
}

// Before the first load a setter only schedules a layout, so several setters in a row cost one
// load. Afterwards each change goes straight to reloadData.
void TableView::reloadOrDefer() {
  if (loaded_) {
    reloadData();
  } else {
    setNeedsLayout();
  }
}

// Loading.

void TableView::ensureLoaded() {
  if (!loaded_) reloadData();
}

void TableView::reloadData() {
  if (updateDepth_ > 0) {
    updatePending_ = true;
    return;
  }
  if (loading_) {
    updatePending_ = true;  // asked again from a callback: once more afterwards
    return;
  }
  // A callback may drop the last outside reference to the table; this one keeps it alive until the
  // load is done.
  std::shared_ptr<View> keep = self();
  loading_ = true;
  // visible_ is keyed by index path, and a path may name a different row after the reload, so the
  // cells are released before the counts are asked again.
  clearCells();
  if (confirming_ && !editing_) confirming_.reset();
  computeLayout();
  // Set before the offset is changed and tile runs: tile does nothing while this is false, and a
  // query from a callback would ask for yet another load.
  loaded_ = true;
  // Content that shrank below the offset brings the offset back.
  if (!isDragging()) {
    Point o = contentOffset();
    Point hi = maximumContentOffset();
    // With a maximum of 600 an offset of 900 becomes 600; a smaller offset stays, so a reload
    // keeps the reader's place.
    if (o.y > hi.y) setContentOffset({o.x, hi.y});
  }
  tile();
  loading_ = false;
  if (updatePending_) {
    // Cleared before the repeat, so that several requests made during one pass lead to a single
    // further pass.
    updatePending_ = false;
    reloadData();
  }
}

// The delegate's view wins, and the data source is asked for a title only when there is no view.
// hasOne is written on every path; computeLayout uses it to choose between the full default height
// and the bare one.
std::shared_ptr<View> TableView::makeSupplement(int section, bool header, bool& hasOne) {
  auto d = delegate_.lock();
  auto ds = dataSource_.lock();
  std::shared_ptr<View> view;
  if (d) view = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
  hasOne = view != nullptr;
  if (view || !ds) return view;
  std::string title =
      header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section);
  if (title.empty()) return nullptr;
  hasOne = true;
  // A titled header: a label on a light band (plain) or grey small text
  // over the grouped background.
  auto band = std::make_shared<TitleBand>();
  auto& label = band->label;
  label->setText(std::move(title));
  if (style_ == Style::Plain) {
    band->setBackgroundColor(Color::rgb255(247, 247, 247));
    label->setFont(Font::boldSystemFont(14));
  } else {
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color::rgb255(109, 109, 114));
  }
  return band;
}

// Walks the content from top to bottom with y as the running edge. In a plain table with no
// delegate, no table header view and one untitled section of three rows at 44, the rows start at
// 0, 44 and 88 and the section ends at 132.
void TableView::computeLayout() {
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  // The supplements of the last load must leave the table before the vectors are cleared, because
  // placeSupplements removes only views it still finds there.
  for (auto& v : headerViews_) {
    if (v) v->removeFromSuperview();
  }
  for (auto& v : footerViews_) {
    if (v) v->removeFromSuperview();
  }
  headerViews_.clear();
  footerViews_.clear();
  sections_.clear();
  const float w = bounds().width();
  float y = 0;
  if (tableHeader_) {
    // The view keeps its own height and takes the table's width; at a height of 60 the first
    // section starts at 60.
    float h = tableHeader_->bounds().height();
    tableHeader_->setFrame({0, 0, w, h});
    y = h;
  }
  // Without a data source the count is 0, so the loop below can use ds untested. A negative answer
  // counts as 0 too.
  int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
  sections_.resize(static_cast<size_t>(count));
  headerViews_.resize(sections_.size());
  footerViews_.resize(sections_.size());
  const float bare = style_ == Style::Plain ? 0 : 10;
  for (int s = 0; s < count; ++s) {
    // The reference stays good through the callbacks: sections_ already has its final size, and
    // loading_ defers a reload asked for meanwhile.
    SectionLayout& L = sections_[static_cast<size_t>(s)];
    L.top = y;
    bool has = false;
    headerViews_[static_cast<size_t>(s)] = makeSupplement(s, true, has);
    float hh = d ? d->heightForHeaderInSection(*this, s) : TableViewDelegate::kUseDefault;
    // A height from the delegate applies even without a view or title, which leaves an empty band
    // of that height.
    L.headerHeight = usable(hh, has ? headerHeight_ : bare);
    y += L.headerHeight;
    int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
    L.rowTops.reserve(static_cast<size_t>(rows));
    L.rowHeights.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      float rh = d ? d->heightForRowAtIndexPath(*this, {s, r}) : TableViewDelegate::kUseDefault;
      rh = usable(rh, rowHeight_);
      L.rowTops.push_back(y);
      L.rowHeights.push_back(rh);
      y += rh;
    }
    L.footerTop = y;
    footerViews_[static_cast<size_t>(s)] = makeSupplement(s, false, has);
    float fh = d ? d->heightForFooterInSection(*this, s) : TableViewDelegate::kUseDefault;
    L.footerHeight = usable(fh, has ? footerHeight_ : bare);
    y += L.footerHeight;
    L.bottom = y;
  }
  // The end of the last section, without the table footer view. layoutSubviews places that view
  // here, drawRect counts the empty rows from here, and reorderMoved stops a dragged row here.
  contentBottom_ = y;
  if (tableFooter_) {
    float h = tableFooter_->bounds().height();
    tableFooter_->setFrame({0, y, w, h});
    y += h;
  }
  setContentSize({w, y});
  setNeedsDisplay();
}

// Tests against the loaded layout, not the data source, and so guards indexing into sections_ with
// paths that come from callers or the delegate.
bool TableView::validIndexPath(IndexPath ip) const {
  return ip.section >= 0 && ip.section < static_cast<int>(sections_.size()) && ip.row >= 0 &&
         ip.row < static_cast<int>(sections_[static_cast<size_t>(ip.section)].rowTops.size());
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  // configureCell does not touch the highlight, so it is cleared here or a reused cell could come
  // back lit.
  cell->setHighlighted(false, false);
  // A cell without an identifier cannot be asked for again, so the table lets it go, as it does
  // with cells beyond a full pool.
  if (cell->reuseIdentifier().empty()) return;
  auto& pool = pool_[cell->reuseIdentifier()];
  if (pool.size() < kMaxPooled) pool.push_back(cell);
}

void TableView::clearCells() {
  // The map is emptied before the first cell is released, so a lookup made meanwhile finds none of
  // them.
  auto cells = std::move(visible_);
  visible_.clear();
  for (auto& [ip, cell] : cells) enqueue(cell);
}

// Copies the table's state for one row onto its cell. A reused cell may still show its former
// row's state, so every setting is written whether it is on or off.
void TableView::configureCell(TableViewCell& cell, IndexPath ip) {
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  cell.setSelected(selected_ && *selected_ == ip, false);
  cell.setEditing(editing_, false);
  if (editing_ && ds) {
    bool canEdit = ds->canEditRowAtIndexPath(*this, ip);
    // The delegate chooses a style only for rows the data source lets be edited; without a
    // delegate those get Delete. Moving is asked separately, so a row with style None can still be
    // reordered.
    auto style = canEdit ? (d ? d->editingStyleForRowAtIndexPath(*this, ip) : TableViewCell::EditingStyle::Delete)
                         : TableViewCell::EditingStyle::None;
    std::string title = d ? d->titleForDeleteConfirmationButton(*this, ip) : "删除";
    cell.configureEditing(style, ds->canMoveRowAtIndexPath(*this, ip), title);
  } else {
    cell.configureEditing(TableViewCell::EditingStyle::None, false, "删除");
  }
  cell.showDeleteConfirmation(editing_ && confirming_ && *confirming_ == ip);
  // In a grouped table the last row closes the group and gets a separator inset of 0. In a section
  // of three rows, rows 0 and 1 keep the normal left inset and row 2 gets 0.
  bool lastInGroup = style_ == Style::Grouped && validIndexPath(ip) &&
                     ip.row + 1 == static_cast<int>(sections_[static_cast<size_t>(ip.section)].rowTops.size());
  cell.setSeparator(separatorStyle_ == SeparatorStyle::SingleLine, separatorColor_,
                    lastInGroup ? 0 : separatorInset_.left);
}

void TableView::placeCell(const std::shared_ptr<TableViewCell>& cell, IndexPath ip) {
  const SectionLayout& L = sections_[static_cast<size_t>(ip.section)];
  const size_t r = static_cast<size_t>(ip.row);
  cell->setFrame({0, L.rowTops[r], bounds().width(), L.rowHeights[r]});
}

// Brings visible_ in line with the bounds: collects the wanted rows, pools the cells of the
// others, then asks the data source only for rows that have no cell yet. Rows that stay on screen
// keep their cells while scrolling.
void TableView::tile() {
  if (!loaded_) return;
  std::shared_ptr<View> keep = self();
  auto ds = dataSource_.lock();
  auto d = delegate_.lock();
  const Rect b = bounds();
  const float top = b.y(), bottom = b.maxY();
  if (contentSize().width != b.width()) setContentSize({b.width(), contentSize().height});

  std::set<IndexPath> wanted;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const SectionLayout& L = sections_[s];
    if (L.bottom <= top || L.top >= bottom) continue;
    // rowTops ascends, so the entry before the first top beyond the edge is the last row starting
    // at or above it. With tops 0, 44 and 88 and an edge at 50, the search stops at index 2 and r
    // becomes 1.
    auto first = std::upper_bound(L.rowTops.begin(), L.rowTops.end(), top);
    size_t r = first == L.rowTops.begin() ? 0 : static_cast<size_t>(first - L.rowTops.begin()) - 1;
    for (; r < L.rowTops.size() && L.rowTops[r] < bottom; ++r) {
      // Rows without height get no cell. The first candidate can also end above the edge, when the
      // edge lies in the section's footer.
      if (L.rowHeights[r] <= 0 || L.rowTops[r] + L.rowHeights[r] <= top) continue;
      wanted.insert({static_cast<int>(s), static_cast<int>(r)});
    }
  }
  // The dragged row keeps its cell even if its recorded place is off screen, since the finger is
  // still moving that cell.
  if (reordering_) wanted.insert(*reordering_);

  // Cells that left the screen go back to the pool.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (!wanted.count(it->first)) {
      auto cell = it->second;
      it = visible_.erase(it);
      enqueue(cell);
    } else {
      ++it;
    }
  }
  for (const IndexPath& ip : wanted) {
    auto found = visible_.find(ip);
    if (found != visible_.end()) {
      // The dragged cell follows the finger and must not snap back to its recorded place.
      if (!reordering_ || *reordering_ != ip) placeCell(found->second, ip);
      continue;
    }
    std::shared_ptr<TableViewCell> cell = ds ? ds->cellForRowAtIndexPath(*this, ip) : nullptr;
    if (!cell) {
      // A data source that gives no cell gets an empty row, not a crash.
      log(format("ui: table data source gave no cell for row %d of section %d", ip.row, ip.section));
      cell = std::make_shared<TableViewCell>();
    }
    // Recorded before the callbacks below, so indexPathForCell already knows the cell inside
    // willDisplayCell.
    visible_[ip] = cell;
    placeCell(cell, ip);
    configureCell(*cell, ip);
    if (d) d->willDisplayCell(*this, *cell, ip);
    // Inserted at the bottom, so that cells pass under the section headers.
    insertSubview(cell, 0);
  }
  placeSupplements();
  if (tableHeader_) sendSubviewToBack(tableHeader_.get());
  if (reordering_) {
    if (auto it = visible_.find(*reordering_); it != visible_.end()) bringSubviewToFront(it->second.get());
  }
}

// Attaches the header and footer views of sections on screen and detaches the others, which stay
// in the vectors until the next load.
void TableView::placeSupplements() {
  const Rect b = bounds();
  const float w = b.width();
  const float pinTop = b.y() + contentInset().top;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const SectionLayout& L = sections_[s];
    bool onScreen = L.bottom > b.y() && L.top < b.maxY();
    auto& header = headerViews_[s];
    if (header) {
      if (onScreen && L.headerHeight > 0) {
        float y = L.top;
        // The header follows pinTop but stays within its section. With a section top of 100, a
        // header of 22 and a footer top of 400, a pinTop of 50 gives 100, 250 gives 250, and 390
        // gives 378, where the section's end pushes it up.
        if (style_ == Style::Plain) y = std::max(L.top, std::min(pinTop, L.footerTop - L.headerHeight));
        header->setFrame({0, y, w, L.headerHeight});
        if (auto band = std::dynamic_pointer_cast<TitleBand>(header)) band->placeLabel(w, L.headerHeight);
        if (header->superview().get() != this) addSubview(header);
        bringSubviewToFront(header.get());
      } else if (header->superview().get() == this) {
        header->removeFromSuperview();
      }
    }
    auto& footer = footerViews_[s];
    if (footer) {
      if (onScreen && L.footerHeight > 0) {
        // Footers are not pinned in either style.
        footer->setFrame({0, L.footerTop, w, L.footerHeight});
        if (auto band = std::dynamic_pointer_cast<TitleBand>(footer)) band->placeLabel(w, L.footerHeight);
        if (footer->superview().get() != this) addSubview(footer);
      } else if (footer->superview().get() == this) {
        footer->removeFromSuperview();
      }
    }
  }
}

// The first pass does the load. Later passes refit widths and tile again but do not ask for
// heights anew, so heights that depend on the width need a reloadData.
void TableView::layoutSubviews() {
  if (!loaded_) {
    reloadData();
    return;
  }
  const float w = bounds().width();
  if (tableHeader_) tableHeader_->setFrame({0, 0, w, tableHeader_->bounds().height()});
  if (tableFooter_) tableFooter_->setFrame({0, contentBottom_, w, tableFooter_->bounds().height()});
  tile();
}

void TableView::contentOffsetDidChange() {
  tile();
  // drawRect draws only the lines within the bounds, so scrolling has to redraw them. The
  // condition leaves out tables that have no such lines.
  if (style_ == Style::Plain && !tableFooter_ && separatorStyle_ != SeparatorStyle::None) setNeedsDisplay();
}

void TableView::drawRect(GraphicsContext& ctx, const Rect&) {
  // A plain table without a footer view lines the empty space under its
  // last row as if more rows followed.
  if (style_ != Style::Plain || tableFooter_ || separatorStyle_ == SeparatorStyle::None || rowHeight_ <= 0) return;
  const Rect b = bounds();
  ctx.setFillColor(separatorColor_);
  float y = contentBottom_ + rowHeight_;
  // Skips whole rows above the bounds instead of looping over them. With a first line at 144, rows
  // of 44 and bounds from 300, floor(156 / 44) is 3 and y becomes 276, less than one row above the
  // edge.
  if (y < b.y()) y += std::floor((b.y() - y) / rowHeight_) * rowHeight_;
  // The guard caps a pass at 200 lines, which matters when the row height is tiny.
  for (int guard = 0; y - 0.5f < b.maxY() && guard < 200; ++guard, y += rowHeight_) {
    ctx.fillRect({separatorInset_.left, y - 0.5f, b.width() - separatorInset_.left, 0.5f});
  }
}

// Updates.

void TableView::reloadSections(const std::vector<int>&) { reloadData(); }
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>&) { reloadData(); }
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&) { reloadData(); }
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
  // After the reload another row may take over the deleted row's path, and it must not inherit the
  // selection.
  if (selected_ && std::find(indexPaths.begin(), indexPaths.end(), *selected_) != indexPaths.end()) selected_.reset();
  confirming_.reset();
  reloadData();
}
void TableView::insertSections(const std::vector<int>&) { reloadData(); }
void TableView::deleteSections(const std::vector<int>&) {
  // Sections after a deleted one are renumbered, so the selection is dropped whichever sections
  // were named.
  selected_.reset();
  reloadData();
}
void TableView::moveRowAtIndexPath(IndexPath, IndexPath) { reloadData(); }

void TableView::beginUpdates() { ++updateDepth_; }

// Groups nest: only the call that brings the depth back to 0 reloads, and only if a change asked
// for it. A call without a matching beginUpdates is ignored.
void TableView::endUpdates() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0 && updatePending_) {
    updatePending_ = false;
    reloadData();
  }
}

// Cells.

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  auto it = pool_.find(identifier);
  if (it == pool_.end() || it->second.empty()) return nullptr;
  // The pool gives up its reference, so a cell the caller does not hand back through the data
  // source is not pooled again.
  auto cell = it->second.back();
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void TableView::registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> factory) {
  // An empty factory unregisters the identifier.
  if (factory) {
    factories_[identifier] = std::move(factory);
  } else {
    factories_.erase(identifier);
  }
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, IndexPath) {
  // A pooled cell is preferred; the factory runs only when the pool has none.
  if (auto cell = dequeueReusableCell(identifier)) return cell;
  auto it = factories_.find(identifier);
  if (it == factories_.end()) return nullptr;
  return it->second();
}

int TableView::numberOfSections() {
  ensureLoaded();
  return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
  return static_cast<int>(sections_[static_cast<size_t>(section)].rowTops.size());
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath ip) {
  ensureLoaded();
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  ensureLoaded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  ensureLoaded();
  std::vector<IndexPath> out;
  for (auto& [ip, cell] : visible_) out.push_back(ip);
  return out;
}

// Searches only the cells on screen, by address. A cell already back in the pool has no row, which
// the editing handlers rely on to ignore it.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) {
  for (auto& [ip, c] : visible_) {
    if (c.get() == cell) return ip;
  }
  return std::nullopt;
}

// Only p.y counts. With a header of 22 and two rows of 44, y 10 is in the header and finds
// nothing, 66 finds row 1, and 110 is just past that row and finds nothing.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
  ensureLoaded();
  for (size_t s = 0; s < sections_.size(); ++s) {
    const SectionLayout& L = sections_[s];
    if (p.y < L.top || p.y >= L.bottom) continue;
    auto it = std::upper_bound(L.rowTops.begin(), L.rowTops.end(), p.y);
    if (it == L.rowTops.begin()) return std::nullopt;
    size_t r = static_cast<size_t>(it - L.rowTops.begin()) - 1;
    if (p.y < L.rowTops[r] + L.rowHeights[r]) return IndexPath{static_cast<int>(s), static_cast<int>(r)};
    return std::nullopt;
  }
  return std::nullopt;
}

Rect TableView::rectForRowAtIndexPath(IndexPath ip) {
  ensureLoaded();
  if (!validIndexPath(ip)) return Rect{};
  const SectionLayout& L = sections_[static_cast<size_t>(ip.section)];
  return {0, L.rowTops[static_cast<size_t>(ip.row)], bounds().width(), L.rowHeights[static_cast<size_t>(ip.row)]};
}

Rect TableView::rectForSection(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect{};
  const SectionLayout& L = sections_[static_cast<size_t>(section)];
  return {0, L.top, bounds().width(), L.bottom - L.top};
}

// Gives the header's resting place; a pinned header may be showing further down.
Rect TableView::rectForHeaderInSection(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect{};
  const SectionLayout& L = sections_[static_cast<size_t>(section)];
  return {0, L.top, bounds().width(), L.headerHeight};
}

Rect TableView::rectForFooterInSection(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect{};
  const SectionLayout& L = sections_[static_cast<size_t>(section)];
  return {0, L.footerTop, bounds().width(), L.footerHeight};
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(headerViews_.size())) return nullptr;
  auto& v = headerViews_[static_cast<size_t>(section)];
  // Headers off screen stay in the vector but are detached, so the superview test tells which ones
  // are showing.
  return v && v->superview().get() == this ? v : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(footerViews_.size())) return nullptr;
  auto& v = footerViews_[static_cast<size_t>(section)];
  return v && v->superview().get() == this ? v : nullptr;
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, ScrollPosition position, bool animated) {
  ensureLoaded();
  if (!validIndexPath(ip)) return;
  Rect r = rectForRowAtIndexPath(ip);
  const Rect b = bounds();
  Point o = contentOffset();
  switch (position) {
    case ScrollPosition::Top:
      o.y = r.y();
      break;
    case ScrollPosition::Middle:
      o.y = r.midY() - b.height() / 2;
      // A row from 440 to 484 in a table 400 high has its middle at 462, which gives an offset of
      // 262.
      break;
    case ScrollPosition::Bottom:
      o.y = r.maxY() - b.height();
      break;
    case ScrollPosition::None:
      scrollRectToVisible(r, animated);
      return;
  }
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  // A row near either end cannot always reach the asked position; the offset stops at the scroll
  // limit.
  o.y = std::clamp(o.y, lo.y, hi.y);
  setContentOffset(o, animated);
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, ScrollPosition position) {
  ensureLoaded();
  if (selected_) {
    if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(false, animated);
  }
  // No path, or one outside the layout, leaves nothing selected. For a row off screen only
  // selected_ changes, and configureCell marks its cell when it appears.
  selected_ = ip && validIndexPath(*ip) ? ip : std::nullopt;
  if (!selected_) return;
  if (auto cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(true, animated);
  if (position != ScrollPosition::None) scrollToRowAtIndexPath(*selected_, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
  if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
  if (selected_ && *selected_ == ip) selected_.reset();
}

// Touches.

std::optional<IndexPath> TableView::rowAtTouch(const TouchSet& touches) {
  if (touches.empty()) return std::nullopt;
  return indexPathForRowAtPoint(touches.front()->locationInView(this));
}

void TableView::unhighlight() {
  if (!highlighted_) return;
  // The path is copied and the state cleared before the cell and delegate are told, so a call back
  // into the table finds no highlight left to end.
  IndexPath ip = *highlighted_;
  highlighted_.reset();
  highlightTouch_ = nullptr;
  if (auto cell = cellForRowAtIndexPath(ip)) cell->setHighlighted(false, false);
  if (auto d = delegate_.lock()) d->didUnhighlightRowAtIndexPath(*this, ip);
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
  // One finger at a time: while a touch holds the highlight, further ones are ignored.
  if (highlightTouch_ || touches.empty()) return;
  std::shared_ptr<View> keep = self();
  if (confirming_) {
    // A touch anywhere else puts the delete button away.
    IndexPath ip = *confirming_;
    confirming_.reset();
    if (auto cell = cellForRowAtIndexPath(ip)) cell->showDeleteConfirmation(false);
    // The touch is used up by closing the button and neither highlights nor selects a row.
    return;
  }
  if (!(editing_ ? allowsSelectionDuringEditing_ : allowsSelection_)) return;
  auto ip = rowAtTouch(touches);
  if (!ip) return;
  auto d = delegate_.lock();
  if (d && !d->shouldHighlightRowAtIndexPath(*this, *ip)) return;
  highlighted_ = ip;
  // Kept only to compare addresses with later events; it is not dereferenced.
  highlightTouch_ = touches.front().get();
  if (auto cell = cellForRowAtIndexPath(*ip)) cell->setHighlighted(true, false);
  if (d) d->didHighlightRowAtIndexPath(*this, *ip);
}

void TableView::touchesMoved(const TouchSet&, const Event&) {}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
  if (!highlightTouch_ || touches.empty() || touches.front().get() != highlightTouch_) return;
  std::shared_ptr<View> keep = self();
  // Read before unhighlight clears it. highlighted_ and highlightTouch_ are set and cleared
  // together, so it has a value here.
  IndexPath started = *highlighted_;
  auto ended = rowAtTouch(touches);
  unhighlight();
  // The finger must lift on the row it first touched; sliding to a neighbour selects nothing.
  if (!ended || *ended != started) return;
  auto d = delegate_.lock();
  std::optional<IndexPath> target = d ? d->willSelectRowAtIndexPath(*this, started) : std::optional<IndexPath>(started);
  // The delegate may name another row, so its answer is checked against the layout.
  if (!target || !validIndexPath(*target)) return;
  // Tapping the selected row again skips the deselection but still reaches
  // didSelectRowAtIndexPath.
  if (selected_ && *selected_ != *target) {
    IndexPath old = *selected_;
    selected_.reset();
    if (auto cell = cellForRowAtIndexPath(old)) cell->setSelected(false, false);
    if (d) d->didDeselectRowAtIndexPath(*this, old);
  }
  selected_ = target;
  if (auto cell = cellForRowAtIndexPath(*target)) cell->setSelected(true, false);
  if (d) d->didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event&) {
  if (!highlightTouch_ || touches.empty() || touches.front().get() != highlightTouch_) return;
  unhighlight();
}

bool TableView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  // If the pan began during a reorder, the table would scroll while the finger drags the row.
  if (&recognizer == panGestureRecognizer().get() && reordering_) return false;
  return ScrollView::gestureRecognizerShouldBegin(recognizer);
}

// Editing.

void TableView::setEditing(bool editing, bool) {
  if (editing_ == editing) return;
  // Changed before the cells are configured, because configureCell reads it.
  editing_ = editing;
  confirming_.reset();
  for (auto& [ip, cell] : visible_) configureCell(*cell, ip);
}

// An Insert tap commits at once. A Delete tap only toggles the confirmation, and one row at most
// holds it: the other row's button is put away before confirming_ moves here.
void TableView::editingControlTapped(TableViewCell& cell) {
  auto ip = indexPathForCell(&cell);
  if (!ip) return;
  std::shared_ptr<View> keep = self();
  if (cell.editingStyle() == TableViewCell::EditingStyle::Insert) {
    if (auto ds = dataSource_.lock()) ds->commitEditingStyle(*this, TableViewCell::EditingStyle::Insert, *ip);
    return;
  }
  if (confirming_ && *confirming_ == *ip) {
    confirming_.reset();
    cell.showDeleteConfirmation(false);
    return;
  }
  if (confirming_) {
    if (auto other = cellForRowAtIndexPath(*confirming_)) other->showDeleteConfirmation(false);
  }
  confirming_ = ip;
  cell.showDeleteConfirmation(true);
}

void TableView::deleteConfirmed(TableViewCell& cell) {
  auto ip = indexPathForCell(&cell);
  if (!ip) return;
  std::shared_ptr<View> keep = self();
  // The path is already taken and the button put away before the commit, since the data source may
  // delete the row there and the reload may give this cell to another one.
  confirming_.reset();
  cell.showDeleteConfirmation(false);
  if (auto ds = dataSource_.lock()) ds->commitEditingStyle(*this, TableViewCell::EditingStyle::Delete, *ip);
}

void TableView::reorderBegan(TableViewCell& cell, float contentY) {
  auto ip = indexPathForCell(&cell);
  if (!ip) return;
  reordering_ = ip;
  // Keeps the distance from the cell's top to the finger. A grab at 100 on a cell at 88 stores 12,
  // so a move to 150 puts the cell at 138.
  reorderGrab_ = contentY - cell.frame().y();
  bringSubviewToFront(&cell);
}

void TableView::reorderMoved(TableViewCell& cell, float contentY) {
  if (!reordering_) return;
  Rect f = cell.frame();
  // Keeps the row between 0 and the end of the last section: with content ending at 440, a row of
  // 44 stops at 396. The inner max keeps the upper limit from going below the lower one, which
  // std::clamp requires.
  float y = std::clamp(contentY - reorderGrab_, 0.0f, std::max(0.0f, contentBottom_ - f.height()));
  cell.setFrame({f.x(), y, f.width(), f.height()});
}

void TableView::reorderEnded(TableViewCell& cell, float contentY) {
  if (!reordering_) return;
  std::shared_ptr<View> keep = self();
  IndexPath from = *reordering_;
  // Cleared before the reload, so that tile places this row like the others.
  reordering_.reset();
  // A contentY that is not finite moves nothing; the reload alone puts the cell back.
  if (std::isfinite(contentY) && !sections_.empty()) {
    // The middle of the dragged row decides, not the finger: a finger at 150, a grab of 12 and a
    // height of 44 give 160.
    float centre = contentY - reorderGrab_ + cell.frame().height() / 2;
    std::optional<IndexPath> proposed = indexPathForRowAtPoint({1, centre});
    if (!proposed) {
      // Between rows or past the ends: the nearest row.
      proposed = from;
      // A negative best means no row has been measured yet. The strict comparison below lets the
      // earlier row win a tie.
      float best = -1;
      for (size_t s = 0; s < sections_.size(); ++s) {
        const SectionLayout& L = sections_[s];
        for (size_t r = 0; r < L.rowTops.size(); ++r) {
          float dist = std::fabs(L.rowTops[r] + L.rowHeights[r] / 2 - centre);
          if (best < 0 || dist < best) {
            best = dist;
            proposed = IndexPath{static_cast<int>(s), static_cast<int>(r)};
          }
        }
      }
    }
    IndexPath to = *proposed;
    if (auto d = delegate_.lock()) to = d->targetIndexPathForMove(*this, from, to);
    if (to != from && validIndexPath(to)) {
      // The selection belongs to the row, so it moves along before the data source is told.
      if (selected_ && *selected_ == from) selected_ = to;
      if (auto ds = dataSource_.lock()) ds->moveRowAtIndexPath(*this, from, to);
    }
  }
  // Needed even when nothing moved, to return the dragged cell to its place.
  reloadData();
}

}  // namespace pf
