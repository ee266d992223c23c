#pragma once

#include <memory>
#include <string>

#include "info/InfoNewsBeans.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// A row of the news, notice and comment lists: the headline over its time.
class InfoNewsTableViewCell : public pf::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "InfoNewsTableViewCell";

  explicit InfoNewsTableViewCell(Style style = Style::Default, std::string reuseIdentifier = kReuseIdentifier);

  // Headline and time of the bean; the list type plays no part.
  void loadViewData(const InfoNewsBeans& bean, int infoType);

  const std::shared_ptr<pf::Label>& nameLab() const { return nameLab_; }
  const std::shared_ptr<pf::Label>& timeLab() const { return timeLab_; }
  const std::shared_ptr<pf::Label>& sourceLab() const { return sourceLab_; }

 private:
  void drawCellNib();

  std::shared_ptr<pf::Label> nameLab_;
  std::shared_ptr<pf::Label> timeLab_;
  std::shared_ptr<pf::Label> sourceLab_;
};
