/*
 * Drives the stock-code field mostly through its keypad: a test finds a key by its title, fires
 * the key's touch action and checks the text, the pad type, the input view or what a delegate
 * recorded. Typing and pad switching are checked without a window. The tests of first-responder
 * state, layout reports and geometry put the field into a 320 by 480 window. A text change reaches
 * the delegate only with a layout pass, so the report test runs one after each typed key.
 */
#include "quotes/screens/GATextField.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/Window.h"

namespace ga_text_field_test {

// Stores the field's text at each layout report, so the list shows both how often the field
// reported and what it held each time. The field keeps its delegate weakly, so a test has to hold
// the listener itself.
struct Listener : GATextFieldDelegate {
  std::vector<std::string> returns;
  int confirms = 0;
  void textFieldReturn(GATextField& field) override { returns.push_back(field.text()); }
  void textFieldConfirm(GATextField&) override { ++confirms; }
};

// Looks the key up afresh on each press, because switching pads or changing a flag replaces the
// keys. The local shared pointer keeps the button alive through its own action, which for "ABC"
// and "123" throws the pad away. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void press(GATextField& field, const std::string& title) {
  auto key = field.keyTitled(title);
  ASSERT_TRUE(key) << title;
  ASSERT_TRUE(key->isEnabled()) << title;
  key->sendActionsForControlEvents(pf::Control::TouchUpInside);
}

// Creating a directory that already exists is no error, so both keypad pictures can ask for the
// same one. The path is built from the working directory of the run.
std::string snapshotPath(const std::string& name) {
  std::filesystem::create_directories("quote-screens-snapshots");
  return (std::filesystem::current_path() / "quote-screens-snapshots" / name).string();
}

// Each case gets a new field, so neither the text nor the shown pad carries over from the case
// before.
TEST(GATextField, KeysTypeTheirTitlesWithinTheLimit) {
  struct Case {
    std::string start;
    int32_t limit;
    std::vector<std::string> keys;
    std::string expected;
  };
  // The limit is checked against the whole result and a prefix is never cut: "1234" plus "600"
  // would be 7 characters, so the text stays, while "123" plus "600" is exactly 6 and goes in. In
  // the last case the backspace removes "H" on the letter pad and "123" returns to the digits
  // before "1" is typed.
  const Case cases[] = {
      {"1234", 6, {"600"}, "1234"},              // a prefix would pass the limit: nothing
      {"123", 6, {"600"}, "123600"},             // a prefix types three characters at once
      {"123456", 6, {"7", "0", "."}, "123456"},  // a full field ignores characters
      {"123456", 6, {"退格"}, "12345"},          // but backspace still works
      {"", 6, {"退格"}, ""},                     // backspace on an empty field
      {"60", 6, {"清空"}, ""},
      {"", 6, {"3", "0", "0", "."}, "300."},
      {"", 0, {"600", "601", "000", "002", "300"}, "600601000002300"},  // no limit
      {"", 6, {"ABC", "P", "F", "Y", "H", "退格", "123", "1"}, "PFY1"},
  };
  for (const Case& c : cases) {
    auto field = GATextField::initWithFrame({0, 0, 200, 30});
    field->setLimitLength(c.limit);
    field->setText(c.start);
    for (const auto& key : c.keys) press(*field, key);
    EXPECT_EQ(field->text(), c.expected) << c.start << " limit " << c.limit;
  }
}

// The two Chinese characters take six bytes in UTF-8, so a limit of 3 counted in bytes would
// refuse the "A". Counted in characters, "A" is the third and fits, and "B" would be the fourth.
TEST(GATextField, LimitCountsCharactersNotBytes) {
  auto field = GATextField::initWithFrame({0, 0, 200, 30});
  field->setLimitLength(3);
  field->setText("浦发");
  field->displayNumChar("A");
  EXPECT_EQ(field->text(), "浦发A");
  field->displayNumChar("B");
  EXPECT_EQ(field->text(), "浦发A");
  field->deleteChar();
  EXPECT_EQ(field->text(), "浦发");
}

// The keys are looked up again after each flag change, since a pointer taken earlier would belong
// to a pad that has been thrown away.
TEST(GATextField, SwitchingPadsKeepsTheTextAndFlagsRebuildThePad) {
  auto field = GATextField::initWithFrame({0, 0, 200, 30});
  field->setText("60");
  press(*field, "ABC");
  EXPECT_EQ(field->padType(), 1);
  EXPECT_FALSE(field->keyTitled("600"));
  // Letter tags 11 to 14 are letters here, not the number pad's commands.
  press(*field, "S");
  press(*field, "G");
  EXPECT_EQ(field->text(), "60SG");
  press(*field, "123");
  EXPECT_EQ(field->padType(), 0);
  EXPECT_EQ(field->text(), "60SG");

  // Each flag governs its own key: with the point off, "确定" is still enabled until its own flag is
  // cleared.
  field->setPointEnable(false);
  ASSERT_TRUE(field->keyTitled("."));
  EXPECT_FALSE(field->keyTitled(".")->isEnabled());
  EXPECT_TRUE(field->keyTitled("确定")->isEnabled());
  field->setConfirmEnable(false);
  field->setChangeEnable(false);
  EXPECT_FALSE(field->keyTitled("确定")->isEnabled());
  EXPECT_FALSE(field->keyTitled("ABC")->isEnabled());
  // The letter pad has no point key and is not affected.
  field->changeKeyPad();
  EXPECT_FALSE(field->keyTitled("."));
  EXPECT_TRUE(field->keyTitled("完成")->isEnabled());
}

