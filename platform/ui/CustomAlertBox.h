#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace pf {

// A box with a title, a message and one or two buttons, shown over a given
// view, that a screen styles itself: title and button title colours,
// button backgrounds, the border, the corner radius, the space under the
// message, which side the cancel button takes, and a dimmed or clear
// ground. Each button may carry an action; a tap runs it and takes the box
// away.
//
// Buttons are numbered as alerts number them: the cancel button (when
// there is one) is 0, the others follow. Scripts find them by their
// identifiers "alert.cancel" and "alert.button.N" (N from 1).
class CustomAlertBox : public View {
 public:
  using Action = std::function<void()>;
  static constexpr float kWidth = 270;
  static constexpr float kButtonHeight = 44;

  static std::shared_ptr<CustomAlertBox> make(std::string title, std::string message,
                                              std::optional<std::string> cancelButtonTitle,
                                              std::vector<std::string> otherButtonTitles = {});
  CustomAlertBox(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
                 std::vector<std::string> otherButtonTitles);

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  int cancelButtonIndex() const { return cancelIndex_; }
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
  const std::shared_ptr<View>& box() const { return box_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Label>& messageLabel() const { return messageLabel_; }

  void setTitleColor(const Color& color);
  void setButtonTitleColor(int index, const Color& color);
  void setButtonBackgroundColor(int index, const Color& color);
  void setBorderWidth(float width);
  void setBorderColor(const Color& color);
  void setCornerRadius(float radius);
  // Added to the space under the message (negative: less).
  void setMessageBottomPadding(float padding);
  float messageBottomPadding() const { return messagePadding_; }
  void setCancelButtonOnRight(bool onRight);
  bool cancelButtonOnRight() const { return cancelOnRight_; }
  void setDimBackground(bool dim);
  bool dimBackground() const { return dim_; }
  void setAction(int index, Action action);

  // Covers the view's bounds, the box in the middle.
  void showInView(const std::shared_ptr<View>& view);
  bool isShowing() const { return superview() != nullptr; }
  // What a tap does: the action, then the box goes.
  void tapButton(int index);
  void dismiss();

  void layoutSubviews() override;

 private:
  std::shared_ptr<Button> buttonAt(int index) const;

  std::string title_;
  std::string message_;
  int cancelIndex_ = -1;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::vector<Action> actions_;
  std::shared_ptr<View> box_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  float messagePadding_ = 0;
  bool cancelOnRight_ = false;
  bool dim_ = false;
};

}  // namespace pf
