/*
 * Builds the shared keypad once, then on each request points it at the given delegate and empties
 * its text.
 */
#include "widgets/VXPwdKeyBoard.h"

VXPwdKeyBoard::VXPwdKeyBoard() : keyView_(std::make_shared<VXPwdView>(pf::Rect{0, 0, 320, 216})) {
  // Until loadView runs, the keys have no parent view.
  keyView_->loadView();
  keyView_->setBackgroundColor(pf::Color::white());
}

VXPwdKeyBoard& VXPwdKeyBoard::shareInstanceWithDelegate(std::weak_ptr<VXPwdKeyBoardDelegate> delegate) {
  static VXPwdKeyBoard* holder = new VXPwdKeyBoard();  // lives for the rest of the run
  holder->keyView_->setDelegate(std::move(delegate));
  holder->keyView_->setResult("");
  return *holder;
}