// Covers a whole session: the keypad enters the field's window when the field becomes first
// responder and leaves it when the field resigns.
TEST(GATextField, ReportsEveryLayoutConfirmAndHidesTheKeypad) {
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  auto field = GATextField::initWithFrame({10, 10, 200, 30});
  auto listener = std::make_shared<Listener>();
  field->setDelegate(listener);
  window->addSubview(field);
  window->layoutIfNeeded();
  // Adding the field to the window and laying it out has already produced reports, which are
  // dropped here so that the list starts with the first key.
  listener->returns.clear();

  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(field->containHGroup()->window(), window);
  // The layout after each press gives each change its own report. Without the one in between, both
  // changes could be covered by a single pass and "6" alone might not be seen.
  press(*field, "6");
  window->layoutIfNeeded();
  press(*field, "600");
  window->layoutIfNeeded();
  EXPECT_EQ(listener->returns, (std::vector<std::string>{"6", "6600"}));
  press(*field, "确定");
  EXPECT_EQ(listener->confirms, 1);
  press(*field, "隐藏");
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(field->containHGroup()->window(), nullptr);

  // The letter pad's "完成" hides it as well.
  ASSERT_TRUE(field->becomeFirstResponder());
  press(*field, "ABC");
  press(*field, "完成");
  EXPECT_FALSE(field->isFirstResponder());
}

// The expected numbers hold for a screen 320 points wide, which is why scW is asserted before any
// frame is compared.
TEST(GATextField, NumberPadGeometryOnA320PointScreen) {
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  window->setBackgroundColor(pf::Color::white());
  window->makeKeyAndVisible();
  auto field = GATextField::initWithFrame({10, 10, 300, 30});
  field->setPlaceholder("输入股票名称/代码添加自选股");
  window->addSubview(field);
  ASSERT_EQ(field->scW(), 320);
  ASSERT_TRUE(field->becomeFirstResponder());
  window->layoutIfNeeded();

  // Positions are relative to keyboardView, not to the whole keypad. Columns are 63 points apart,
  // a 59-point key and a 4-point gap, and rows 53 apart, a 48-point key and a 5-point gap.
  const float xs[] = {2, 65, 128, 191};
  const float ys[] = {3, 56, 109};
  const char* titles[3][4] = {{"1", "2", "3", "退格"}, {"4", "5", "6", "隐藏"}, {"7", "8", "9", "清空"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      auto key = field->keyTitled(titles[r][c]);
      ASSERT_TRUE(key) << titles[r][c];
      EXPECT_EQ(key->superview(), field->keyboardView());
      EXPECT_NEAR(key->frame().x(), xs[c], 0.01) << titles[r][c];
      EXPECT_NEAR(key->frame().y(), ys[r], 0.01) << titles[r][c];
      EXPECT_NEAR(key->frame().width(), 59, 0.01);
      EXPECT_NEAR(key->frame().height(), 48, 0.01);
    }
  }
  // The prefix column is 18% of the width, 320 × 0.18 = 57.6, and its keys are one point narrower.
  // Such fractions are not exact in a float, hence the tolerance.
  EXPECT_NEAR(field->leftVGroup()->frame().width(), 57.6, 0.01);
  EXPECT_NEAR(field->keyTitled("600")->frame().width(), 56.6, 0.01);
  EXPECT_NEAR(field->keyTitled("300")->frame().y(), 181, 0.01);
  EXPECT_NEAR(field->keyTitled("ABC")->frame().width(), 56.96, 0.01);
  EXPECT_NEAR(field->keyTitled(".")->frame().width(), 59.96, 0.01);
  EXPECT_NEAR(field->keyTitled("0")->frame().width(), 59.96, 0.01);
  EXPECT_NEAR(field->keyTitled("确定")->frame().width(), 120.62, 0.01);
  EXPECT_EQ(field->keyTitled("退格")->titleLabel()->font().pointSize(), 18);
  EXPECT_EQ(field->keyTitled("ABC")->titleLabel()->font().pointSize(), 20);
  // The 215-point pad sits at the bottom of the 480-point window, so it starts at 480 − 215 = 265.
  EXPECT_EQ(field->containHGroup()->frame(), (pf::Rect{0, 265, 320, 215}));
  auto image = window->snapshot();
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->writePng(snapshotPath("keypad_numbers.png")));

  press(*field, "ABC");
  window->layoutIfNeeded();
  auto q = field->keyTitled("Q");
  ASSERT_TRUE(q);
  EXPECT_EQ(q->frame().size, (pf::Size{26, 40}));
  EXPECT_EQ(field->keyTitled("123")->frame().size, (pf::Size{155, 40}));
  EXPECT_EQ(field->keyTitled("完成")->frame().size, (pf::Size{70, 40}));
  image = window->snapshot();
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->writePng(snapshotPath("keypad_letters.png")));
}

// A value other than 0 and 1 leaves the input view as it was: 7 after 1 still shows the digit
// block.
TEST(GATextField, KeyboardShowChoosesTheInputView) {
  auto field = GATextField::initWithFrame({0, 0, 200, 30});
  EXPECT_EQ(field->inputView(), field->containHGroup());
  field->KeyboardShow(1);
  EXPECT_EQ(field->inputView(), field->keyboardView());
  field->KeyboardShow(7);
  EXPECT_EQ(field->inputView(), field->keyboardView());
  field->KeyboardShow(0);
  EXPECT_EQ(field->inputView(), nullptr);
}

}  // namespace ga_text_field_test
