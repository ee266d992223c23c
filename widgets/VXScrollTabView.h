#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// One button of a VXScrollTabView.
struct VXScrollTabItem {
  std::string curId;
  std::string curTitle;
  nlohmann::json userInfo = nlohmann::json::object();
  bool isChecked = false;
};

class VXScrollTabDelegate {
 public:
  virtual ~VXScrollTabDelegate() = default;
  virtual void vxScrolldidSelectedItem(const VXScrollTabItem& item) = 0;
};

// A 40-point strip of text buttons sized to their titles (title width + 15,
// 5 apart) that scrolls sideways between two arrow marks. The selected
// button is white on "scrollTab_but_checked.png", the others black on
// "scrollTab_but_unchecked.png". The item marked isChecked is selected
// when the strip is built and the delegate (given at construction) hears
// of it.
class VXScrollTabView : public pf::View {
 public:
  static constexpr float kHeight = 40;

  static std::shared_ptr<VXScrollTabView> initWithWidth(float width, pf::Point origin,
                                                        std::vector<VXScrollTabItem> items,
                                                        std::weak_ptr<VXScrollTabDelegate> delegate = {});
  explicit VXScrollTabView(const pf::Rect& frame);

  std::shared_ptr<VXScrollTabDelegate> scrollDelegate() const { return scrollDelegate_.lock(); }
  void setScrollDelegate(std::weak_ptr<VXScrollTabDelegate> delegate) { scrollDelegate_ = std::move(delegate); }
  const std::vector<VXScrollTabItem>& items() const { return items_; }
  const std::vector<std::shared_ptr<pf::Button>>& buts() const { return buts_; }
  const std::shared_ptr<pf::ScrollView>& scrollView() const { return scrollView_; }

  // An empty strip (background and arrows) for a view laid out elsewhere;
  // updateItems fills it.
  void awakeFromNib();
  void updateItems(std::vector<VXScrollTabItem> items);
  void doClick(const pf::Control& button);
  // Shows the item of that key as selected without telling the delegate.
  void stateToClickedByItemId(const std::string& itemId);
  void stateToClickOnBut(pf::Button& button);
  void stateToUnclickOnBut(pf::Button& button);

 private:
  void addBackground();
  void buildStrip(const pf::Rect& scrollFrame);

  std::weak_ptr<VXScrollTabDelegate> scrollDelegate_;
  std::vector<VXScrollTabItem> items_;
  std::vector<std::shared_ptr<pf::Button>> buts_;
  std::shared_ptr<pf::ScrollView> scrollView_;
};
