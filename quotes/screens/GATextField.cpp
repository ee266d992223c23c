/*
 * A text field that brings its own keypad as input view, switching between a number pad with stock
 * code prefixes and a letter pad. configKeypad() records the pad type and builds its keys through
 * makeKey(), which routes every tap to buttonClickAtIndex(); from there a tap either runs a
 * command or appends the key's title to the text. Switching pads or changing an enable flag
 * removes all keys and builds them again. The recorded type, m_type_, decides both how keys are
 * built and how their tags are read, so it must match the pad on screen.
 */
#include "quotes/screens/GATextField.h"

#include <array>

#include "platform/foundation/Text.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/Screen.h"
#include "quotes/screens/PriceCellStyle.h"

namespace {

const pf::Color kLightGray = pf::Color::lightGray();

// Tags that run a command on the number pad. The point and zero keys are absent on purpose: they
// type their titles like the digits.
bool isNumberPadCommand(int tag) {
  return tag == GATextField::kTagBackspace || tag == GATextField::kTagHide || tag == GATextField::kTagClear ||
         tag == GATextField::kTagABC || tag == GATextField::kTagConfirm;
}

bool isLetterPadCommand(int tag) {
  return tag == GATextField::kTagDone || tag == GATextField::kTagDigits || tag == GATextField::kTagAlphaBackspace;
}

void setShadow(pf::View& key, const pf::Color& color, float opacity, float radius) {
  auto& layer = key.layer();
  layer.shadowColor = color;
  layer.shadowOffset = {0, 1};
  layer.shadowOpacity = opacity;
  layer.shadowRadius = radius;
}

}  // namespace

// The pad is built after make_shared because makeKey() needs self() to return the owning pointer,
// which does not exist yet inside the constructor; keys made without it would have no tap action.
std::shared_ptr<GATextField> GATextField::initWithFrame(const pf::Rect& frame) {
  auto field = std::make_shared<GATextField>(frame);
  field->initView();
  return field;
}

// The screen size is read once and cut to whole points; later pad layouts use this stored width.
GATextField::GATextField(const pf::Rect& frame) : pf::TextField(frame) {
  const pf::Rect screen = pf::Screen::bounds();
  scH_ = static_cast<int32_t>(screen.height());
  scW_ = static_cast<int32_t>(screen.width());
}

void GATextField::initView() {
  const auto w = static_cast<float>(scW_);
  containHGroup_ = std::make_shared<RKLayout>(pf::Rect{0, 0, w, kPadHeight}, 0, 0);
  containHGroup_->setHorizontalAlign(2);
  containHGroup_->setBackgroundColor(PriceCellStyle::color("#CCD0D6"));
  setInputView(containHGroup_);
  setInputAccessoryView(nullptr);
  setClearButtonMode(ViewMode::WhileEditing);
  configKeypad(0);
}

// The delegate is stored in its own type for textFieldConfirm() and textFieldReturn(), and also
// given to the base class for the ordinary text field callbacks.
void GATextField::setDelegate(const std::shared_ptr<GATextFieldDelegate>& delegate) {
  gaDelegate_ = delegate;
  pf::TextField::setDelegate(std::weak_ptr<pf::TextFieldDelegate>(delegate));
}

// This only adds keys, so an existing pad must first be cleared with removeExistButtons(). The
// type is stored before building because makeKey() reads it. A type other than 0 or 1 builds
// nothing.
void GATextField::configKeypad(int32_t type) {
  m_type_ = type;
  if (!containHGroup_) return;
  if (type == 0) configNumPad();
  if (type == 1) configAlphaPad();
}

void GATextField::removeExistButtons() {
  if (!containHGroup_) return;
  // Works on a copy of the list, since each removal changes the container's own list.
  auto subviews = containHGroup_->subviews();
  for (auto& sub : subviews) sub->removeFromSuperview();
  leftVGroup_.reset();
  leftGroup_.reset();
  m_keyboard_view_.reset();
  bottomHGroup_.reset();
}

