#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace pf {

// A side-drawer container: a centre controller filling the container, and
// optional left and right drawer controllers that lie under it and show
// when the centre slides aside.
//
// The centre and the drawers become child controllers when the container's
// view loads (create() loads it at once). Only the centre is forwarded the
// container's own appearance calls while no drawer is open; an opening
// drawer appears and a closing one disappears through the platform's
// appearance transitions.
//
// Opening and closing move the centre view by the drawer's width; an
// animated move lasts the distance divided by animationVelocity (points per
// second), at least kMinimumAnimationSeconds, and an unanimated one is
// immediate. transiting() holds while a move runs; a move asked for then
// is refused (its completion gets false).
//
// Gestures follow the two masks: a pan opens a drawer when the open mask
// allows where it started (kOpenPanningNavigationBar: the top 64 points,
// kOpenPanningCenterView: anywhere on the centre, kOpenBezelPanningCenterView:
// within 20 points of the edge the drawer comes from); with a drawer open, a
// pan or tap closes it as the close mask allows. A mask of 0 switches the
// gestures off.
class DrawerController : public ViewController {
 public:
  enum Side : int { None = 0, Left = 1, Right = 2 };

  enum OpenGestureMode : uint32_t {
    kOpenNone = 0,
    kOpenPanningNavigationBar = 1 << 1,
    kOpenPanningCenterView = 1 << 2,
    kOpenBezelPanningCenterView = 1 << 3,
    kOpenCustom = 1 << 4,
  };
  enum CloseGestureMode : uint32_t {
    kCloseNone = 0,
    kClosePanningNavigationBar = 1 << 1,
    kClosePanningCenterView = 1 << 2,
    kCloseBezelPanningCenterView = 1 << 3,
    kCloseTapNavigationBar = 1 << 4,
    kCloseTapCenterView = 1 << 5,
    kClosePanningDrawerView = 1 << 6,
    kCloseCustom = 1 << 7,
  };

  static constexpr float kDefaultDrawerWidth = 280;
  static constexpr float kDefaultAnimationVelocity = 840;
  static constexpr double kMinimumAnimationSeconds = 0.15;
  static constexpr float kBezelWidth = 20;
  static constexpr float kNavigationBarHeight = 64;

  using Completion = std::function<void(bool finished)>;

  explicit DrawerController(std::shared_ptr<ViewController> center = nullptr,
                            std::shared_ptr<ViewController> left = nullptr,
                            std::shared_ptr<ViewController> right = nullptr);
  ~DrawerController() override;

  // Makes a container and loads its view, so the children are installed.
  static std::shared_ptr<DrawerController> create(std::shared_ptr<ViewController> center,
                                                  std::shared_ptr<ViewController> left = nullptr,
                                                  std::shared_ptr<ViewController> right = nullptr);

  // The container of a controller: the nearest DrawerController among its
  // parents, or the one under the controller that presents it (or its
  // parents); null when there is none.
  static std::shared_ptr<DrawerController> drawerControllerOf(const std::shared_ptr<ViewController>& controller);

  const std::shared_ptr<ViewController>& centerViewController() const { return center_; }
  // Replaces the centre (a drawer that is open closes at once).
  void setCenterViewController(std::shared_ptr<ViewController> center);
  const std::shared_ptr<ViewController>& leftDrawerViewController() const { return left_; }
  const std::shared_ptr<ViewController>& rightDrawerViewController() const { return right_; }

  Side openSide() const { return openSide_; }
  bool transiting() const { return transiting_; }
  void setTransiting(bool transiting) { transiting_ = transiting; }

  float maximumLeftDrawerWidth() const { return leftWidth_; }
  void setMaximumLeftDrawerWidth(float width);
  float maximumRightDrawerWidth() const { return rightWidth_; }
  void setMaximumRightDrawerWidth(float width);
  float animationVelocity() const { return velocity_; }
  void setAnimationVelocity(float velocity);

  uint32_t openDrawerGestureModeMask() const { return openMask_; }
  void setOpenDrawerGestureModeMask(uint32_t mask) { openMask_ = mask; }
  uint32_t closeDrawerGestureModeMask() const { return closeMask_; }
  void setCloseDrawerGestureModeMask(uint32_t mask) { closeMask_ = mask; }

  // Opens that side (it must have a drawer). Another open side closes first,
  // without animation.
  virtual void openDrawerSide(Side side, bool animated, Completion completion = {});
  void closeDrawerAnimated(bool animated, Completion completion = {});
  // The close itself; subclasses that add to every close override this one.
  virtual void closeDrawerAnimated(bool animated, float velocity, AnimationOptions options, Completion completion);
  // Opens the side when nothing is open, closes when something is.
  void toggleDrawerSide(Side side, bool animated, Completion completion = {});

  // The duration of a move over `distance` points at `velocity`.
  static double animationDuration(float distance, float velocity, bool animated);

  void loadView() override;
  void viewDidLoad() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearanceForwarding() override;

 private:
  std::shared_ptr<ViewController> drawerFor(Side side) const;
  float widthFor(Side side) const;
  void installChild(const std::shared_ptr<ViewController>& child);
  void placeDrawerView(Side side);
  void moveCenter(float x, double duration, AnimationOptions options, std::function<void()> done);
  void pan(PanGestureRecognizer& recognizer);
  void tap(TapGestureRecognizer& recognizer);
  bool viewIsOnScreen() const;

  std::shared_ptr<ViewController> center_;
  std::shared_ptr<ViewController> left_;
  std::shared_ptr<ViewController> right_;
  Side openSide_ = None;
  bool transiting_ = false;
  float leftWidth_ = kDefaultDrawerWidth;
  float rightWidth_ = kDefaultDrawerWidth;
  float velocity_ = kDefaultAnimationVelocity;
  uint32_t openMask_ = kOpenNone;
  uint32_t closeMask_ = kCloseNone;
  // The pan in progress: the side it shows and where the centre started.
  Side panSide_ = None;
  float panStartX_ = 0;
  bool panning_ = false;
  std::shared_ptr<GestureRecognizerDelegate> gates_;
};

}  // namespace pf
