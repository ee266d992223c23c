/*
 * Hosts the title view as an item of a linear layout. loadChildView hands it the size, issue and
 * delegate held at that moment, so the issue and delegate have to be set before that call.
 */
#include "quotes/screens/PriceNewShareDetailView.h"

std::shared_ptr<PriceNewShareDetailView> PriceNewShareDetailView::initWithFrame(
    const pf::Rect& frame, std::shared_ptr<_NewShareDate_info_> shareInfo) {
  auto view = std::make_shared<PriceNewShareDetailView>(frame);
  view->shareInfo_ = std::move(shareInfo);
  return view;
}

void PriceNewShareDetailView::loadChildView() {
  // A repeated call takes the old title view out first, so the layout does not end up with two.
  if (shareTitleView_) removeItem(shareTitleView_.get());
  shareTitleView_ =
      PriceNewShareTitleView::initWithFrame({0, 0, bounds().width(), bounds().height()}, shareInfo_, delegate_);
  shareTitleView_->setAccessibilityIdentifier("newshare.detail.title");
  addItem(pf::LinearLayoutItem::with(shareTitleView_));
}

void PriceNewShareDetailView::receiveDataSourceWithShareInfo(std::shared_ptr<_NewShareDate_info_> shareInfo) {
  if (shareTitleView_) shareTitleView_->receiveDataSourceWithShareInfo(std::move(shareInfo));
}
