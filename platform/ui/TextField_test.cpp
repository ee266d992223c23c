/*
 * Drives a text field in a key window through taps, typing calls and first-responder changes, and
 * checks what its delegate and listeners hear. The fixture wires each field to a Watcher, which
 * logs the delegate calls in order, and to a counter of EditingChanged events. Comparing the two
 * shows which changes are asked about, which are announced and which are silent.
 */
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Text.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace text_field_test {

struct Watcher : TextFieldDelegate {
  std::vector<std::string> calls;
  size_t maxUnits = 100;
  bool allowEnd = true;
  bool textFieldShouldBeginEditing(TextField&) override {
    calls.emplace_back("should-begin");
    return true;
  }
  void textFieldDidBeginEditing(TextField&) override { calls.emplace_back("did-begin"); }
  bool textFieldShouldEndEditing(TextField&) override {
    calls.emplace_back("should-end");
    return allowEnd;
  }
  void textFieldDidEndEditing(TextField&) override { calls.emplace_back("did-end"); }
  bool shouldChangeCharactersInRange(TextField& f, TextRange r, const std::string& s) override {
    calls.push_back("change " + std::to_string(r.location) + "+" + std::to_string(r.length) + " '" + s + "'");
    // The field still holds its old text here, so this is the length after the change. With a
    // limit of 4, adding "x" to "6股😀" gives 4 - 0 + 1 = 5 and is refused.
    return text::utf16Length(f.text()) - r.length + text::utf16Length(s) <= maxUnits;
  }
  bool textFieldShouldReturn(TextField&) override {
    calls.emplace_back("return");
    return true;
  }
};

class TextFields : public ::testing::Test {
 protected:
  void SetUp() override {
    installManualClock(100);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
    watcher = std::make_shared<Watcher>();
    field->setDelegate(watcher);
    field->addAction([this](Control&) { ++edits; }, Control::EditingChanged);
    window->addSubview(field);
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<TextField> field;
  // The field holds its delegate weakly; this member keeps it alive for the test.
  std::shared_ptr<Watcher> watcher;
  int edits = 0;
  TouchInjector fingers;
};

TEST_F(TextFields, ATapBeginsEditingAndResigningEndsIt) {
  // Window coordinates: the field covers x 10 to 210 and y 10 to 40.
  fingers.tap({50, 25});
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(field->resignFirstResponder());
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"should-begin", "did-begin", "should-end", "did-end"}));

  // A delegate can keep the field editing.
  watcher->calls.clear();
  field->becomeFirstResponder();
  watcher->allowEnd = false;
  EXPECT_FALSE(field->resignFirstResponder());
  EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(TextFields, TypingIsOfferedToTheDelegateInUtf16Ranges) {
  watcher->maxUnits = 4;
  field->insertText("6");
  field->insertText("股😀");  // one unit and two
  field->insertText("x");    // would make five: refused
  EXPECT_EQ(field->text(), "6股😀");
  field->deleteBackward();  // the whole emoji
  EXPECT_EQ(field->text(), "6股");
  field->insertText("\n");
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"change 0+0 '6'", "change 1+0 '股😀'", "change 4+0 'x'",
                                                      "change 2+2 ''", "return"}));
  // The two accepted insertions and the deletion; the refused "x" and the return send no
  // EditingChanged.
  EXPECT_EQ(edits, 3);
  field->setText("600000");  // in code: no asking, no event
  EXPECT_EQ(edits, 3);
  EXPECT_EQ(watcher->calls.size(), 5u);
}

TEST_F(TextFields, TheInputViewComesAndGoesWithEditing) {
  auto pad = std::make_shared<View>(Rect{0, 0, 320, 215});
  field->setInputView(pad);
  field->becomeFirstResponder();
  EXPECT_EQ(pad->superview(), window);
  // The window is 320 by 480, so a pad 215 high starts at 265.
  EXPECT_EQ(pad->frame(), (Rect{0, 480 - 215, 320, 215}));
  auto other = std::make_shared<View>(Rect{0, 0, 320, 100});
  field->setInputView(other);
  // setInputView only stores the view; the swap on screen happens here.
  field->reloadInputViews();
  EXPECT_EQ(pad->superview(), nullptr);
  EXPECT_EQ(other->frame(), (Rect{0, 380, 320, 100}));
  field->resignFirstResponder();
  EXPECT_EQ(other->superview(), nullptr);
}

TEST_F(TextFields, TheClearButtonShowsWhileEditingWithText) {
  field->setClearButtonMode(TextField::ViewMode::WhileEditing);
  field->setText("abc");
  // The button is created, shown and hidden during layout, so updates must run before each look at
  // it.
  runViewUpdates();
  EXPECT_EQ(field->clearButton(), nullptr);
  field->becomeFirstResponder();
  runViewUpdates();
  auto clear = field->clearButton();
  ASSERT_TRUE(clear);
  // The tap needs window coordinates, while the button's centre is in its own.
  Point p = clear->convertPoint(clear->bounds().center(), nullptr);
  fingers.tap(p);
  EXPECT_EQ(field->text(), "");
  // setText sent no event, so the one edit counted is the clear button's.
  EXPECT_EQ(edits, 1);
  runViewUpdates();
  EXPECT_EQ(field->clearButton(), nullptr);
}

}  // namespace text_field_test
}  // namespace pf
