#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "widgets/RKLayout.h"

class GATextField;

// What a stock-code field reports besides the platform's text-field
// events. Both operations are optional.
class GATextFieldDelegate : public pf::TextFieldDelegate {
 public:
  // The "确定" key was pressed.
  virtual void textFieldConfirm(GATextField& /*field*/) {}
  // The field has just been laid out, which happens after every change of
  // its text: the delegate hears of each change here.
  virtual void textFieldReturn(GATextField& /*field*/) {}
};

// A one-line field for stock codes and pinyin initials that brings its own
// keypad instead of a keyboard: a number pad (a scrolling column of the
// common code prefixes, the digits, "." and the command keys) and a letter
// pad (the capitals in three keyboard rows and three command keys). The
// keypad's sizes follow the screen's width, read once at creation. Typing
// stops at `limitLength` characters (6 by default, 0 for no limit); a key
// that would pass it types nothing, however many characters it carries.
class GATextField : public pf::TextField {
 public:
  static constexpr float kPadHeight = 215;
  // Number pad tags (the prefix keys share 0 to 4 with the digits).
  enum NumTag {
    kTagBackspace = 11,
    kTagHide = 12,
    kTagClear = 13,
    kTagABC = 14,
    kTagPoint = 15,
    kTagZero = 16,
    kTagConfirm = 17
  };
  // Letter pad command tags.
  enum AlphaTag { kTagDone = 30, kTagDigits = 31, kTagAlphaBackspace = 32 };

  // Each key carries the accessibility identifier "keypad." + its title.
  static std::string keyIdentifier(const std::string& title) { return "keypad." + title; }

  // The field with the number pad as its input view; call it once the
  // field is owned by a shared pointer.
  static std::shared_ptr<GATextField> initWithFrame(const pf::Rect& frame);
  explicit GATextField(const pf::Rect& frame = {});

  // 0 number pad, 1 letter pad; another value builds nothing.
  void configKeypad(int32_t type);
  // Throws the keys away and builds the other pad.
  void changeKeyPad();
  // Throws the keys away and builds the same pad again.
  void resetKeyPad();
  // 0: the system keyboard (no input view); 1: the digit block alone.
  void KeyboardShow(int32_t type);

  // Appends the text unless the result would pass the limit.
  void displayNumChar(const std::string& text);
  // Removes the last character, if any.
  void deleteChar();
  // Every key's action.
  void buttonClickAtIndex(pf::Button& key);
  // The command keys.
  void buttonOnClicked(pf::Button& key);

  bool confirmEnable() const { return confirmEnable_; }
  void setConfirmEnable(bool enable);
  bool pointEnable() const { return pointEnable_; }
  void setPointEnable(bool enable);
  bool changeEnable() const { return changeEnable_; }
  void setChangeEnable(bool enable);
  int32_t limitLength() const { return limitLength_; }
  void setLimitLength(int32_t limit) { limitLength_ = limit; }
  // Also the platform field's delegate.
  std::shared_ptr<GATextFieldDelegate> gaDelegate() const { return gaDelegate_.lock(); }
  void setDelegate(const std::shared_ptr<GATextFieldDelegate>& delegate);

  int32_t scW() const { return scW_; }
  int32_t scH() const { return scH_; }
  int32_t padType() const { return m_type_; }
  const std::shared_ptr<RKLayout>& containHGroup() const { return containHGroup_; }
  const std::shared_ptr<pf::ScrollView>& leftVGroup() const { return leftVGroup_; }
  const std::shared_ptr<pf::View>& keyboardView() const { return m_keyboard_view_; }
  const std::shared_ptr<RKLayout>& bottomHGroup() const { return bottomHGroup_; }
  // The key of the pad shown with this title, or null.
  std::shared_ptr<pf::Button> keyTitled(const std::string& title) const;

  // Titles by tag ("" for a tag that has none).
  static std::string configNumberForEachButton(int tag);
  static std::string configLeftNumberForEachButton(int tag);
  static std::string configAlphaForEachButton(int tag);
  // Also sets the bottom-row key's font, width and enabled state.
  std::string configBottomNumberForEachButton(pf::Button& key) const;
  // The common key face.
  static void setImageForButton(pf::Button& key, bool numberPad);
  static pf::ImagePtr imageWithColor(const pf::Color& color, pf::Size size);
  // Filled and clipped to corners of 2.5 points.
  static pf::ImagePtr createRoundedRectImage(const pf::Color& color, pf::Size size);
  std::shared_ptr<pf::Button> creatButton(const pf::Rect& frame) const;

  void layoutSubviews() override;

 private:
  void initView();
  void configNumPad();
  void configAlphaPad();
  void removeExistButtons();
  void resizePad();
  std::shared_ptr<pf::Button> makeKey(const pf::Rect& frame, int tag, const std::string& title);

  std::shared_ptr<RKLayout> containHGroup_;
  std::shared_ptr<pf::ScrollView> leftVGroup_;
  std::shared_ptr<pf::View> leftGroup_;
  std::shared_ptr<pf::View> m_keyboard_view_;
  std::shared_ptr<RKLayout> bottomHGroup_;
  int32_t scH_ = 0;
  int32_t scW_ = 0;
  int32_t m_type_ = 0;
  bool confirmEnable_ = true;
  bool pointEnable_ = true;
  bool changeEnable_ = true;
  std::weak_ptr<GATextFieldDelegate> gaDelegate_;
  int32_t limitLength_ = 6;
};
