#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/Image.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchInjector.h"
#include "platform/ui/Window.h"

namespace pf {
namespace button_test {

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    installManualClock(100);
    window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    button = std::make_shared<Button>(Rect{100, 100, 100, 40});
    window->addSubview(button);
    for (auto [event, name] : {std::pair{Control::TouchDown, "down"}, std::pair{Control::TouchUpInside, "up-inside"},
                               std::pair{Control::TouchUpOutside, "up-outside"},
                               std::pair{Control::TouchDragExit, "exit"}, std::pair{Control::TouchCancel, "cancel"}}) {
      button->addAction([this, n = std::string(name)](Control&) { events.push_back(n); }, event);
    }
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<Button> button;
  std::vector<std::string> events;
  TouchInjector fingers;
};

TEST_F(Buttons, TouchesBecomeControlEvents) {
  fingers.down(1, {150, 120});
  EXPECT_TRUE(button->isHighlighted());
  fingers.up(1, {150, 120});
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));

  // A finger that wanders far off and lifts there does not press it.
  events.clear();
  fingers.down(1, {150, 120});
  fingers.move(1, {150, 300});
  EXPECT_FALSE(button->isHighlighted());
  fingers.up(1, {150, 300});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "up-outside"}));

  // A little beyond the edge still counts as inside.
  events.clear();
  fingers.down(1, {150, 120});
  fingers.up(1, {150, 150});
  EXPECT_EQ(events.back(), "up-inside");

  // Disabled, it takes no touches: they reach what lies under it.
  events.clear();
  button->setEnabled(false);
  EXPECT_EQ(window->hitTest({150, 120}, nullptr), window);
  fingers.tap({150, 120});
  EXPECT_TRUE(events.empty());
}

TEST_F(Buttons, TargetsAreHeldWeakly) {
  struct Screen {
    int taps = 0;
  };
  auto screen = std::make_shared<Screen>();
  button->addTarget<Screen>(
      screen, [](Screen& s, Control&) { ++s.taps; }, Control::TouchUpInside);
  fingers.tap({150, 120});
  EXPECT_EQ(screen->taps, 1);
  std::weak_ptr<Screen> gone = screen;
  screen.reset();
  EXPECT_TRUE(gone.expired());  // the button did not keep it
  fingers.tap({150, 120});      // and does not call it
  button->removeTarget(nullptr);
  events.clear();
  fingers.tap({150, 120});
  EXPECT_TRUE(events.empty());
}

TEST_F(Buttons, AButtonWinsOverATapRecogniserBehindIt) {
  auto tap = std::make_shared<TapGestureRecognizer>();
  int recognised = 0;
  tap->addAction([&](GestureRecognizer& r) {
    if (r.state() == GestureRecognizer::State::Ended) ++recognised;
  });
  window->addGestureRecognizer(tap);
  fingers.tap({150, 120});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside"}));
  EXPECT_EQ(recognised, 0);
  fingers.tap({20, 20});
  EXPECT_EQ(recognised, 1);
}

TEST_F(Buttons, ValuesFollowTheState) {
  button->setTitle("买入");
  button->setTitle("按下", Control::Highlighted);
  button->setTitleColor(Color::red(), Control::Selected);
  auto normal = Image::filled(Color::blue(), {10, 10});
  auto disabled = Image::filled(Color::gray(), {10, 10});
  button->setBackgroundImage(normal);
  button->setBackgroundImage(disabled, Control::Disabled);
  EXPECT_EQ(button->currentTitle(), "买入");
  EXPECT_EQ(button->currentTitleColor(), Color::white());  // a custom button's default
  button->setHighlighted(true);
  EXPECT_EQ(button->currentTitle(), "按下");
  EXPECT_EQ(button->titleLabel()->text(), "按下");
  button->setHighlighted(false);
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "买入");
  EXPECT_EQ(button->titleLabel()->textColor(), Color::red());
  EXPECT_EQ(button->currentBackgroundImage(), normal);
  button->setEnabled(false);
  EXPECT_EQ(button->currentBackgroundImage(), disabled);
  button->setTitle("两者", Control::Disabled | Control::Selected);  // the exact state wins
  EXPECT_EQ(button->currentTitle(), "两者");
  EXPECT_EQ(Button(Button::Type::System).currentTitleColor(), Color::rgb255(0, 122, 255));
}

