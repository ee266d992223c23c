#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "info/screens/WeiZXDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

// The list of the micro-news screen: a state line while loading or when
// there is nothing to show, then a table of the items, 40 points a row,
// under a 120-point banner with the first item's picture and title when
// that item has a picture.
class WeiZXView : public pf::View, public pf::TableViewDataSource, public pf::TableViewDelegate {
 public:
  static constexpr const char* kLoading = "加载数据中...";
  static constexpr const char* kFailed = "请求失败";
  static constexpr const char* kEmpty = "暂时无数据";
  static constexpr const char* kCellIdentifier = "weizxcell";
  // The micro-news server that picture paths and article pictures are
  // resolved against.
  static constexpr const char* kServerBase = "https://weixin.juyue-sec.example";
  static constexpr float kRowHeight = 40;
  static constexpr float kBannerHeight = 120;
  static constexpr float kMaxInset = 40;

  static std::shared_ptr<WeiZXView> initWithFrame(const pf::Rect& frame);
  explicit WeiZXView(const pf::Rect& frame);

  void drawView();
  // Back to "加载数据中..." for a list asked again.
  void showLoading();
  // Shows a list of items: the table for at least one item, "暂时无数据"
  // for none, "请求失败" for no list.
  void refreshData(const std::optional<nlohmann::json>& list);
  void initTableList();
  static void setExtraCellLineHidden(pf::TableView& table);

  int numberOfRowsInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  float heightForHeaderInSection(pf::TableView& table, int section) override;
  std::shared_ptr<pf::View> viewForHeaderInSection(pf::TableView& table, int section) override;
  void didSelectRowAtIndexPath(pf::TableView& table, pf::IndexPath indexPath) override;
  void scrollViewDidScroll(pf::ScrollView& scrollView) override;

  std::shared_ptr<WeiZXDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WeiZXDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<pf::Label>& stateLabel() const { return stateLabel_; }
  const std::shared_ptr<pf::TableView>& pageTable() const { return pageTable_; }
  const nlohmann::json& dataList() const { return dataList_; }
  // Whether the first item gives the list its banner.
  bool hasBanner() const;

 private:
  float top() const;

  std::shared_ptr<pf::Label> stateLabel_;
  std::shared_ptr<pf::TableView> pageTable_;
  nlohmann::json dataList_ = nlohmann::json::array();
  std::weak_ptr<WeiZXDelegate> delegate_;
};
