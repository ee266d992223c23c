#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class VXSegmentedControlDelegate {
 public:
  virtual ~VXSegmentedControlDelegate() = default;
  virtual void vxSegmentedControlDidChange(int index) = 0;
};

// A segmented control of image segments chosen by position (left end,
// middle, right end) and state. With more than three segments it shows
// three at a time and scrolls, with arrows that show when more lies to
// either side (updated after each scroll).
//
// The segments are built in the layout pass after updateItems or a change
// of size; the selected index (-1: none) survives every rebuild.
class VXSegmentedControl : public pf::View, public pf::ScrollViewDelegate {
 public:
  static constexpr int kVisibleWhenScrolling = 3;

  explicit VXSegmentedControl(const pf::Rect& frame = {});

  std::shared_ptr<VXSegmentedControlDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXSegmentedControlDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::string>& items() const { return items_; }
  int selectedIndex() const { return selectedIndex_; }
  const std::vector<std::shared_ptr<pf::Button>>& buts() const { return buts_; }
  const std::shared_ptr<pf::ScrollView>& curScrollView() const { return curScrollView_; }
  const std::shared_ptr<pf::ImageView>& leftJt() const { return leftJt_; }
  const std::shared_ptr<pf::ImageView>& rightJt() const { return rightJt_; }

  void awakeFromNib();
  void updateItems(std::vector<std::string> items);
  void selectedItemOnIndex(int index);
  void selectedPreItem();
  void selectedSufItem();
  void doClick(const pf::Control& button);
  // One of the six segment images by name, from a table made once; any
  // other name gives nothing.
  static pf::ImagePtr imageNamed(const std::string& name);
  void updateScrollImg();

  void layoutSubviews() override;
  void scrollViewDidEndScrollingAnimation(pf::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(pf::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(pf::ScrollView& scrollView) override;

 private:
  void buildSegments();
  void resetImages(int selected);

  std::weak_ptr<VXSegmentedControlDelegate> delegate_;
  std::vector<std::string> items_;
  int selectedIndex_ = -1;
  std::mutex butsMutex_;
  std::vector<std::shared_ptr<pf::Button>> buts_;
  std::shared_ptr<pf::ScrollView> curScrollView_;
  std::shared_ptr<pf::ImageView> leftJt_;
  std::shared_ptr<pf::ImageView> rightJt_;
  bool needsBuild_ = true;
  pf::Size builtSize_;
};
