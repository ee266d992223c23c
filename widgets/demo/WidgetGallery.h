#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "widgets/PickerSheet.h"
#include "widgets/PullDelegate.h"
#include "widgets/VXPwdView.h"
#include "widgets/demo/GalleryLibraryPages.h"

// A gallery of the widget set for people to look at: two rows of page
// buttons at the top (导航栏, 下拉, 状态, 布局, 选择器, 键盘; 消息, 标签,
// 表格, 旧刷新, 进度, 浮层) and the page under them.
// Scripted sessions tap its buttons by their texts and take snapshots.
class WidgetGallery : public pf::View, public PullDelegate, public VXPwdKeyBoardDelegate {
 public:
  static std::shared_ptr<WidgetGallery> make(const pf::Rect& frame);
  explicit WidgetGallery(const pf::Rect& frame);

  void showPage(const std::string& name);

  void scrollViewLoadWithState(pf::ScrollView& scrollView, int state) override;
  void vxPwdKeyBoardDidInput(const std::string& text) override;
  void vxPwdKeyBoardDidFinish() override;

 private:
  void build();
  std::shared_ptr<pf::View> barsPage();
  std::shared_ptr<pf::View> pullPage();
  std::shared_ptr<pf::View> statesPage();
  std::shared_ptr<pf::View> layoutPage();
  std::shared_ptr<pf::View> sheetsPage();
  std::shared_ptr<pf::View> keypadPage();
  std::shared_ptr<pf::Button> pageButton(const std::string& title, const pf::Rect& frame);

  std::vector<std::pair<std::string, std::shared_ptr<pf::View>>> pages_;
  std::shared_ptr<pf::ScrollView> pullList_;
  std::shared_ptr<pf::Label> status_;
  std::shared_ptr<pf::Label> typed_;
  std::vector<std::shared_ptr<PickerSheet>> sheets_;
  std::shared_ptr<GalleryLibraryPages> library_;
};