// Type 0 becomes 1, and any other type becomes 0.
void GATextField::changeKeyPad() {
  removeExistButtons();
  configKeypad(m_type_ == 0 ? 1 : 0);
}

// The enable flags are read only while the bottom row is being built, so the setters below call
// this to make a new flag show. On the letter pad the flag simply waits for the next number pad.
void GATextField::resetKeyPad() {
  removeExistButtons();
  configKeypad(m_type_);
}

void GATextField::setConfirmEnable(bool enable) {
  confirmEnable_ = enable;
  resetKeyPad();
}

void GATextField::setPointEnable(bool enable) {
  pointEnable_ = enable;
  resetKeyPad();
}

void GATextField::setChangeEnable(bool enable) {
  changeEnable_ = enable;
  resetKeyPad();
}

void GATextField::KeyboardShow(int32_t type) {
  if (type == 0) {
    setInputView(nullptr);
  } else if (type == 1) {
    setInputView(m_keyboard_view_);
  }
  // Makes a field that is already being edited pick up the new input view at once.
  reloadInputViews();
}

// The addition is taken whole or not at all: with a limit of 6 and "6000" entered, the prefix
// "600" would make 7 characters and is ignored. A limit of 0 means no limit.
void GATextField::displayNumChar(const std::string& chars) {
  std::string result = text() + chars;
  if (limitLength_ != 0 && pf::text::length(result) > static_cast<size_t>(limitLength_)) return;
  setText(std::move(result));
}

void GATextField::deleteChar() {
  const size_t count = pf::text::length(text());
  // Without this check, count - 1 would wrap around to a huge size_t on empty text.
  if (count == 0) return;
  setText(pf::text::substr(text(), 0, count - 1));
}

// Plain keys are identified by title, not tag, because tags repeat: on the number pad tag 0
// belongs to both the prefix "600" and the digit "1". Changing a plain key's title therefore
// changes what it types.
void GATextField::buttonClickAtIndex(pf::Button& key) {
  const bool command = m_type_ == 0 ? isNumberPadCommand(key.tag()) : isLetterPadCommand(key.tag());
  if (command) {
    buttonOnClicked(key);
    return;
  }
  displayNumChar(key.titleForState(pf::Control::Normal).value_or(""));
}

void GATextField::buttonOnClicked(pf::Button& key) {
  // Holds the field alive until the method ends, even if the delegate drops its last other
  // reference during the callback.
  std::shared_ptr<pf::View> keep = self();
  if (m_type_ == 0) {
    switch (key.tag()) {
      case kTagBackspace:
        deleteChar();
        break;
      case kTagHide:
        resignFirstResponder();
        break;
      case kTagClear:
        setText("");
        break;
      case kTagABC:
        changeKeyPad();
        break;
      case kTagConfirm:
        if (auto d = gaDelegate()) d->textFieldConfirm(*this);
        break;
      default:
        break;
    }
    return;
  }
  switch (key.tag()) {
    case kTagDone:
      resignFirstResponder();
      break;
    case kTagDigits:
      changeKeyPad();
      break;
    case kTagAlphaBackspace:
      deleteChar();
      break;
    default:
      break;
  }
}

// Digit tags count from 0, so tag 0 gives "1" and tag 8 gives "9"; zero sits in the bottom row
// with its own tag.
std::string GATextField::configNumberForEachButton(int tag) {
  if (tag >= 0 && tag <= 8) return std::to_string(tag + 1);
  switch (tag) {
    case kTagBackspace:
      return "退格";
    case kTagHide:
      return "隐藏";
    case kTagClear:
      return "清空";
    default:
      return "";
  }
}

std::string GATextField::configLeftNumberForEachButton(int tag) {
  static const std::array<const char*, 5> kPrefixes = {"600", "601", "000", "002", "300"};
  return tag >= 0 && tag < 5 ? kPrefixes[static_cast<size_t>(tag)] : "";
}

