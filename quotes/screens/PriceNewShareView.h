#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "quotes/screens/PriceTableBaseView.h"

// The table of the new-share page: the subscription calendar in section 0,
// kept but laid out without height, and the quotes of recently listed
// shares in section 1, 60-point rows under a group bar with a column bar
// while the section is expanded and has rows; "暂无数据" for an empty
// section.
class PriceNewShareView : public PriceTableBaseView {
 public:
  static constexpr float kHeaderWithColumnsHeight = 70;
  static constexpr const char* kEmptyText = "暂无数据";

  using PriceTableBaseView::PriceTableBaseView;

  // The column titles of a section: calendar and quotes.
  static const std::array<std::string, 3>& columnTitles(int section);

  // Section `type` ← the list.
  void reloadNewShareDataList(const std::vector<std::shared_ptr<HQNormalBean>>& list, int type);

  // The column bar of the last header made.
  const std::shared_ptr<RKLayout>& titleView() const { return titleView_; }
  std::shared_ptr<PriceTableListViewDelegate> tableListViewDelegate() const { return tableListViewDelegate_.lock(); }
  void setTableListViewDelegate(std::weak_ptr<PriceTableListViewDelegate> delegate) {
    tableListViewDelegate_ = std::move(delegate);
  }

  std::shared_ptr<pf::View> createTableHeader(int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForHeaderInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int section) override;

 private:
  std::shared_ptr<RKLayout> titleView_;
  std::weak_ptr<PriceTableListViewDelegate> tableListViewDelegate_;
};
