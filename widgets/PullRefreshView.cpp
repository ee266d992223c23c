/*
 * Draws a pull-to-refresh indicator and moves it between its states. The constructor makes the
 * labels, arrow and spinner, and setState places them and changes texts, arrow direction and
 * spinner for the state given. It detects no pull itself: a caller passes in the states.
 * refreshDateLabel works apart from the states and stamps the present time on the second label and
 * in the user defaults.
 */
#include "widgets/PullRefreshView.h"

#include <numbers>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
const pf::Color kPullTextColor{87 / 255.0f, 108 / 255.0f, 137 / 255.0f, 1};
}  // namespace

PullRefreshView::PullRefreshView(const pf::Rect& frame) : pf::View(frame) {
  setBackgroundColor(pf::Color::white(238 / 255.0f, 1));
  // Makes, styles and adds one label. Its frame stays empty until layout gives it a width and
  // state 1 or 3 a position and height.
  auto label = [&](float size) {
    auto l = std::make_shared<pf::Label>();
    l->setFont(pf::Font::named("ArialMT", size));
    l->setTextColor(kPullTextColor);
    l->setTextAlignment(pf::TextAlignment::Center);
    l->setBackgroundColor(pf::Color::clear());
    addSubview(l);
    return l;
  };
  stateLabel_ = label(14);
  dateLabel_ = label(13);
  arrowView_ = std::make_shared<pf::ImageView>(pf::Rect{0, 0, 20, 20});
  arrowView_->setImage(ImageHelper::localImage("blueArrow.png"));
  arrowView_->setContentMode(pf::ContentMode::ScaleAspectFit);
  arrowView_->setClipsToBounds(false);
  addSubview(arrowView_);
  activityView_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::Gray);
  addSubview(activityView_);
}

// The labels follow the indicator's width.
void PullRefreshView::layoutSubviews() {
  for (auto& l : {stateLabel_, dateLabel_}) {
    pf::Rect f = l->frame();
    // Only the width is changed; setState owns the position and height.
    if (f.width() != bounds().width()) l->setFrame(pf::Rect{f.x(), f.y(), bounds().width(), f.height()});
  }
}

void PullRefreshView::setState(int state) {
  state_ = state;
  const float w = bounds().width(), h = bounds().height();
  // The block captures locals by reference, so it has to run before setState returns.
  pf::View::animate(0.2, [&] {
    switch (state) {
      // Undoes the arrow and spinner changes of state 5. States 1 to 4 touch neither, so 0 must
      // come between a load and the next pull. The inset added in state 5 is not taken back here.
      case 0:
        arrowView_->setHidden(false);
        activityView_->stopAnimating();
        break;
      case 1:
        // Measured from the top edge, the part of an indicator below the content that comes into
        // view first.
        stateLabel_->setFrame(pf::Rect{0, 10, w, 20});
        dateLabel_->setFrame(pf::Rect{0, 35, w, 15});
        arrowView_->setFrame(pf::Rect{25, 5, 20, 60});
        arrowView_->setImage(ImageHelper::localImage("blueArrow.png"));
        // The half turn marks the start of a pull-up, and state 2 turns the arrow back. Pull-down
        // works the other way round: upright in 3, turned in 4.
        arrowView_->setTransform(pf::AffineTransform::rotation(kPi));
        activityView_->setFrame(pf::Rect{25, 20, 20, 20});
        stateLabel_->setText("上拉加载更多...");
        break;
      case 2:
        arrowView_->setTransform(pf::AffineTransform{});
        stateLabel_->setText("松开即可更新...");
        break;
      case 3:
        // Measured from the bottom edge, which shows first when the indicator sits above the
        // content. With h = 480 the state text is at y 430 and the date at 455.
        stateLabel_->setFrame(pf::Rect{0, h - 50, w, 20});
        dateLabel_->setFrame(pf::Rect{0, h - 25, w, 15});
        arrowView_->setFrame(pf::Rect{25, h - 65, 20, 60});
        arrowView_->setImage(ImageHelper::localImage("blueArrow.png"));
        arrowView_->setTransform(pf::AffineTransform{});
        activityView_->setFrame(pf::Rect{25, h - 40, 20, 20});
        stateLabel_->setText("下拉刷新...");
        break;
      case 4:
        arrowView_->setTransform(pf::AffineTransform::rotation(kPi));
        stateLabel_->setText("松开即可更新...");
        break;
      case 5: {
        // Under any other kind of parent, or none, only the text, arrow and spinner change.
        if (auto scroll = std::dynamic_pointer_cast<pf::ScrollView>(superview())) {
          pf::EdgeInsets inset = scroll->contentInset();
          // A negative offset means the content is pulled down past its top, so the room goes
          // above it; otherwise it goes below. Each call adds 60 more, so state 5 should be
          // entered once per load.
          if (scroll->contentOffset().y < 0) {
            inset.top += 60;
          } else {
            inset.bottom += 60;
          }
          inset.left = inset.right = 0;
          scroll->setContentInset(inset);
        }
        stateLabel_->setText("加载中...");
        arrowView_->setHidden(true);
        activityView_->startAnimating();
        break;
      }
      default:
        break;
    }
  });
}

void PullRefreshView::setTextColor(const pf::Color& color) {
  stateLabel_->setTextColor(color);
  dateLabel_->setTextColor(color);
}

void PullRefreshView::setActivityStytle(pf::ActivityIndicatorView::Style style) { activityView_->setStyle(style); }

void PullRefreshView::refreshDateLabel(bool pullDown) {
  // 24-hour time: the pattern shows no day-half mark, so "hh" would read
  // 14:13 as 02:13.
  pf::DateFormatter formatter("yyyy/MM/dd HH:mm:ss");
  std::string text = std::string(pullDown ? "最后更新" : "最后加载") + ": " + formatter.format(pf::now());
  dateLabel_->setText(text);
  // The defaults write through to storage at once.
  pf::UserDefaults::standard().setString(pullDown ? "PullDown_LastRefresh" : "PullUp_LastRefresh", text);
}