TEST_F(Buttons, ImageAndTitleSitSideBySideMovedByTheirInsets) {
  button->setImage(Image::filled(Color::red(), {20, 20}));
  button->setTitle("AB");
  button->layoutIfNeeded();
  const float tw = measureText("AB", button->titleLabel()->font()).width;
  const float x0 = (100 - 20 - tw) / 2;
  EXPECT_EQ(button->imageView()->frame(), (Rect{x0, 10, 20, 20}));
  EXPECT_FLOAT_EQ(button->titleLabel()->frame().x(), x0 + 20);

  // Centred, an inset moves its part by half the difference of its sides:
  // the classic swap puts the title first and the image after it.
  button->setTitleEdgeInsets({0, -20, 0, 20});
  button->setImageEdgeInsets({0, tw, 0, -tw});
  button->layoutIfNeeded();
  EXPECT_FLOAT_EQ(button->titleLabel()->frame().x(), x0);
  EXPECT_FLOAT_EQ(button->imageView()->frame().x(), x0 + tw);

  // An image inset area smaller than the image shrinks it to fit (tab
  // buttons give their images a 20-point box).
  auto tab = std::make_shared<Button>(Rect{0, 0, 106, 34});
  tab->setImage(Image::filled(Color::red(), {40, 40}));
  tab->setImageEdgeInsets({4, 43, 6, 43});
  tab->layoutIfNeeded();
  EXPECT_EQ(tab->imageView()->frame(), (Rect{43, 6, 20, 20}));  // centred in the 20 × 24 box
}

TEST_F(Buttons, ATouchedImageWithoutAHighlightedLookIsDrawnDarker) {
  const Color orange = Color::rgb255(240, 140, 40), green = Color::rgb255(40, 200, 80);
  struct Case {
    const char* what;
    bool background;      // the image is the background image
    bool ownHighlighted;  // a green image is given for the highlighted state
    bool adjusts;
    Color touched;  // the colour under the finger while it is down
  };
  const Color darker = Color::rgb255(144, 84, 24);  // 60 % of the orange
  const Case cases[] = {
      {"image", false, false, true, darker},
      {"background image", true, false, true, darker},
      {"own highlighted image", false, true, true, green},
      {"own highlighted background", true, true, true, green},
      {"adjusting turned off", false, false, false, orange},
  };
  auto near = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f;
  };
  for (const Case& c : cases) {
    auto b = std::make_shared<Button>(Rect{40, 300, 60, 60});
    window->addSubview(b);
    auto set = [&](ImagePtr image, uint32_t state) {
      c.background ? b->setBackgroundImage(image, state) : b->setImage(image, state);
    };
    set(Image::filled(orange, {40, 40}, 2), Control::Normal);
    if (c.ownHighlighted) set(Image::filled(green, {40, 40}, 2), Control::Highlighted);
    b->setAdjustsImageWhenHighlighted(c.adjusts);
    auto centre = [&] {
      ImagePtr shot = window->snapshotWindow();
      return shot->pixelAt(140, 660);  // the button's centre at scale 2
    };
    EXPECT_TRUE(near(centre(), orange)) << c.what << ": normal";
    fingers.down(1, {70, 330});
    EXPECT_TRUE(b->isHighlighted());
    Color touched = centre();
    EXPECT_TRUE(near(touched, c.touched))
        << c.what << ": touched " << touched.r << " " << touched.g << " " << touched.b;
    fingers.up(1, {70, 330});
    EXPECT_TRUE(near(centre(), orange)) << c.what << ": released";
    b->removeFromSuperview();
  }
}

}  // namespace button_test
}  // namespace pf