// A letter's tag is ten times its row plus its column: tag 15 is row 1, column 5, which gives "H".
// Positions past the end of a row, such as 19, give an empty string. Command tags are tested first
// because the range check would turn away those of 30 and above.
std::string GATextField::configAlphaForEachButton(int tag) {
  static const std::array<const char*, 4> kRows = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM", ""};
  if (tag == kTagDone) return "完成";
  if (tag == kTagDigits) return "123";
  if (tag == kTagAlphaBackspace) return "退格";
  if (tag < 0 || tag >= 30) return "";
  const std::string row = kRows[static_cast<size_t>(tag / 10)];
  const size_t at = static_cast<size_t>(tag % 10);
  return at < row.size() ? row.substr(at, 1) : "";
}

// Does more than return a title: it also adjusts the key's font, width and enabled state. The
// widths are relative to the current frame, so calling it twice on one key would resize it twice.
std::string GATextField::configBottomNumberForEachButton(pf::Button& key) const {
  pf::Rect f = key.frame();
  const float w = f.width();
  switch (key.tag()) {
    case kTagABC:
      key.titleLabel()->setFont(pf::Font::systemFont(20));
      key.setFrame({f.x(), f.y(), w - 3, f.height()});
      key.setEnabled(changeEnable_);
      return "ABC";
    case kTagPoint:
      key.setEnabled(pointEnable_);
      return ".";
    case kTagZero:
      return "0";
    case kTagConfirm:
      key.titleLabel()->setFont(pf::Font::systemFont(18));
      key.setFrame({f.x(), f.y(), 2 * w + 0.7f, f.height()});
      key.setEnabled(confirmEnable_);
      return "确定";
    default:
      return "";
  }
}

pf::ImagePtr GATextField::imageWithColor(const pf::Color& color, pf::Size size) {
  return pf::Image::filled(color, size, pf::Screen::scale());
}

pf::ImagePtr GATextField::createRoundedRectImage(const pf::Color& color, pf::Size size) {
  // An empty size has nothing to draw, so the caller gets a null image.
  if (size.width <= 0 || size.height <= 0) return nullptr;
  pf::ImageContext ctx(size);
  ctx.addRoundedRect({0, 0, size.width, size.height}, 2.5f);
  // The clip must be set before the fill, as it is what rounds the corners of the filled
  // rectangle.
  ctx.clip();
  ctx.setFillColor(color);
  ctx.fillRect({0, 0, size.width, size.height});
  return ctx.takeImage();
}

// Needs the key's tag and frame to be set already: the tag picks the font size and the bounds give
// the size of the gray images. Pressed and disabled keys share the same gray.
void GATextField::setImageForButton(pf::Button& key, bool numberPad) {
  key.setBackgroundColor(pf::Color::white());
  const bool command = numberPad && (key.tag() == kTagBackspace || key.tag() == kTagHide || key.tag() == kTagClear);
  key.titleLabel()->setFont(pf::Font::systemFont(command ? 18 : 22));
  key.setTitleColor(pf::Color::black(), pf::Control::Normal);
  key.setTitleColor(pf::Color::white(), pf::Control::Highlighted);
  const pf::Size size = key.bounds().size;
  key.setBackgroundImage(createRoundedRectImage(kLightGray, size), pf::Control::Highlighted);
  key.setBackgroundImage(createRoundedRectImage(kLightGray, size), pf::Control::Disabled);
  key.layer().cornerRadius = 5;
}

std::shared_ptr<pf::Button> GATextField::creatButton(const pf::Rect& frame) const {
  auto button = pf::Button::make(pf::Button::Type::Custom, frame);
  button->setTitleColor(pf::Color::white(), pf::Control::Normal);
  button->setTitleColor(pf::Color::black(), pf::Control::Highlighted);
  button->titleLabel()->setFont(pf::Font::systemFont(15));
  return button;
}

