/*
 * Hosts the favourites list under a bar with a done and a delete button. The rows passed to init
 * seed the editor view once; after that the view holds the current order, and dataList_ here stays
 * as it was given. Done hands the view's rows to the delegate and then pops the page, and the
 * disappearance that follows copies the store's order, so the delegate has to store the rows
 * before it returns.
 */
#include "quotes/screens/PriceEditChooseViewController.h"

#include <algorithm>

#include "platform/ui/DrawerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"

void PriceEditChooseViewController::init(std::shared_ptr<AppContextImpl> context) { init(std::move(context), {}); }

void PriceEditChooseViewController::init(std::shared_ptr<AppContextImpl> context, Beans dataList) {
  PriceBaseViewController::init(std::move(context));
  dataList_ = std::move(dataList);
  auto self = std::static_pointer_cast<PriceEditChooseViewController>(controllerSelf());
  service_ = std::make_shared<_HQDataService_>(std::weak_ptr<_HQDataService_delegate>(self));
}

void PriceEditChooseViewController::viewDidLoad() {
  PriceBaseViewController::viewDidLoad();
  UINavigationItemCustomBarButtonItem::setNewTitle(*navigationItem(), "我的自选");
  addNavigationBar();
  showTabBar(false);
  const pf::Rect& content = contentFrame();
  // The view's table takes 44 off the height, so 44 is added here: a content height of 600 gives a
  // view of 644 and a table of 600.
  priceEditChooseView_ = PriceEditChooseView::initWithFrame({0, 0, content.width(), content.height() + 44});
  priceEditChooseView_->reloadEditTable(dataList_);
  contentView()->addSubview(priceEditChooseView_);
}

void PriceEditChooseViewController::addNavigationBar() {
  using Items = UINavigationItemCustomBarButtonItem;
  auto self = std::static_pointer_cast<PriceEditChooseViewController>(controllerSelf());
  auto item = navigationItem();
  Items::setLeftItemWithTarget(*item, widgets::bindAction(self, &PriceEditChooseViewController::doCommitAciton),
                               std::string("完成"));
  Items::setRightItemWithTargetImage(*item, widgets::bindAction(self, &PriceEditChooseViewController::doDeletAction),
                                     "stocks_delete.png");
  // back() on an empty vector is undefined, hence the test before naming the item.
  if (!item->leftBarButtonItems().empty()) item->leftBarButtonItems().back()->setAccessibilityIdentifier("edit.done");
  if (!item->rightBarButtonItems().empty()) {
    item->rightBarButtonItems().back()->setAccessibilityIdentifier("edit.delete");
  }
}

void PriceEditChooseViewController::setDrawerGestures(uint32_t open, uint32_t close) {
  // Without a drawer around this controller there is nothing to set, and the call does nothing.
  if (auto drawer = pf::DrawerController::drawerControllerOf(controllerSelf())) {
    drawer->setOpenDrawerGestureModeMask(open);
    drawer->setCloseDrawerGestureModeMask(close);
  }
}

// The editor is sized to the content frame, which counts from the top of the
// root view. Under a translucent bar the content view is moved down below
// the bars, and a view of that height would leave its last table rows below
// the screen's edge: it loses what the bars cover.
void PriceEditChooseViewController::fitEditorBelowBars() {
  if (!priceEditChooseView_) return;
  const pf::Rect& content = contentFrame();
  const float covered = std::max(0.0f, contentView()->contentInset().top);
  pf::Rect frame = priceEditChooseView_->frame();
  // The height is worked out from the content frame each time, not from the view's current height,
  // so repeated appearances do not shrink it further. With 600 of content and 64 covered, the view
  // gets 580 and its table 536.
  frame.size.height = content.height() + 44 - covered;
  priceEditChooseView_->setFrame(frame);
}

void PriceEditChooseViewController::viewWillAppear(bool animated) {
  PriceBaseViewController::viewWillAppear(animated);
  // The inset must be adjusted first, as fitEditorBelowBars reads it.
  adjustContentInsetForBars();
  fitEditorBelowBars();
  setDrawerGestures(0, 0);
  showTabBar(false);
}

void PriceEditChooseViewController::viewWillDisappear(bool animated) {
  PriceBaseViewController::viewWillDisappear(animated);
  // The masks put back are the fixed constants, not values saved on appearing.
  setDrawerGestures(kOpenGestures, kCloseGestures);
  showTabBar(true);
  if (priceEditChooseView_) priceEditChooseView_->doChangePosition();
}

void PriceEditChooseViewController::doCommitAciton() {
  // Popping may release the last other owner of this controller, so this reference keeps it alive
  // until the method returns.
  auto keep = controllerSelf();
  // The delegate is held weakly. If it is gone, the order is not handed over, but the page still
  // closes.
  if (auto d = delegate(); d && priceEditChooseView_) {
    d->reloadPriceEditChooseViewControllerDataList(priceEditChooseView_->dataList());
  }
  if (auto nav = navigationController()) nav->popViewController(true);
}

void PriceEditChooseViewController::doDeletAction() {
  if (priceEditChooseView_) priceEditChooseView_->doDel();
}
