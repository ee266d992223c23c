#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class VelkaTabBar;

// What the tab bar tells its delegate (the tab controller). Every operation
// is optional.
class VelkaTabBarDelegate {
 public:
  virtual ~VelkaTabBarDelegate() = default;
  virtual void tabBarDidSelectIndex(VelkaTabBar& /*tabBar*/, int /*index*/) {}
  virtual void tabBarDidSelectWithName(VelkaTabBar& /*tabBar*/, const std::string& /*name*/) {}
  virtual void moreTabBar(VelkaTabBar& /*tabBar*/) {}
  virtual void changeMoreButton() {}
};

// The bottom tab bar: a row of image buttons with their titles below,
// built from tab-button dictionaries {"Default", "Highlighted", "Seleted"
// (image names), "Title", "id" (module key)}. Buttons are selected by
// module key; a tap selects its button's module.
//
// Geometry: H is the bar's height (49), t the button-area width divided by
// the number of buttons; button i is (i·t, 0, t, 0.75·H − 3) with its image
// inset to a 20-point-wide area, label i (i·t, 0.75·H − 5, t + 1, 0.25·H + 5).
// The whole tab takes a tap: a finger on its label, or anywhere in its
// column of the bar, lands on its button.
class VelkaTabBar : public pf::View {
 public:
  static constexpr float kHeight = 49;

  // `tabBarWidth` 0 means the bar's own width.
  VelkaTabBar(const pf::Rect& frame, const nlohmann::json& buttonImages, float tabBarWidth = 0);
  ~VelkaTabBar() override;

  void setBackgroundImage(pf::ImagePtr image);
  std::shared_ptr<pf::View> hitTest(pf::Point p, const pf::Event* event) override;
  const std::shared_ptr<pf::ImageView>& backgroundView() const { return backgroundView_; }

  std::shared_ptr<VelkaTabBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VelkaTabBarDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::vector<std::shared_ptr<pf::Button>>& buttons() const { return buttons_; }
  const std::vector<std::shared_ptr<pf::Label>>& labels() const { return labels_; }
  float tabBarWidth() const { return tabBarWidth_; }
  // Button tag as decimal text ("0", "1", ...) to module key.
  const std::map<std::string, std::string>& TagForName() const { return tagForName_; }

  // The tap on a tab button: selects the module of the button's tag.
  void tabBarButtonClicked(pf::Button& button);
  // Selects the first button whose module is `name`; a key without a button
  // leaves the buttons as they are.
  void selectTabWithName(const std::string& name);

 private:
  std::shared_ptr<pf::ImageView> backgroundView_;
  std::weak_ptr<VelkaTabBarDelegate> delegate_;
  std::vector<std::shared_ptr<pf::Button>> buttons_;
  std::vector<std::shared_ptr<pf::Label>> labels_;
  float tabBarWidth_ = 0;
  std::map<std::string, std::string> tagForName_;
};
