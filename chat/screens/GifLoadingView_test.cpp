/*
 * Checks the decoded frames, the timing and the link between playing and visibility, and that a
 * missing file yields no frames.
 */
#include "chat/screens/GifLoadingView.h"

#include <gtest/gtest.h>

TEST(GifLoadingView, PlaysTheBundleGifFramesAndHidesWhenStopped) {
  auto gif = std::make_shared<GifLoadingView>(pf::Rect{0, 0, 24, 24}, "loading");
  ASSERT_EQ(gif->gifs().size(), 8u);
  // One round of the 8 frames at 0.03 s each.
  EXPECT_DOUBLE_EQ(gif->animationDuration(), 0.03 * 8);
  EXPECT_EQ(gif->animationRepeatCount(), 9999);
  // Hidden first, to show that startAnimating brings the view back by itself.
  gif->setHidden(true);
  gif->startAnimating();
  EXPECT_FALSE(gif->isHidden());
  EXPECT_TRUE(gif->isAnimating());
  gif->stopAnimating();
  EXPECT_TRUE(gif->isHidden());

  auto missing = std::make_shared<GifLoadingView>(pf::Rect{0, 0, 24, 24}, "no-such-gif");
  EXPECT_TRUE(missing->gifs().empty());
}
