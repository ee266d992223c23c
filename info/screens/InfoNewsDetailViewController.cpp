/*
 * Runs the screen of one article from its request to its body or prompt. initWithId stores the
 * row's data and makes the service; viewDidLoad then builds the bar and the view, shows the
 * loading prompt and sends the request. The answer arrives in infoNoticeDetailSuc, which hands the
 * beans to the view and picks the prompt from the result. The font button keeps its state in the
 * tag of its bar item.
 */
#include "info/screens/InfoNewsDetailViewController.h"

#include "info/screens/InfoNavigation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"
#include "widgets/WidgetAction.h"

using Bar = UINavigationItemCustomBarButtonItem;

std::shared_ptr<InfoNewsDetailViewController> InfoNewsDetailViewController::initWithId(const std::string& articleId,
                                                                                       const std::string& title,
                                                                                       const std::string& time,
                                                                                       int infoType) {
  auto screen = std::make_shared<InfoNewsDetailViewController>();
  screen->articleId_ = articleId;
  screen->detailTitle_ = title;
  screen->detailTime_ = time;
  screen->infoType_ = infoType;
  // The screen must already be held by a shared_ptr for this weak one to exist. It is weak because
  // the screen owns the service, and two strong pointers would keep both alive.
  screen->service_ = InfoService::initWithDelegate(std::weak_ptr<InfoServiceDelegate>(screen));
  return screen;
}

std::string InfoNewsDetailViewController::titleForType(int infoType) {
  switch (infoType) {
    case 0:
      return "新闻详情";
    case 2:
      return "公告详情";
    case 3:
      return "点评";
    default:
      return "";
  }
}

void InfoNewsDetailViewController::viewDidLoad() {
  addNavigationBar();
  const std::string title = titleForType(infoType_);
  // A type that titleForType does not know, such as 1, leaves the bar without a title.
  if (!title.empty()) Bar::setNewTitle(*navigationItem(), title);
  view()->setBackgroundColor(pf::Color::white());
  infoDetail_ = std::make_shared<InfoNewsDetailView>(view()->bounds());
  infoDetail_->initWithTitle(detailTitle_, detailTime_);
  view()->addSubview(infoDetail_);
  // The prompt goes up before the request is sent, so it cannot cover the result of a reply.
  infoDetail_->showPromptingWithisLoadingData(true, false, false);
  loadHttpData();
}

// service_ is set only in initWithId, so a screen built in another way must not reach this call.
void InfoNewsDetailViewController::loadHttpData() { service_->getInfoDetailBytitleId(articleId_); }

void InfoNewsDetailViewController::viewWillAppear(bool) { infoscreens::hideTabBar(); }

void InfoNewsDetailViewController::viewWillDisappear(bool) { service_->cancelAll(); }

void InfoNewsDetailViewController::addNavigationBar() {
  auto me = std::static_pointer_cast<InfoNewsDetailViewController>(controllerSelf());
  auto& item = *navigationItem();
  Bar::setLeftItemWithTarget(item, widgets::bindAction(me, &InfoNewsDetailViewController::doBack), kBackImage, -11);
  infoscreens::identifyBarButtons(item.leftBarButtonItems(), "info.detail.back");
  Bar::setRightItemWithTargetImage(item, widgets::bindAction(me, &InfoNewsDetailViewController::changeFont),
                                   kSmallImage);
  // Tag 1 means the small font, which is also the font showContent gives the body; 2 means the big
  // one.
  item.rightBarButtonItem()->setTag(1);
  infoscreens::identifyBarButtons(item.rightBarButtonItems(), "info.detail.font");
}

void InfoNewsDetailViewController::doBack() {
  if (auto navigation = navigationController()) navigation->popViewController(true);
}

void InfoNewsDetailViewController::changeFont() {
  auto me = std::static_pointer_cast<InfoNewsDetailViewController>(controllerSelf());
  auto& item = *navigationItem();
  // Read before the item is replaced below. Tag 1 leads to the big image, tag 2 and changeFont(1);
  // the next touch finds 2 and goes back to the small image, tag 1 and changeFont(2).
  const bool small = item.rightBarButtonItem() && item.rightBarButtonItem()->tag() == 1;
  Bar::setRightItemWithTargetImage(item, widgets::bindAction(me, &InfoNewsDetailViewController::changeFont),
                                   small ? kBigImage : kSmallImage);
  item.rightBarButtonItem()->setTag(small ? 2 : 1);
  infoscreens::identifyBarButtons(item.rightBarButtonItems(), "info.detail.font");
  if (infoDetail_) infoDetail_->changeFont(small ? 1 : 2);
}

void InfoNewsDetailViewController::infoNoticeDetailSuc(bool success, const Message&,
                                                       const std::vector<InfoDetailBeans>& list) {
  // The view exists only after viewDidLoad; a reply before that is dropped.
  if (!infoDetail_) return;
  // A success without an article, or with one without text, has nothing
  // to show, and says so.
  if (success && infoDetail_->receiveTableDatasource(list)) {
    infoDetail_->showPromptingWithisLoadingData(false, false, false);
  } else if (success) {
    infoDetail_->showPromptingWithisLoadingData(false, false, true);
  } else {
    infoDetail_->showPromptingWithisLoadingData(false, true, true);
  }
}
