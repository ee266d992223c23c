#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

namespace pf {

class TextField;

// A range of a text in UTF-16 code units, as the phone platform counts
// positions.
struct TextRange {
  size_t location = 0;
  size_t length = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Optional answers and events of a text field; the defaults allow
// everything.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate();
  virtual bool textFieldShouldBeginEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidBeginEditing(TextField& /*field*/) {}
  virtual bool textFieldShouldEndEditing(TextField& /*field*/) { return true; }
  virtual void textFieldDidEndEditing(TextField& /*field*/) {}
  // Asked before typing replaces `range` of the text by `replacement` ("" for
  // a deletion); no stops the change.
  virtual bool shouldChangeCharactersInRange(TextField& /*field*/, TextRange /*range*/,
                                             const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& /*field*/) { return true; }
  virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

// A one-line editable text.
//
// Editing: a tap (or becomeFirstResponder) asks the delegate
// textFieldShouldBeginEditing, makes the field the first responder, tells
// textFieldDidBeginEditing and sends EditingDidBegin, and shows the field's
// input view at the bottom of its window (with the accessory view above
// it); resignFirstResponder asks textFieldShouldEndEditing, tells
// textFieldDidEndEditing, sends EditingDidEnd and takes the input view
// away. reloadInputViews shows the current input views again.
//
// Typing comes through insertText and deleteBackward (what a keyboard,
// a keypad view or a script calls): each change is first offered to
// shouldChangeCharactersInRange, then made at the end of the text, then
// EditingChanged is sent and the field is laid out and drawn again. A
// return ("\n") asks textFieldShouldReturn and, on yes, sends
// EditingDidEndOnExit. setText changes the text without asking or telling.
//
// The clear button (by clearButtonMode, only while there is text) asks
// textFieldShouldClear and empties the field. Without an input view no
// keyboard is drawn: the stand-in has no system keyboard.
class TextField : public Control {
 public:
  enum class BorderStyle { None, Line, Bezel, RoundedRect };
  enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

  explicit TextField(const Rect& frame = {});
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  const Color& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  BorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(BorderStyle style);
  ViewMode clearButtonMode() const { return clearMode_; }
  void setClearButtonMode(ViewMode mode);
  bool clearsOnBeginEditing() const { return clearsOnBegin_; }
  void setClearsOnBeginEditing(bool clears) { clearsOnBegin_ = clears; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  const Color& tintColor() const { return tint_; }
  void setTintColor(const Color& color) { tint_ = color; }
  // Kept for callers (the stand-in has no system keyboard to configure).
  int keyboardType() const { return keyboardType_; }
  void setKeyboardType(int type) { keyboardType_ = type; }
  int returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(int type) { returnKeyType_ = type; }

  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<View>& inputView() const { return inputView_; }
  void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
  const std::shared_ptr<View>& inputAccessoryView() const { return accessoryView_; }
  void setInputAccessoryView(std::shared_ptr<View> view) { accessoryView_ = std::move(view); }
  void reloadInputViews();

  bool isEditing() const { return editing_; }
  // Typing, as a keyboard sends it.
  void insertText(const std::string& text);
  void deleteBackward();
  bool hasText() const { return !text_.empty(); }
  // The clear button, while it is shown (null otherwise).
  std::shared_ptr<Button> clearButton() const;

  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // Where the text goes in the bounds.
  Rect textRect() const;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const Rect& dirty) override;

 protected:
  void endTracking(Point p, bool inside) override;

 private:
  bool replace(TextRange range, const std::string& replacement);
  void textDidChange(bool byUser);
  bool clearButtonShown() const;
  void clearTapped();

  std::string text_;
  std::string placeholder_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  Color placeholderColor_ = Color::white(0.7f, 1);
  TextAlignment alignment_ = TextAlignment::Left;
  BorderStyle borderStyle_ = BorderStyle::None;
  ViewMode clearMode_ = ViewMode::Never;
  bool clearsOnBegin_ = false;
  bool secure_ = false;
  Color tint_ = Color::rgb255(0, 122, 255);
  int keyboardType_ = 0;
  int returnKeyType_ = 0;
  std::weak_ptr<TextFieldDelegate> delegate_;
  std::shared_ptr<View> inputView_;
  std::shared_ptr<View> accessoryView_;
  std::shared_ptr<Button> clearButton_;
  bool editing_ = false;
};

}  // namespace pf
