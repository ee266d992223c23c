#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

// The keyboard's notifications. The stand-in draws no keyboard, but a text
// input that starts editing brings up its input view (a standard keyboard
// of 216 points when it has none) and its accessory view at the bottom of
// the window, and screens move their content out of the way by these
// notifications, posted on the default centre without an object:
//  - starting to edit: will-change-frame, then will-show;
//  - ending: will-change-frame, then will-hide.
// The user info holds the frames in window co-ordinates, before and after
// the move (each {"x", "y", "width", "height"}), and the move's duration.
namespace pf::Keyboard {

inline constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr const char* kFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* kFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* kAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr float kDefaultHeight = 216;
inline constexpr double kAnimationSeconds = 0.25;

// Text inputs call these when they start and end editing.
void inputDidBegin(const View& input, const std::shared_ptr<View>& inputView,
                   const std::shared_ptr<View>& accessoryView);
void inputDidEnd(const View& input);

// Whether an input is editing, and where its keyboard is (window
// co-ordinates; off the bottom when none is up).
bool isShown();
Rect frame();

// A frame of the user info (the end frame unless told otherwise); an empty
// rectangle when the key is missing or not a frame.
Rect frameFromUserInfo(const nlohmann::json& userInfo, const char* key = kFrameEndUserInfoKey);

// Tests start with no keyboard up.
void reset();

}  // namespace pf::Keyboard
