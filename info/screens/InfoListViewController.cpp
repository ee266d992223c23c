#include "info/screens/InfoListViewController.h"

#include <utility>

#include "info/screens/InfoScreenVersion.h"

void InfoListViewController::setUp(const std::string& code, const std::string& market, const std::string& name) {
  auto me = std::dynamic_pointer_cast<InfoServiceDelegate>(controllerSelf());
  service_ = InfoService::initWithDelegate(me);
  stockCode_ = code;
  stockMarket_ = market;
  stockName_ = name;
  currentHeight_ = kStartHeight;
}

void InfoListViewController::viewDidLoad() {
  loadSubView();
  loadHttpData();
}

void InfoListViewController::loadSubView() {
  view()->setBackgroundColor(pf::Color::clear());
  const pf::Rect b = view()->bounds();
  const float y = infoscreens::beforeSeven() ? -40 : 0;
  // The news page leaves 80 points under its list.
  const float h = infoType_ == 0 ? b.size.height - 80 : b.size.height;
  listView_ = InfoNewsAndNoticeView::initWithFrame({0, y, b.size.width, h});
  listView_->setInfo_delegate(std::dynamic_pointer_cast<InfoNewsAndNoticeView_Delegate>(controllerSelf()));
  view()->addSubview(listView_);
}

void InfoListViewController::loadHttpData() { sendRequest(1, kPageSize); }

void InfoListViewController::sendRequest(int page, int pageSize) {
  waiting_ = true;
  request(page, pageSize);
}

void InfoListViewController::viewWillAppear(bool) {
  // The request of a page left while loading was cancelled; a failed one
  // is worth another try.
  askAgainIfEmpty();
}

void InfoListViewController::askAgainIfEmpty() {
  if (!isViewLoaded() || !listView_ || !dataList_.empty() || waiting_) return;
  retry_.cancel();
  listView_->showLoading();
  loadHttpData();
}

void InfoListViewController::viewDidAppear(bool) {
  view()->setFrame({0, 0, view()->bounds().size.width, static_cast<float>(currentHeight_)});
}

void InfoListViewController::viewWillDisappear(bool) {
  service_->cancelAll();
  waiting_ = false;
  retry_.cancel();  // a page out of view asks nothing; it asks on return
}

void InfoListViewController::returnInfoViewHeight(float height) {
  currentHeight_ = static_cast<int>(height);
  // The page grows with its list, so its lower rows take touches.
  if (isViewLoaded()) view()->setFrame({0, view()->frame().y(), view()->bounds().size.width, height});
  if (auto d = delegate()) d->returnInfoViewHeight(height);
}

void InfoListViewController::showReply(bool success, const NewsList& reply) {
  waiting_ = false;
  if (!listView_) return;
  NewsList list = reply;
  if (!success) {
    listView_->receiveTableDatasource(std::nullopt, infoType_, true);
    // "加载失败" stays while the page waits to ask again; rows a load-more
    // failed to extend stay as they are.
    if (dataList_.empty()) {
      retry_.schedule<InfoListViewController>(std::dynamic_pointer_cast<InfoListViewController>(controllerSelf()),
                                              [](InfoListViewController& page) { page.askAgainIfEmpty(); });
    }
    return;
  }
  retry_.reset();
  // The rows shown are the first shownRows() of the reply; more are offered
  // on a reply longer than a page, whatever was asked, while it holds rows
  // not shown yet: once the last item has come, a tap would add nothing.
  const bool offerMore = list && list->size() > InfoNewsAndNoticeView::kPageRows && list->size() > shownRows();
  if (list && list->size() > shownRows()) list->resize(shownRows());
  // A reply without items shows "暂无数据" rather than loading for good.
  if (list && !list->empty()) dataList_ = *list;
  listView_->receiveTableDatasource(list, infoType_, false);
  listView_->showMoreDataBut(offerMore);
  // The button lies under the rows: the list and the page must hold it too,
  // or no touch reaches it.
  if (auto more = listView_->moreButton()) {
    const float extra = more->frame().height();
    pf::Rect frame = listView_->frame();
    frame.size.height += extra;
    listView_->setFrame(frame);
    pf::Rect table = listView_->table()->frame();
    table.size.height += extra;
    listView_->table()->setFrame(table);
    returnInfoViewHeight(frame.height());
  }
}

void InfoNewsViewController::request(int page, int pageSize) {
  service()->getNewsInfoListWithCode(stockCode(), stockName(), page, pageSize);
}

void InfoNewsViewController::doLoadMoreData() {
  // A second tap while the page is asked adds nothing: the reply on its way
  // brings the rows.
  if (isWaiting() || !listView()) return;
  // The page size grows with the reply that brings the rows: a failed one
  // leaves it, and the next tap asks for one page more again.
  askedRows_ = rows_ + kPageSize;
  listView()->showMoreLoading();
  sendRequest(1, askedRows_);
}

void InfoNewsViewController::infoNewsInfoListSuc(bool success, const Message&, const NewsList& list) {
  const int asked = std::exchange(askedRows_, 0);
  if (asked > 0 && success) rows_ = asked;
  showReply(success, list);
  if (asked > 0 && !success && listView()) listView()->showMoreFailed();
}

void InfoNewsViewController::viewWillDisappear(bool animated) {
  InfoListViewController::viewWillDisappear(animated);
  // The request for more was cancelled: the button offers it again.
  if (std::exchange(askedRows_, 0) > 0 && listView()) listView()->showMoreDataBut(true);
}

void InfoNoticeViewController::request(int page, int pageSize) {
  service()->getNoticeInfoListWithCode(stockCode(), stockName(), page, pageSize);
}

void InfoNoticeViewController::infoNoticeInfoListSuc(bool success, const Message&, const NewsList& list) {
  showReply(success, list);
}

void InfoCommentViewController::request(int page, int pageSize) {
  service()->getCommentInfoListWithCode(stockCode(), stockName(), page, pageSize);
}

void InfoCommentViewController::infoCommentInfoListSuc(bool success, const Message&, const NewsList& list) {
  showReply(success, list);
}
