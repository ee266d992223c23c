/*
 * Drives the keyboard notifications through real text fields in a window and checks their order
 * and frames. An observer records every notification as it arrives, with both frames decoded from
 * its user info. The test then moves the focus from a plain field to one with its own views,
 * resigns it, and resigns again, emptying the record between steps so that the indexes start at 0
 * each time.
 */
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace pf {
namespace keyboard_test {

TEST(KeyboardNotifications, EditingBringsTheInputViewsFrameUpAndEndingTakesItDown) {
  Keyboard::reset();
  auto window = std::make_shared<Window>();
  window->makeKeyAndVisible();
  auto plain = std::make_shared<TextField>(Rect{10, 10, 200, 30});
  auto coded = std::make_shared<TextField>(Rect{10, 50, 200, 30});
  coded->setInputView(std::make_shared<View>(Rect{0, 0, 320, 260}));
  coded->setInputAccessoryView(std::make_shared<View>(Rect{0, 0, 320, 44}));
  window->addSubview(plain);
  window->addSubview(coded);

  struct Heard {
    std::string name;
    Rect begin, end;
  };
  std::vector<Heard> heard;
  // Only its address matters: it identifies the observer to the centre.
  int observer = 0;
  for (const char* name :
       {Keyboard::kWillShowNotification, Keyboard::kWillHideNotification, Keyboard::kWillChangeFrameNotification}) {
    NotificationCenter::defaultCenter().addObserver(&observer, name, nullptr, [&](const Notification& n) {
      heard.push_back({n.name, Keyboard::frameFromUserInfo(n.userInfo, Keyboard::kFrameBeginUserInfoKey),
                       Keyboard::frameFromUserInfo(n.userInfo)});
    });
  }
  // Empties the record as it reads it, so the checks on heard[1] have to come before this call.
  auto names = [&] {
    std::vector<std::string> out;
    for (auto& h : heard) out.push_back(h.name);
    heard.clear();
    return out;
  };

  ASSERT_TRUE(plain->becomeFirstResponder());
  ASSERT_EQ(heard.size(), 2u);
  // The window is 480 points high, so the standard keyboard rises from 480 to 480 - 216 = 264.
  EXPECT_EQ(heard[1].begin, (Rect{0, 480, 320, 216}));
  EXPECT_EQ(heard[1].end, (Rect{0, 264, 320, 216}));
  EXPECT_EQ(names(),
            (std::vector<std::string>{Keyboard::kWillChangeFrameNotification, Keyboard::kWillShowNotification}));
  EXPECT_TRUE(Keyboard::isShown());

  // To a field with its own input view and an accessory above it.
  ASSERT_TRUE(coded->becomeFirstResponder());
  // Two for the plain field's ending, then two for the new field's beginning: hide is at index 1
  // and show at index 3.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[1].name, Keyboard::kWillHideNotification);
  EXPECT_EQ(heard[3].name, Keyboard::kWillShowNotification);
  // 260 points of input view and 44 of accessory make 304, which puts the top at 176.
  EXPECT_EQ(heard[3].end, (Rect{0, 480 - 304, 320, 304}));
  EXPECT_EQ(Keyboard::frame(), (Rect{0, 176, 320, 304}));
  heard.clear();

  ASSERT_TRUE(coded->resignFirstResponder());
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].name, Keyboard::kWillHideNotification);
  EXPECT_EQ(heard[1].begin, (Rect{0, 176, 320, 304}));
  // Going down changes only the position; the frame keeps its height of 304.
  EXPECT_EQ(heard[1].end, (Rect{0, 480, 320, 304}));
  EXPECT_FALSE(Keyboard::isShown());
  heard.clear();
  // Ending again, or a field that is not editing: nothing.
  coded->resignFirstResponder();
  plain->resignFirstResponder();
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(Keyboard::frameFromUserInfo(nlohmann::json{{"other", 1}}), Rect{});
}

}  // namespace keyboard_test
}  // namespace pf
