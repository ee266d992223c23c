#pragma once

#include <memory>

#include "widgets/VXPwdView.h"

// The one keypad of the run, made on first use (main thread only). Each
// call re-targets it and clears what was typed.
class VXPwdKeyBoard {
 public:
  static VXPwdKeyBoard& shareInstanceWithDelegate(std::weak_ptr<VXPwdKeyBoardDelegate> delegate);

  // To be used as a text field's input view.
  const std::shared_ptr<VXPwdView>& keyView() const { return keyView_; }

 private:
  VXPwdKeyBoard();
  std::shared_ptr<VXPwdView> keyView_;
};