// The tag goes on before the styling that reads it. An empty title leaves both title and
// accessibility identifier unset, which the bottom row uses because its titles come later.
std::shared_ptr<pf::Button> GATextField::makeKey(const pf::Rect& frame, int tag, const std::string& title) {
  auto key = pf::Button::make(pf::Button::Type::Custom, frame);
  key->setTag(tag);
  setImageForButton(*key, m_type_ == 0);
  if (!title.empty()) {
    key->setTitle(title);
    key->setAccessibilityIdentifier(keyIdentifier(title));
  }
  auto me = std::static_pointer_cast<GATextField>(self());
  if (me) {
    key->addTarget<GATextField>(
        me, [](GATextField& field, pf::Control& c) { field.buttonClickAtIndex(static_cast<pf::Button&>(c)); },
        pf::Control::TouchUpInside);
  }
  return key;
}

void GATextField::resizePad() {
  // Only the size: while the keypad shows, the window has placed it.
  const pf::Rect f = containHGroup_->frame();
  containHGroup_->setFrame({f.x(), f.y(), static_cast<float>(scW_), kPadHeight});
}

// Stacks a top part, made of the prefix column beside the digit block, over the bottom row. The
// container must have been cleared beforehand.
void GATextField::configNumPad() {
  const auto W = static_cast<float>(scW_);
  resizePad();
  auto column = std::make_shared<RKLayout>(pf::Rect{0, 0, W, kPadHeight}, 1, 3);
  column->setHorizontalAlign(2);
  auto top = std::make_shared<RKLayout>(pf::Rect{0, 0, W, 160}, 0, 0);
  top->setHorizontalAlign(2);
  bottomHGroup_ = std::make_shared<RKLayout>(pf::Rect{0, 0, W, 40}, 0, 4);
  bottomHGroup_->setHorizontalAlign(2);

  leftGroup_ = std::make_shared<pf::View>(pf::Rect{0, 0, 0.2f * W, 160});
  m_keyboard_view_ = std::make_shared<pf::View>(pf::Rect{0, 0, 0.79f * W, 160});

  // The prefix column.
  const float columnWidth = 0.18f * W;
  leftVGroup_ = std::make_shared<pf::ScrollView>(pf::Rect{5, 2, columnWidth, 155});
  leftVGroup_->setBackgroundColor(pf::Color::white());
  leftVGroup_->layer().cornerRadius = 5;
  leftVGroup_->layer().borderWidth = 0.5f;
  leftVGroup_->layer().borderColor = pf::Color::gray();
  leftVGroup_->setClipsToBounds(true);
  // The content is taller than the 155 point frame, so the prefix keys scroll.
  leftVGroup_->setContentSize({columnWidth, 220});
  leftVGroup_->setShowsVerticalScrollIndicator(false);
  for (int k = 0; k < 5; ++k) {
    const float y = 1 + 45.0f * static_cast<float>(k);
    auto key = makeKey({0, y, columnWidth - 1, 45}, k, configLeftNumberForEachButton(k));
    // Undoes the white background and rounded corners that makeKey() gave the key, so the five
    // read as one list split by thin lines.
    key->setBackgroundColor(pf::Color::clear());
    key->layer().cornerRadius = 0;
    leftVGroup_->addSubview(key);
    if (k > 0) {
      auto line = std::make_shared<pf::View>(pf::Rect{5, y, columnWidth - 11, 1});
      line->setBackgroundColor(kLightGray);
      // The line lies over the top edge of a key and must let touches through to it.
      line->setUserInteractionEnabled(false);
      leftVGroup_->addSubview(line);
    }
  }
  leftGroup_->addSubview(leftVGroup_);

  // The digit block: digits in columns 0 to 2, command keys in column 3.
  const float D = W * 0.75f * 0.25f;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Column 3 takes kTagBackspace and the two values after it, so the commands meant for this
      // column must have consecutive tags.
      const int tag = c < 3 ? c + 3 * r : kTagBackspace + r;
      const pf::Rect frame{static_cast<float>(c) * D * 1.05f + 2, 3 + 53.0f * static_cast<float>(r), D - 1, 48};
      auto key = makeKey(frame, tag, configNumberForEachButton(tag));
      setShadow(*key, kLightGray, 0.7f, 0);
      m_keyboard_view_->addSubview(key);
    }
  }
  top->addSubview(leftGroup_);
  top->addSubview(m_keyboard_view_);

  // The bottom row.
  const float w = bottomHGroup_->bounds().width() / 5.4f + 0.7f;
  for (int tag : {static_cast<int>(kTagABC), static_cast<int>(kTagPoint), static_cast<int>(kTagZero),
                  static_cast<int>(kTagConfirm)}) {
    auto key = makeKey({0, 0, w, 45}, tag, "");
    setShadow(*key, kLightGray, 0.7f, 0);
    const std::string title = configBottomNumberForEachButton(*key);
    key->setTitle(title);
    key->setAccessibilityIdentifier(keyIdentifier(title));
    bottomHGroup_->addSubview(key);
  }

  column->addSubview(top);
  column->addSubview(bottomHGroup_);
  containHGroup_->addSubview(column);
  containHGroup_->setNeedsLayout();
}

