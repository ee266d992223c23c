/*
 * Presses keys by sending their touch actions and checks what the delegate is told and how the
 * keys are laid out. The fixture's tests share one keypad, so SetUp hands it a new listener, which
 * also clears any text an earlier test left. The shuffle test makes a keypad of its own, which
 * keeps the shared key list in the order that another test reads by index.
 */
#include "widgets/VXPwdKeyBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vx_pwd_key_board_test {

// Keeps the texts in the order received, so a test can compare the whole sequence of calls.
struct Listener : VXPwdKeyBoardDelegate {
  std::vector<std::string> inputs;
  int finished = 0;
  void vxPwdKeyBoardDidInput(const std::string& text) override { inputs.push_back(text); }
  void vxPwdKeyBoardDidFinish() override { ++finished; }
};

class Keypad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture must own the listener, because the keypad holds it only weakly.
    listener = std::make_shared<Listener>();
    view = VXPwdKeyBoard::shareInstanceWithDelegate(listener).keyView();
  }
  // Keys are found as scripts find them, by their identifiers.
  void tap(const std::string& title) {
    const std::string id = "keypad." + (title == "删除" ? "delete" : title == "完成" ? "done" : title);
    for (auto& key : view->numKeyButArr()) {
      if (key->accessibilityIdentifier() == id) {
        EXPECT_EQ(key->currentTitle(), title);
        // Returning here skips the failure below, which is reached only when no key has the
        // identifier.
        return key->sendActionsForControlEvents(pf::Control::TouchUpInside);
      }
    }
    FAIL() << "no key " << id;
  }
  std::shared_ptr<Listener> listener;
  std::shared_ptr<VXPwdView> view;
};

TEST_F(Keypad, DigitsAndDeletesSendTheWholeTextEachTime) {
  for (const char* key : {"1", "2", "3", "删除", "删除", "删除", "删除", "0"}) tap(key);
  // The third delete empties "1" and the fourth finds nothing to remove, yet both report, hence
  // two empty texts in a row.
  EXPECT_EQ(listener->inputs, (std::vector<std::string>{"1", "12", "123", "12", "1", "", "", "0"}));
  EXPECT_EQ(listener->finished, 0);
}

TEST_F(Keypad, DoneSendsNoTextAndLeavesNothingTypedBehind) {
  tap("7");
  tap("完成");
  // Clearing the text after the done key sends no input call, so "7" stays the only entry.
  EXPECT_EQ(listener->inputs, (std::vector<std::string>{"7"}));
  EXPECT_EQ(listener->finished, 1);
  EXPECT_EQ(view->result(), "");
}

TEST_F(Keypad, ASecondCallRetargetsTheSameKeypadAndClearsIt) {
  tap("5");
  auto next = std::make_shared<Listener>();
  auto& holder = VXPwdKeyBoard::shareInstanceWithDelegate(next);
  EXPECT_EQ(&holder, &VXPwdKeyBoard::shareInstanceWithDelegate(next));
  EXPECT_EQ(holder.keyView(), view);
  EXPECT_EQ(view->result(), "");
  tap("8");
  EXPECT_EQ(next->inputs, (std::vector<std::string>{"8"}));
  EXPECT_EQ(listener->inputs, (std::vector<std::string>{"5"}));
}

TEST_F(Keypad, KeysReadRowByRowInTheFixedOrder) {
  std::vector<std::shared_ptr<pf::Button>> keys = view->numKeyButArr();
  ASSERT_EQ(keys.size(), 12u);
  // Digits fill indexes 0 to 9 in the list, so the two other keys follow at 10 and 11.
  EXPECT_EQ(keys[10]->currentTitle(), "完成");
  EXPECT_EQ(keys[11]->currentTitle(), "删除");
  // Sorts a copy by y and then x, giving reading order. The bottom row shares y = 163, with x of
  // 1, about 107.67 and about 214.33.
  std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) {
    auto fa = a->frame(), fb = b->frame();
    return fa.y() != fb.y() ? fa.y() < fb.y() : fa.x() < fb.x();
  });
  std::string order;
  for (auto& key : keys) order += key->currentTitle() + " ";
  EXPECT_EQ(order, "0 1 2 3 4 5 6 7 8 删除 9 完成 ");
  for (auto& key : keys) {
    EXPECT_FLOAT_EQ(key->frame().width(), 311.0f / 3);
    EXPECT_EQ(key->superview()->superview(), view) << "keys sit in their container";
  }
}

TEST(KeypadShuffle, ReordersTheListButMovesNoKey) {
  VXPwdView keypad(pf::Rect{0, 0, 320, 216});
  std::vector<pf::Rect> frames;
  for (auto& key : keypad.numKeyButArr()) frames.push_back(key->frame());
  // A copy is needed because the shuffle works in place; it keeps the keys in their first order,
  // so the frames can be compared one by one.
  auto before = keypad.numKeyButArr();
  keypad.randomizedArray();
  std::vector<pf::Rect> after;
  for (auto& key : before) after.push_back(key->frame());
  EXPECT_EQ(after, frames);
  // Shows that the shuffle neither lost nor repeated a key.
  EXPECT_TRUE(std::is_permutation(before.begin(), before.end(), keypad.numKeyButArr().begin()));
}

}  // namespace vx_pwd_key_board_test
