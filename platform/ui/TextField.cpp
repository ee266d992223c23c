/*
 * Edits, lays out and paints one line of text, and puts the input views of the field being edited
 * at the bottom of a window. Typed changes go through replace, which asks the delegate, splices
 * the bytes of text_ and ends in textDidChange; setText goes straight to textDidChange and sends
 * no event. Gaining and losing first responder flips editing_, on which the caret and, in some
 * modes, the clear button depend. One InputHost serves all fields, so showing one field's views
 * first removes another's.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/foundation/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr float kClearButtonSize = 19;
constexpr float kDefaultInputHeight = 216;

// The one input view on screen: the first responder's, at the bottom of
// its window.
struct InputHost {
  // Weak, so the host keeps neither the field nor its views alive; hide skips a view that is
  // already gone.
  std::weak_ptr<View> owner;
  std::weak_ptr<View> input;
  std::weak_ptr<View> accessory;

  void hide(const View* from) {
    // With null, whatever is shown goes. With a field, only its own views go, so a field that
    // resigns late leaves the views of its successor alone.
    if (auto o = owner.lock(); from && o.get() != from) return;
    if (auto v = input.lock()) v->removeFromSuperview();
    if (auto v = accessory.lock()) v->removeFromSuperview();
    owner.reset();
    input.reset();
    accessory.reset();
  }
  void show(View& field, const std::shared_ptr<View>& inputView, const std::shared_ptr<View>& accessoryView) {
    // Cleared before the checks below, so a field without input views still takes the previous
    // ones off the screen.
    hide(nullptr);
    auto window = field.window();
    if (!window) window = Window::keyWindow();
    if (!window || (!inputView && !accessoryView)) return;
    const Rect wb = window->bounds();
    // The views stack upwards from the bottom edge: in a window 480 high, an input view of 215
    // starts at 265 and an accessory of 44 above it at 221.
    float y = wb.height();
    if (inputView) {
      // A view keeps its own height, or gets the default if it has none; its width is always
      // replaced by the window's.
      float h = inputView->bounds().height() > 0 ? inputView->bounds().height() : kDefaultInputHeight;
      y -= h;
      inputView->setFrame({0, y, wb.width(), h});
      window->addSubview(inputView);
    }
    if (accessoryView) {
      float h = accessoryView->bounds().height();
      y -= h;
      accessoryView->setFrame({0, y, wb.width(), h});
      window->addSubview(accessoryView);
    }
    owner = field.self();
    input = inputView;
    accessory = accessoryView;
  }
};

InputHost& inputHost() {
  static InputHost host;
  return host;
}

}  // namespace

TextFieldDelegate::~TextFieldDelegate() = default;

TextField::TextField(const Rect& frame) : Control(frame) {
  setOpaque(false);
  setContentVerticalAlignment(VerticalAlignment::Center);
}

TextField::~TextField() = default;

void TextField::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  textDidChange(false);
}

void TextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextField::setPlaceholderColor(const Color& color) {
  placeholderColor_ = color;
  setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextField::setBorderStyle(BorderStyle style) {
  borderStyle_ = style;
  // White only fills in for a missing background; a colour set earlier stays.
  if (style == BorderStyle::RoundedRect && !backgroundColor()) setBackgroundColor(Color::white());
  setNeedsLayout();
  setNeedsDisplay();
}

void TextField::setClearButtonMode(ViewMode mode) {
  clearMode_ = mode;
  setNeedsLayout();
}

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  setNeedsDisplay();
}

void TextField::textDidChange(bool byUser) {
  // An EditingChanged handler may drop the last outside reference to the field; this one keeps it
  // alive until the method returns.
  std::shared_ptr<View> keep = self();
  setNeedsLayout();
  setNeedsDisplay();
  if (byUser) sendActionsForControlEvents(EditingChanged);
}

// Positions come in UTF-16 units but text_ is spliced by bytes. In "6股😀" the range 2+2 becomes
// bytes 4 to 8, the whole emoji. Returns false, with the text untouched, when the delegate
// refuses.
bool TextField::replace(TextRange range, const std::string& replacement) {
  const size_t units = text::utf16Length(text_);
  range.location = std::min(range.location, units);
  // The location is already clamped, so this subtraction cannot wrap below zero, and a length past
  // the end is cut to what is left.
  range.length = std::min(range.length, units - range.location);
  if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
  size_t from = text::byteOffsetOfUtf16Index(text_, range.location);
  size_t to = text::byteOffsetOfUtf16Index(text_, range.location + range.length);
  text_.replace(from, to - from, replacement);
  textDidChange(true);
  return true;
}

void TextField::insertText(const std::string& text) {
  if (text.empty()) return;
  std::shared_ptr<View> keep = self();
  // Only a lone line break counts as the return key, and it never enters the text. Having no
  // delegate counts as a yes.
  if (text == "\n") {
    auto d = delegate_.lock();
    if (!d || d->textFieldShouldReturn(*this)) sendActionsForControlEvents(EditingDidEndOnExit);
    return;
  }
  replace({text::utf16Length(text_), 0}, text);
}

void TextField::deleteBackward() {
  if (text_.empty()) return;
  std::shared_ptr<View> keep = self();
  // The last character, whole.
  size_t pos = 0, lastStart = 0;
  // Characters differ in byte length, so the walk starts at the front. For "6股😀" lastStart goes 0,
  // 1, 4, and byte 4 is UTF-16 index 2.
  while (pos < text_.size()) {
    lastStart = pos;
    text::decodeNext(text_, pos);
  }
  size_t start = text::utf16IndexOfByte(text_, lastStart);
  replace({start, text::utf16Length(text_) - start}, "");
}

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  std::shared_ptr<View> keep = self();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  // editing_ changes only after both the delegate and the base class agree, so a refusal leaves
  // the field as it was.
  if (!Control::becomeFirstResponder()) return false;
  editing_ = true;
  if (clearsOnBegin_ && !text_.empty()) {
    text_.clear();
    // Passing false keeps this clearing from being reported as an EditingChanged.
    textDidChange(false);
  }
  setNeedsLayout();
  setNeedsDisplay();
  if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(EditingDidBegin);
  // Comes after the delegate and the handlers, so an input view they set while editing begins is
  // the one shown.
  inputHost().show(*this, inputView_, accessoryView_);
  Keyboard::inputDidBegin(*this, inputView_, accessoryView_);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  std::shared_ptr<View> keep = self();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(*this)) return false;
  if (!Control::resignFirstResponder()) return false;
  editing_ = false;
  // By the time the delegate hears that editing ended, isEditing is false and the input views are
  // gone.
  inputHost().hide(this);
  Keyboard::inputDidEnd(*this);
  setNeedsLayout();
  setNeedsDisplay();
  if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(EditingDidEnd);
  return true;
}

void TextField::reloadInputViews() {
  if (isFirstResponder()) inputHost().show(*this, inputView_, accessoryView_);
}

void TextField::endTracking(Point, bool inside) {
  if (inside && !isFirstResponder()) becomeFirstResponder();
}

// Empty text hides the button in every mode, Always included. textRect and layoutSubviews both ask
// here, so the room left for the button matches its visibility.
bool TextField::clearButtonShown() const {
  if (text_.empty()) return false;
  switch (clearMode_) {
    case ViewMode::Never:
      return false;
    case ViewMode::Always:
      return true;
    case ViewMode::WhileEditing:
      return editing_;
    case ViewMode::UnlessEditing:
      return !editing_;
  }
  return false;
}

std::shared_ptr<Button> TextField::clearButton() const {
  // Reflects the last layout pass: a change of text or mode shows here only after layoutSubviews
  // has run again.
  return clearButton_ && !clearButton_->isHidden() ? clearButton_ : nullptr;
}

void TextField::clearTapped() {
  std::shared_ptr<View> keep = self();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return;
  if (text_.empty()) return;
  text_.clear();
  // Counts as a user's change, so EditingChanged is sent, though shouldChangeCharactersInRange is
  // not asked.
  textDidChange(true);
}

// A bordered field 200 wide leaves 186 for text after 7 on each side, and 163 once the clear
// button and its gap of 4 are taken off. A very narrow field gets width 0, not a negative one.
Rect TextField::textRect() const {
  Rect r = bounds();
  float pad = borderStyle_ == BorderStyle::None ? 0 : 7;
  r = r.insetBy(pad, 0);
  if (clearButtonShown()) r.size.width = std::max(0.0f, r.width() - kClearButtonSize - 4);
  return r;
}

void TextField::layoutSubviews() {
  bool shown = clearButtonShown();
  // Made the first time it is needed, then kept and only hidden or shown.
  if (shown && !clearButton_) {
    clearButton_ = std::make_shared<Button>(Button::Type::Custom);
    clearButton_->setTitle("×");
    clearButton_->setTitleColor(Color::white());
    clearButton_->setBackgroundColor(Color::rgb255(178, 178, 178));
    clearButton_->layer().cornerRadius = kClearButtonSize / 2;
    // The field owns the button, so a strong reference in the button's action would form a cycle
    // and keep both alive.
    std::weak_ptr<View> weak = self();
    clearButton_->addAction(
        [weak](Control&) {
          if (auto me = weak.lock()) static_cast<TextField&>(*me).clearTapped();
        },
        TouchUpInside);
    addSubview(clearButton_);
  }
  if (clearButton_) {
    clearButton_->setHidden(!shown);
    const Rect b = bounds();
    clearButton_->setFrame(
        {b.maxX() - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize});
  }
}

void TextField::drawRect(GraphicsContext& ctx, const Rect&) {
  const Rect b = bounds();
  switch (borderStyle_) {
    case BorderStyle::None:
      break;
    case BorderStyle::Line:
    case BorderStyle::Bezel:
      ctx.setStrokeColor(Color::darkGray());
      // A stroke is centred on its path; the half-point inset keeps the 1-point line inside the
      // bounds.
      ctx.strokeRect(b.insetBy(0.5f, 0.5f), 1);
      break;
    case BorderStyle::RoundedRect:
      ctx.setStrokeColor(Color::rgb255(204, 204, 204));
      ctx.setLineWidth(1);
      ctx.addRoundedRect(b.insetBy(0.5f, 0.5f), 5);
      ctx.strokePath();
      break;
  }
  const Rect r = textRect();
  std::string shown = text_;
  if (secure_) {
    shown.clear();
    // One dot per character, so both the drawing and the caret position below follow the dots, not
    // the secret text.
    for (size_t i = 0, n = text::length(text_); i < n; ++i) shown += "•";
  }
  // Decided before the placeholder is put in, since the colour and the caret need to know which
  // text is drawn.
  const bool placeholder = shown.empty();
  if (placeholder) shown = placeholder_;
  float h = font_.lineHeight();
  float y = r.y();
  switch (contentVerticalAlignment()) {
    case VerticalAlignment::Center:
    case VerticalAlignment::Fill:
      y = r.midY() - h / 2;
      break;
    case VerticalAlignment::Bottom:
      y = r.maxY() - h;
      break;
    case VerticalAlignment::Top:
      break;
  }
  if (!shown.empty()) {
    ctx.setFillColor(placeholder ? placeholderColor_ : (isEnabled() ? textColor_ : Color::gray()));
    ctx.drawText(shown, Rect{r.x(), y, r.width(), h}, font_, LineBreakMode::Clip, alignment_, 1);
  }
  if (editing_) {
    // The caret after the text.
    float w = placeholder ? 0 : std::min(r.width(), measureText(shown, font_).width);
    // The caret stays at the edge of the text area when the text is wider. Centred text 40 wide
    // around x 100 puts it at 120, half the width past the middle.
    float x = r.x() + w;
    if (alignment_ == TextAlignment::Center) x = r.midX() + w / 2;
    if (alignment_ == TextAlignment::Right) x = r.maxX();
    ctx.setFillColor(tint_);
    // The caret is 2 wide: at the right edge of a borderless field 200 wide it moves back to 198
    // to stay visible.
    ctx.fillRect({std::min(x, b.maxX() - 2), y, 2, h});
  }
}

}  // namespace pf
