#pragma once

#include <cstdint>
#include <memory>

#include "chat/MainContentDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

// What a screen built on BaseViewController may offer; every operation is
// optional (the defaults do nothing).
class BaseViewControllerDelegate {
 public:
  virtual ~BaseViewControllerDelegate() = default;
  virtual void reloadAllBackgroundImg() {}
  virtual void rotateOrientationToLandscape() const {}
  virtual void rotateOrientationToPortrait() const {}
  // The keyboard's final frame, in window co-ordinates.
  virtual void baseViewController_keyboard_will_show(const pf::Rect& /*keyboardFrame*/) {}
  virtual void baseViewController_keyboard_will_hide() {}
};

// A theme-aware screen base: reloads its background images when the theme
// changes, and hands keyboard movements to its subclass.
class BaseViewController : public pf::ViewController, public BaseViewControllerDelegate {
 public:
  BaseViewController();
  ~BaseViewController() override;

  int32_t curPage = 1;
  int32_t totalPage = 0;

  void themeChange() { reloadAllBackgroundImg(); }
  void viewDidLoad() override;
  void keyboardWillShow(const pf::Notification& notification);
  void keyboardWillHide(const pf::Notification& notification);

  // A stretchable background image (caps in points) under everything else.
  void addBackGroundImg(const pf::ImagePtr& image, const pf::Rect& targetFrame, int leftCap, int heightCap);
  // "提示" with the text and the single button "知道了".
  static void alertWarning(const std::string& text);

  // Landscape (3, 4) and portrait (1, 2) are refused, telling the subclass
  // which was asked for; anything else is allowed.
  bool shouldAutorotateToInterfaceOrientation(int orientation) const override;
};

// A screen base for screens laid out for a screen size: the layout name gets
// "568" on a 4-inch screen. From system version 7.0 on, content starts
// under the status bar.
class BaseFuncController : public BaseViewController {
 public:
  BaseFuncController(const std::string& nibName, bool has568xib, std::weak_ptr<MainContentDelegate> mainDelegate);

  const std::string& nibName() const { return nibName_; }
  std::shared_ptr<MainContentDelegate> mainDelegate() const { return mainDelegate_.lock(); }
  void setMainDelegate(std::weak_ptr<MainContentDelegate> d) { mainDelegate_ = std::move(d); }

  void viewDidLoad() override;
  virtual void moduleWillShow() {}
  virtual void moduleWillHidden() {}
  bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation == 1; }

 private:
  std::string nibName_;
  std::weak_ptr<MainContentDelegate> mainDelegate_;
};