// Builds three letter rows and a command row. The tag 10 * i + j is the same numbering that
// configAlphaForEachButton() decodes, so row lengths here must match its strings.
void GATextField::configAlphaPad() {
  const auto W = static_cast<float>(scW_);
  resizePad();
  auto column = std::make_shared<RKLayout>(pf::Rect{0, 0, W, kPadHeight}, 1, 3);
  column->setHorizontalAlign(2);
  auto spacer = std::make_shared<pf::View>(pf::Rect{0, 0, 1, 5});
  spacer->setBackgroundColor(pf::Color::clear());
  column->addSubview(spacer);
  // The last row yields tags 30 to 32; a command tag outside that range would get no key.
  static const std::array<int, 4> kCounts = {10, 9, 7, 3};
  for (int i = 0; i < 4; ++i) {
    auto row = std::make_shared<RKLayout>(pf::Rect{0, 0, W, 50}, 0, 5.5f);
    row->setHorizontalAlign(2);
    for (int j = 0; j < kCounts[static_cast<size_t>(i)]; ++j) {
      const int tag = 10 * i + j;
      pf::Rect frame{0, 0, 26, 40};
      if (tag == kTagDone || tag == kTagAlphaBackspace) frame = {0, 0, 70, 40};
      if (tag == kTagDigits) frame = {0, 0, 155, 40};
      auto key = makeKey(frame, tag, configAlphaForEachButton(tag));
      if (tag == kTagDone || tag == kTagAlphaBackspace) key->titleLabel()->setFont(pf::Font::systemFont(15));
      setShadow(*key, pf::Color::black(), 0.3f, 1);
      row->addSubview(key);
    }
    column->addSubview(row);
  }
  containHGroup_->addSubview(column);
  containHGroup_->setNeedsLayout();
}

// Searches the pad depth first and returns the first match, or null when no key has the title or
// the pad is not built. Only keys of the pad now in place can be found.
std::shared_ptr<pf::Button> GATextField::keyTitled(const std::string& title) const {
  if (!containHGroup_) return nullptr;
  // A std::function, because a lambda held in an auto variable could not call itself by name.
  std::function<std::shared_ptr<pf::Button>(const pf::View&)> find =
      [&](const pf::View& view) -> std::shared_ptr<pf::Button> {
    for (const auto& sub : view.subviews()) {
      if (auto key = std::dynamic_pointer_cast<pf::Button>(sub);
          key && key->titleForState(pf::Control::Normal).value_or("") == title) {
        return key;
      }
      if (auto found = find(*sub)) return found;
    }
    return nullptr;
  };
  return find(*containHGroup_);
}

// The delegate's textFieldReturn() runs on every layout pass rather than on a key press, so its
// handler must cope with repeated calls. The field is held alive across the call, as in
// buttonOnClicked().
void GATextField::layoutSubviews() {
  pf::TextField::layoutSubviews();
  std::shared_ptr<pf::View> keep = self();
  if (auto d = gaDelegate()) d->textFieldReturn(*this);
}
