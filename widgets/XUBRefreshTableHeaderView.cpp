/*
 * Turns the movement of a scroll view into a three-state refresh indicator. During a drag,
 * xubRefreshScrollViewDidScroll switches between normal (1) and armed (0); on release,
 * xubRefreshScrollViewDidEndDragging enters loading (2), opens an inset and tells the delegate.
 * The owner must call xubRefreshScrollViewDataSourceDidFinishedLoading when its load ends, which
 * restores state 1 and removes the inset. Drawing for each state is gathered in setState, while
 * the delegate is asked separately whether a load is running.
 */
#include "widgets/XUBRefreshTableHeaderView.h"

#include <numbers>

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"

namespace {

const pf::Color kTextColor = pf::Color::rgb255(87, 108, 137);

}  // namespace

XUBRefreshTableHeaderView::XUBRefreshTableHeaderView(const pf::Rect& frame) : pf::View(frame) {
  const float width = frame.width();
  setBackgroundColor(pf::Color::rgb255(226, 231, 237));
  auto label = [&](const pf::Rect& rect, const pf::Font& font) {
    auto l = std::make_shared<pf::Label>(rect);
    l->setFont(font);
    l->setTextColor(kTextColor);
    l->setShadowColor(pf::Color::white(0.9f, 1));
    l->setShadowOffset({0, 1});
    l->setBackgroundColor(pf::Color::clear());
    l->setTextAlignment(pf::TextAlignment::Center);
    addSubview(l);
    return l;
  };
  lastUpdatedLabel_ = label({0, 35, width, 20}, pf::Font::systemFont(12));
  statusLabel_ = label({0, 17, width, 20}, pf::Font::boldSystemFont(13));
  arrowImage_ = std::make_shared<pf::ImageView>(pf::Rect{25, 0, 30, 55});
  arrowImage_->setContentMode(pf::ContentMode::ScaleAspectFit);
  arrowImage_->setImage(ImageHelper::localImage("blueArrow.png"));
  addSubview(arrowImage_);
  activityView_ = std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorView::Style::White);
  activityView_->setFrame({25, 27, 20, 20});
  addSubview(activityView_);
  // Comes last because setState uses all four subviews. No delegate is set yet, so the date stays
  // empty.
  setState(1);
}

// The texts span the view, whatever width the owner gives it.
void XUBRefreshTableHeaderView::layoutSubviews() {
  for (auto& l : {statusLabel_, lastUpdatedLabel_}) {
    pf::Rect f = l->frame();
    if (f.width() != bounds().width()) l->setFrame({f.x(), f.y(), bounds().width(), f.height()});
  }
}

void XUBRefreshTableHeaderView::setOnTop(bool onTop) {
  onTop_ = onTop;
  // Only the text of state 1 depends on the side. Applying it in another state would end a running
  // load's display.
  if (state_ == 1) setState(1);
}

void XUBRefreshTableHeaderView::setState(int state) {
  switch (state) {
    case 0:
      statusLabel_->setText(pf::localizedString("松开即可获取更多信息..."));
      pf::View::animate(0.18,
                        [&] { arrowImage_->setTransform(pf::AffineTransform::rotation(std::numbers::pi_v<float>)); });
      break;
    case 1:
      // state_ still holds the previous state here; it is updated after the switch. The arrow
      // turns back with an animation only from the armed state, and otherwise is reset at once.
      if (state_ == 0) {
        pf::View::animate(0.18, [&] { arrowImage_->setTransform(pf::AffineTransform{}); });
      } else {
        arrowImage_->setTransform(pf::AffineTransform{});
      }
      statusLabel_->setText(pf::localizedString(onTop_ ? "下拉获取更多最新信息..." : "上拉即可获取更多信息..."));
      activityView_->stopAnimating();
      arrowImage_->setHidden(false);
      refreshLastUpdatedDate();
      break;
    case 2:
      statusLabel_->setText(pf::localizedString("加载中..."));
      activityView_->startAnimating();
      arrowImage_->setHidden(true);
      break;
    default:
      break;
  }
  state_ = state;
}

