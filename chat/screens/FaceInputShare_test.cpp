/*
 * Checks the layout of the shared keyboard and strip, the page indicator and the way taps reach a
 * delegate. The tests find buttons by tag and compare their frames, then press them either by
 * sending the control event or by injected touches in a window. The shared instance outlives a
 * single test, so the fixture drops it before and after each.
 */
#include "chat/screens/FaceInputShare.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace {

struct Picks : facialViewDelegate {
  std::vector<std::string> tokens;
  void selectedFacialView(const std::string& token) override { tokens.push_back(token); }
};

// Searches the scroll view's direct children; null when no button has the tag, which the tests use
// to show that an emoticon does not exist.
std::shared_ptr<pf::Button> button(const std::shared_ptr<pf::ScrollView>& scroll, int tag) {
  for (const auto& v : scroll->subviews()) {
    if (auto b = std::dynamic_pointer_cast<pf::Button>(v); b && b->tag() == tag) return b;
  }
  return nullptr;
}

class FaceKeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FaceInputShare::reset();
    pf::files::makeDirs("chat_snapshots");
  }
  void TearDown() override { FaceInputShare::reset(); }
};

}  // namespace

TEST_F(FaceKeyboardTest, PagesHoldTheirEmoticonsAndTheIndicatorFollows) {
  auto picks = std::make_shared<Picks>();
  auto share = FaceInputShare::shareInstanceWithDelegate(picks);
  auto keyboard = share->_faceView();
  auto scroll = keyboard->scrollView();
  EXPECT_EQ(scroll->contentSize(), (pf::Size{640, 216}));

  // Page 1 starts with 28; 49 stands alone in the fourth row of page 1.
  EXPECT_EQ(button(scroll, 28)->frame(), (pf::Rect{320, 0, 45, 45}));
  // 49 is row 3, column 0 of page 1: x = 320 + 0 * 45, y = 3 * 45 = 135.
  EXPECT_EQ(button(scroll, 49)->frame(), (pf::Rect{320, 135, 45, 45}));
  // 48 ends the row above, 6 * 7 + 6, so it lies at y = 2 * 45.
  EXPECT_EQ(button(scroll, 48)->frame().origin.y, 90);
  EXPECT_EQ(button(scroll, 50), nullptr);

  button(scroll, 28)->sendActionsForControlEvents(pf::Control::TouchUpInside);
  EXPECT_EQ(picks->tokens, std::vector<std::string>{"[face:28]"});

  // The page changes at half the width of 320, so 159 and 160 fall on different sides.
  const struct {
    float offset;
    int page;
  } cases[] = {{0, 0}, {159, 0}, {160, 1}, {320, 1}};
  for (const auto& c : cases) {
    scroll->setContentOffset({c.offset, 0});
    // Called directly, so the check does not depend on whether setting the offset tells the
    // delegate.
    keyboard->scrollViewDidScroll(*scroll);
    EXPECT_EQ(keyboard->pageCtl()->currentPage(), c.page) << c.offset;
  }

  scroll->setContentOffset({0, 0});
  keyboard->scrollViewDidScroll(*scroll);
  EXPECT_TRUE(keyboard->writeSnapshot("chat_snapshots/face_keyboard_page0.png"));
  scroll->setContentOffset({320, 0});
  keyboard->scrollViewDidScroll(*scroll);
  EXPECT_TRUE(keyboard->writeSnapshot("chat_snapshots/face_keyboard_page1.png"));
}

TEST_F(FaceKeyboardTest, TheStripHoldsAllFiftyAndTheLatestDelegateTakesEveryTap) {
  auto first = std::make_shared<Picks>();
  auto second = std::make_shared<Picks>();
  auto share = FaceInputShare::shareInstanceWithDelegate(first);
  // The second request returns the same object and only moves the delegate on.
  EXPECT_EQ(FaceInputShare::shareInstanceWithDelegate(second), share);

  auto strip = share->_assorFaceView()->scrollView();
  EXPECT_EQ(strip->contentSize(), (pf::Size{2250, 45}));
  // The last button starts at 49 * 45 = 2205 and ends exactly at the content's edge, 2250.
  EXPECT_EQ(button(strip, 49)->frame(), (pf::Rect{2205, 0, 45, 45}));

  // Taps by touch on both views go to the second delegate only.
  auto window = std::make_shared<pf::Window>();
  window->makeKeyAndVisible();
  window->addSubview(share->_faceView());
  // Moved below the keyboard, which ends at y = 216, so that the two touches cannot land on the
  // same view.
  share->_assorFaceView()->setFrame({0, 300, 320, 45});
  window->addSubview(share->_assorFaceView());
  // x = 50 lies in column 1 (45 to 90) of row 0; below, x = 100 lies in the strip's third button
  // (90 to 135), which has tag 2.
  pf::TouchInjector(window).tap({50, 20});    // emoticon 1
  pf::TouchInjector(window).tap({100, 320});  // emoticon 2 of the strip
  EXPECT_TRUE(first->tokens.empty());
  EXPECT_EQ(second->tokens, (std::vector<std::string>{"[face:1]", "[face:2]"}));
  EXPECT_TRUE(share->_assorFaceView()->writeSnapshot("chat_snapshots/face_strip.png"));
}
