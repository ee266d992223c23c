#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace pf {

class AlertView;

// What an alert tells; all optional.
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate();
  virtual void willPresentAlertView(AlertView& /*alert*/) {}
  virtual void didPresentAlertView(AlertView& /*alert*/) {}
  // A button was tapped (before the alert goes).
  virtual void clickedButtonAtIndex(AlertView& /*alert*/, int /*index*/) {}
  virtual void willDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
  virtual void didDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
};

// A modal box with a title, a message and buttons, over a dimmed window.
//
// Buttons are numbered as the platform numbers them: the cancel button
// (when there is one) is 0, the other buttons follow in order, and
// buttons added later come after them. Two buttons stand side by side
// (cancel on the left); more stand in a column with the cancel button
// last.
//
// show() puts the alert over the key window (or keeps it shown without a
// window when there is none) and keeps it alive while it is shown; the
// delegate is held weakly. A tap on a button, or tapButton (what tests and
// scripts call), tells the delegate clickedButtonAtIndex, then
// willDismissWithButtonIndex, takes the alert away, then
// didDismissWithButtonIndex. dismissWithClickedButtonIndex takes it away
// in code: the will/did dismiss calls come, the clicked one does not.
// shownAlerts() lists the alerts on screen, oldest first; the newest is on
// top and takes the taps.
class AlertView : public View {
 public:
  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
            std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<AlertView> make(std::string title, std::string message,
                                         std::weak_ptr<AlertViewDelegate> delegate,
                                         std::optional<std::string> cancelButtonTitle,
                                         std::vector<std::string> otherButtonTitles = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

  int addButtonWithTitle(const std::string& title);
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  // "" for an index that does not exist.
  std::string buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancelIndex_; }
  // -1 when there are no other buttons.
  int firstOtherButtonIndex() const;
  // The button view of an index, for taps at its place (null when out of
  // range or not shown).
  std::shared_ptr<Button> buttonAtIndex(int index) const;

  void show();
  bool isVisible() const { return visible_; }
  // A user's tap on the button of that index (nothing when out of range or
  // not shown).
  void tapButton(int index);
  // The same by title; false when no button has it.
  bool tapButton(const std::string& title);
  void dismissWithClickedButtonIndex(int index, bool animated);

  static std::vector<std::shared_ptr<AlertView>> shownAlerts();
  static std::shared_ptr<AlertView> topAlert();
  // Takes every alert away without telling anyone (tests).
  static void dismissAllSilently();

  void layoutSubviews() override;

 private:
  void rebuild();
  void dismiss(int index, bool clicked);

  std::string title_;
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> titles_;
  int cancelIndex_ = -1;
  bool visible_ = false;
  std::shared_ptr<View> box_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace pf
