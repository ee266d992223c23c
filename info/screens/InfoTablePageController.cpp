#include "info/screens/InfoTablePageController.h"

#include "info/screens/InfoScreenVersion.h"

InfoTablePageController::~InfoTablePageController() {
  if (service_) service_->cancelAll();
}

void InfoTablePageController::viewWillAppear(bool) {
  loadSubView();
  httpLoadData();
}

void InfoTablePageController::loadSubView() {
  const pf::Rect b = view()->bounds();
  // One page view at a time: the one of an earlier showing goes.
  if (pageView_) pageView_->removeFromSuperview();
  pageView_ = makePageView({0, infoscreens::beforeSeven() ? -40.0f : 0.0f, b.size.width, b.size.height});
  view()->addSubview(pageView_);
}

void InfoTablePageController::httpLoadData() {
  failed_ = false;
  request(*service_, stkCode_);
}

void InfoTablePageController::askAgainIfFailed() {
  if (!failed_ || !isViewLoaded()) return;
  loadSubView();
  httpLoadData();
}

void InfoTablePageController::returnInfoViewHeight(float height) {
  currentHeight_ = height;
  if (auto d = delegate()) d->returnInfoViewHeight(height);
}

void InfoTablePageController::fitPageToReply() {
  if (!pageView_) return;
  pageView_->fitToContent();
  const float height = pageView_->contentHeight();
  const pf::Rect f = view()->frame();
  view()->setFrame({f.x(), f.y(), f.width(), height});
  // A page that was switched away from before its reply keeps the height
  // for its next showing, also while it still fades out under the page
  // coming in; the one on show has it reported at once.
  if (isAppearing() || isViewVisible()) {
    returnInfoViewHeight(height);
  } else {
    currentHeight_ = height;
  }
}

// A reply without rows shows "暂无数据" rather than loading for good.

void InfoCompanyIntroductionController::infoCompanyIntroductionListSuc(bool success, const Message&,
                                                                       const std::vector<InfoCompantAboutBeans>& list) {
  tookReply(success);
  if (auto v = _companyView()) v->drawViewWithData(list, success);
  fitPageToReply();
}

void InfoFinanceController::infoFinancialDataSuc(bool success, const std::vector<InfoFinancialDataBeans>& data,
                                                 const Message&) {
  tookReply(success);
  if (auto v = _financeView()) v->drawViewWithData(data, success);
  fitPageToReply();
}

void StockHolderViewController::infoHolderStateSuc(bool success, const std::vector<InfoHolderStateBeans>& data,
                                                   const Message&) {
  tookReply(success);
  if (auto v = _stockHolderView()) v->drawViewWithData(data, success);
  fitPageToReply();
}