void XUBRefreshTableHeaderView::refreshLastUpdatedDate() {
  // Having no delegate is treated like a delegate that gives no time. The text is cleared, but the
  // one kept in the defaults stays.
  auto d = delegate();
  auto date = d ? d->xubRefreshTableHeaderDataSourceLastUpdated(*this) : std::nullopt;
  if (!date) {
    lastUpdatedLabel_->setText("");
    return;
  }
  // 24-hour time: the pattern shows no day-half mark, so "hh" would read
  // 14:13 as 02:13.
  pf::DateFormatter formatter("yyyy/MM/dd HH:mm:ss");
  std::string text = "最后更新: " + formatter.format(*date);
  lastUpdatedLabel_->setText(text);
  // The defaults write through to storage at once.
  pf::UserDefaults::standard().setString(kLastRefreshKey, text);
}

bool XUBRefreshTableHeaderView::loading() {
  auto d = delegate();
  return d && d->xubRefreshTableHeaderDataSourceIsLoading(*this);
}

float XUBRefreshTableHeaderView::footerOverscroll(const pf::ScrollView& scrollView) const {
  // With a view 480 high and content of 1000, an offset of 590 gives 590 + 480 - 1000 - 65 = 5,
  // which is past the line.
  return scrollView.contentOffset().y + scrollView.bounds().height() - scrollView.contentSize().height - kLoadingInset;
}

pf::EdgeInsets XUBRefreshTableHeaderView::loadingInset() const {
  return onTop_ ? pf::EdgeInsets{kLoadingInset, 0, 0, 0} : pf::EdgeInsets{0, 0, kLoadingInset, 0};
}

void XUBRefreshTableHeaderView::xubRefreshScrollViewDidScroll(pf::ScrollView& scrollView) {
  // The inset is applied again on each scroll event while loading, so the content cannot settle
  // over the indicator.
  if (state_ == 2) {
    scrollView.setContentInset(loadingInset());
    return;
  }
  // Only a finger arms or disarms; the spring-back after release leaves the state alone.
  if (!scrollView.isDragging()) return;
  const bool busy = loading();
  const float y = scrollView.contentOffset().y;
  if (onTop_) {
    // Both comparisons are strict, so at exactly -70 the header keeps whichever state it has. At
    // -71 it arms, and at -69 it disarms.
    if (state_ == 0 && y > -kTriggerOffset && y < 0 && !busy) {
      setState(1);
    } else if (state_ == 1 && y < -kTriggerOffset && !busy) {
      setState(0);
    }
  } else {
    const float beyond = footerOverscroll(scrollView);
    if (state_ == 0 && beyond < 0 && y > 0 && !busy) {
      setState(1);
    } else if (state_ == 1 && beyond > 0 && !busy) {
      setState(0);
    }
  }
  // Clears a bottom inset left in place once the view is no longer loading.
  if (scrollView.contentInset().bottom != 0) scrollView.setContentInset({});
}

void XUBRefreshTableHeaderView::xubRefreshScrollViewDidEndDragging(pf::ScrollView& scrollView) {
  if (loading()) return;
  // Judged from the offset at release and not from state_, so a release at -75 loads and one at
  // -70 does not.
  const bool far = onTop_ ? scrollView.contentOffset().y < -kTriggerOffset : footerOverscroll(scrollView) > 0;
  if (!far) return;
  setState(2);
  const pf::EdgeInsets inset = loadingInset();
  pf::View::animate(0.2, [&] { scrollView.setContentInset(inset); });
  // Called last, with the loading state and inset already in place. A delegate that finishes at
  // once can then return the view to normal without being overwritten.
  if (auto d = delegate()) d->xubRefreshTableHeaderDidTriggerRefresh(*this);
}

void XUBRefreshTableHeaderView::xubRefreshScrollViewDataSourceDidFinishedLoading(pf::ScrollView& scrollView) {
  // Out of the loading state first: the content moving back to the edge
  // scrolls, and a loading header would put its inset back.
  setState(1);
  // All four edges go back to zero, whichever side the view is on.
  pf::View::animate(0.3, [&] { scrollView.setContentInset({}); });
}
