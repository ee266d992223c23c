#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// One tab of a VXTabbar: the caller's key, the label, free data, the two
// image names and whether it is the tab selected at construction.
struct VXTabbarItem {
  std::string curId;
  std::string curTitle;
  nlohmann::json userInfo = nlohmann::json::object();
  std::string checkedImg;
  std::string normalImg;
  bool isChecked = false;
};

class VXTabbarDelegate {
 public:
  virtual ~VXTabbarDelegate() = default;
  virtual void vxTabbardidSelectedItem(const VXTabbarItem& item) = 0;
};

// A 44-point bar of equal-width image-and-title tabs across the screen. The
// selected tab shows its normalImg on red with a white title, the others
// their checkedImg with grey titles (so the names read the other way round,
// as the bar always had them); a view slides under the selected tab in
// 0.2 s. The tab marked isChecked is selected at construction and the
// delegate (given there) hears of it.
class VXTabbar : public pf::View {
 public:
  static constexpr float kHeight = 44;

  static std::shared_ptr<VXTabbar> initOnY(int y, std::vector<VXTabbarItem> items,
                                           std::weak_ptr<VXTabbarDelegate> delegate = {});
  VXTabbar(int y, std::vector<VXTabbarItem> items);

  std::shared_ptr<VXTabbarDelegate> tabDelegate() const { return tabDelegate_.lock(); }
  void setTabDelegate(std::weak_ptr<VXTabbarDelegate> delegate) { tabDelegate_ = std::move(delegate); }
  const std::vector<VXTabbarItem>& items() const { return items_; }
  const std::vector<std::shared_ptr<pf::Button>>& buts() const { return buts_; }
  const std::vector<std::shared_ptr<pf::Label>>& titleLabels() const { return titleLabels_; }
  const std::shared_ptr<pf::View>& choosedView() const { return choosedView_; }
  float tabWidth() const { return tabWidth_; }

  void doClick(const pf::Control& button);
  void awakeFromNib() {}

 private:
  void build();

  std::weak_ptr<VXTabbarDelegate> tabDelegate_;
  std::vector<VXTabbarItem> items_;
  std::vector<std::shared_ptr<pf::Button>> buts_;
  std::vector<std::shared_ptr<pf::Label>> titleLabels_;
  std::shared_ptr<pf::View> choosedView_;
  float tabWidth_ = 0;
};
