#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/UIGridViewCell.h"

// A grid cell for one stock: a thumbnail, the name and code beside it, the
// price and the change percent under them, laid out in code on a content
// view that fills the cell. The cell takes every touch on it.
class Cell : public UIGridViewCell {
 public:
  static constexpr pf::Rect kFrame{0, 0, 100, 80};

  explicit Cell(const pf::Rect& frame = kFrame);

  const std::shared_ptr<pf::ImageView>& thumbnail() const { return thumbnail_; }
  void setThumbnail(std::shared_ptr<pf::ImageView> view) { thumbnail_ = std::move(view); }
  const std::shared_ptr<pf::Label>& name() const { return name_; }
  void setName(std::shared_ptr<pf::Label> label) { name_ = std::move(label); }
  const std::shared_ptr<pf::Label>& code() const { return code_; }
  void setCode(std::shared_ptr<pf::Label> label) { code_ = std::move(label); }
  const std::shared_ptr<pf::Label>& pride() const { return pride_; }
  void setPride(std::shared_ptr<pf::Label> label) { pride_ = std::move(label); }
  const std::shared_ptr<pf::Label>& percent() const { return percent_; }
  void setPercent(std::shared_ptr<pf::Label> label) { percent_ = std::move(label); }

  // The content view follows the size the grid gives the cell.
  void layoutSubviews() override;

 private:
  std::shared_ptr<pf::ImageView> thumbnail_;
  std::shared_ptr<pf::Label> name_;
  std::shared_ptr<pf::Label> code_;
  std::shared_ptr<pf::Label> pride_;
  std::shared_ptr<pf::Label> percent_;
};
