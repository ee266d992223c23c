#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

// Told of the whole text typed so far after every digit and delete key,
// and of the done key.
class VXPwdKeyBoardDelegate {
 public:
  virtual ~VXPwdKeyBoardDelegate() = default;
  virtual void vxPwdKeyBoardDidInput(const std::string& text) = 0;
  virtual void vxPwdKeyBoardDidFinish() = 0;
};

// A 320 × 216 numeric keypad that never shows what is typed: rows
// 0 1 2 / 3 4 5 / 6 7 8 / 删除 9 完成, in this fixed order.
class VXPwdView : public pf::View {
 public:
  explicit VXPwdView(const pf::Rect& frame);

  std::shared_ptr<VXPwdKeyBoardDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<VXPwdKeyBoardDelegate> delegate) { delegate_ = std::move(delegate); }
  // Digits 0 to 9 (tag and title the digit), then "完成", then "删除".
  const std::vector<std::shared_ptr<pf::Button>>& numKeyButArr() const { return numKeyButArr_; }
  const std::string& result() const { return result_; }
  void setResult(std::string result) { result_ = std::move(result); }

  // Puts the keys into their container over the separator lines.
  void loadView();
  void doInputPwd(const pf::Control& key);
  void doInputDel();
  // The typed text is cleared once the delegate has been told, so a
  // password does not stay in the shared keypad.
  void doInputOK();
  // Shuffles numKeyButArr in place; the key frames were fixed when the
  // keys were made, so no key moves on screen.
  void randomizedArray();

 private:
  std::weak_ptr<VXPwdKeyBoardDelegate> delegate_;
  std::vector<std::shared_ptr<pf::Button>> numKeyButArr_;
  std::string result_;
};
