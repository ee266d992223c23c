#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pf {

// One item of a collection view: a content view for the caller's views,
// optional background and selected-background views, and the selected and
// highlighted flags the collection view sets. Reused like table cells:
// prepareForReuse runs before a cell is handed out again.
class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(const Rect& frame = {});

  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  virtual void prepareForReuse() {}

  void layoutSubviews() override;

 private:
  friend class CollectionView;
  void updateLook();

  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace pf
