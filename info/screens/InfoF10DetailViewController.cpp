/*
 * Runs the screen of one section: initWithId stores what to show, viewDidLoad builds the view and
 * sends the request, and the reply arrives in infoNoticeDetailSuc, which shows either the text or
 * a prompt. Screens have to come from initWithId, since the service that loadHttpData uses is made
 * only there.
 */
#include "info/screens/InfoF10DetailViewController.h"

#include "info/screens/InfoNavigation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"
#include "widgets/WidgetAction.h"

using F10Bar = UINavigationItemCustomBarButtonItem;

std::shared_ptr<InfoF10DetailViewController> InfoF10DetailViewController::initWithId(const std::string& articleId,
                                                                                     const std::string& title,
                                                                                     const std::string& time) {
  auto screen = std::make_shared<InfoF10DetailViewController>();
  screen->articleId_ = articleId;
  screen->detailTitle_ = title;
  screen->detailTime_ = time;
  // Done here rather than in a constructor because a weak pointer to the screen can be had only
  // once a shared pointer owns it. The screen owns the service, so a strong pointer back could
  // keep both alive.
  screen->service_ = InfoService::initWithDelegate(std::weak_ptr<InfoServiceDelegate>(screen));
  return screen;
}

void InfoF10DetailViewController::viewDidLoad() {
  addNavigationBar();
  F10Bar::setNewTitle(*navigationItem(), detailTitle_);
  view()->setBackgroundColor(pf::Color::white());
  infoDetail_ = std::make_shared<InfoF10DetailView>(view()->bounds());
  infoDetail_->initWithTitle(detailTitle_, detailTime_);
  view()->addSubview(infoDetail_);
  // The view and its loading line are in place before the request goes out, so a reply can only
  // replace that line and not be overwritten by it.
  infoDetail_->showPromptingWithisLoadingData(true, false, false);
  loadHttpData();
}

void InfoF10DetailViewController::addNavigationBar() {
  auto me = std::static_pointer_cast<InfoF10DetailViewController>(controllerSelf());
  F10Bar::setLeftItemWithTarget(*navigationItem(), widgets::bindAction(me, &InfoF10DetailViewController::doBack),
                                "back_vx.png", -11);
  infoscreens::identifyBarButtons(navigationItem()->leftBarButtonItems(), "f10.detail.back");
}

// The section's text comes like an article's, by the guid of the index.
void InfoF10DetailViewController::loadHttpData() { service_->getInfoDetailBytitleId(articleId_); }

void InfoF10DetailViewController::infoNoticeDetailSuc(bool success, const Message&,
                                                      const std::vector<InfoDetailBeans>& list) {
  if (!infoDetail_) return;
  // A success without a section, or with one without text, says so.
  if (success) {
    // False for an empty list or a blank text, which turned round becomes the no-data flag; when
    // text is shown, all three flags are false and the prompt goes away.
    const bool shown = infoDetail_->receiveTableDatasource(list);
    infoDetail_->showPromptingWithisLoadingData(false, false, !shown);
  } else {
    // The failure text is shown although both flags are set, as the prompt tests loadFail first.
    infoDetail_->showPromptingWithisLoadingData(false, true, true);
  }
}

void InfoF10DetailViewController::changeFont() {
  auto me = std::static_pointer_cast<InfoF10DetailViewController>(controllerSelf());
  auto& item = *navigationItem();
  // Tag 1 means that the last call chose the small font. Without a right item this is false, so
  // the first call sets tag 1 and the small font, the second tag 2 and the big one, and the third
  // starts over.
  const bool small = item.rightBarButtonItem() && item.rightBarButtonItem()->tag() == 1;
  F10Bar::setRightItemWithTargetImage(item, widgets::bindAction(me, &InfoF10DetailViewController::changeFont),
                                      small ? "textsize_button_big" : "textsize_button_small");
  item.rightBarButtonItem()->setTag(small ? 2 : 1);
  if (infoDetail_) infoDetail_->changeFont(small ? 1 : 2);
}

void InfoF10DetailViewController::doBack() {
  // Does nothing when the screen is in no navigation controller.
  if (auto navigation = navigationController()) navigation->popViewController(true);
}
