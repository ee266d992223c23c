#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

namespace pf {

class CollectionView;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource();
  virtual int numberOfSectionsInCollectionView(CollectionView& /*view*/) { return 1; }
  virtual int numberOfItemsInSection(CollectionView& view, int section) = 0;
  // Cells come from dequeueReusableCell with a registered identifier.
  virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, IndexPath indexPath) = 0;
};

// Events of a collection view, its flow-layout questions and its scroll
// events; all optional.
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  // A negative width means the layout's itemSize.
  virtual Size sizeForItemAtIndexPath(CollectionView& /*view*/, IndexPath /*indexPath*/) { return {-1, -1}; }
  virtual bool shouldSelectItemAtIndexPath(CollectionView& /*view*/, IndexPath /*indexPath*/) { return true; }
  virtual void didSelectItemAtIndexPath(CollectionView& /*view*/, IndexPath /*indexPath*/) {}
  virtual void didDeselectItemAtIndexPath(CollectionView& /*view*/, IndexPath /*indexPath*/) {}
  virtual void didHighlightItemAtIndexPath(CollectionView& /*view*/, IndexPath /*indexPath*/) {}
  virtual void didUnhighlightItemAtIndexPath(CollectionView& /*view*/, IndexPath /*indexPath*/) {}
  virtual void willDisplayCell(CollectionView& /*view*/, CollectionViewCell& /*cell*/, IndexPath /*indexPath*/) {}
};

// A grid of items placed by a flow layout (see CollectionViewFlowLayout),
// scrolling vertically. Cells are registered by identifier (a factory) and
// dequeued: dequeueReusableCell gives a cell that left the screen (after
// prepareForReuse) or a new one from the factory. As with tables, only
// items on screen have cells; reloadData returns them all and asks again.
// A tap on an item highlights it while the finger is down and selects it
// when it lifts there (shouldSelect, the previous selection deselected,
// then didSelect); a scrolling drag cancels. Data source and delegate are
// held weakly; setDelegate also makes the delegate the scroll delegate.
class CollectionView : public ScrollView {
 public:
  explicit CollectionView(const Rect& frame = {}, CollectionViewFlowLayout layout = {});

  CollectionViewFlowLayout& layout() { return layout_; }
  void setLayout(CollectionViewFlowLayout layout);
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CollectionViewDelegate>& delegate);

  void registerCell(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>()> factory);
  // Null only for an identifier that was never registered.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, IndexPath indexPath);

  void reloadData();
  int numberOfSections();
  int numberOfItemsInSection(int section);
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(IndexPath indexPath);
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  std::optional<IndexPath> indexPathForItemAtPoint(Point p);
  // The item's frame in content co-ordinates (empty for an unknown item).
  Rect frameForItemAtIndexPath(IndexPath indexPath);

  std::vector<IndexPath> indexPathsForSelectedItems() const;
  void selectItemAtIndexPath(std::optional<IndexPath> indexPath, bool animated);
  void deselectItemAtIndexPath(IndexPath indexPath, bool animated);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  void layoutSubviews() override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  void contentOffsetDidChange() override;

 private:
  void ensureLoaded();
  void tile();
  void enqueue(const std::shared_ptr<CollectionViewCell>& cell);
  bool valid(IndexPath ip) const;
  void unhighlight();

  CollectionViewFlowLayout layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  std::map<std::string, std::function<std::shared_ptr<CollectionViewCell>()>> factories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  std::vector<std::vector<Rect>> frames_;
  bool loaded_ = false;
  bool loading_ = false;
  float loadedWidth_ = -1;
  bool allowsSelection_ = true;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> highlighted_;
  const Touch* highlightTouch_ = nullptr;
};

}  // namespace pf
