/*
 * Builds a two-tab screen and moves between two child list controllers that share one content
 * area. loadView creates the lists, sizes the area, puts the first list in it and records it in
 * currentCtl_. A tab press goes through changeTab to changeCtl, which starts a child transition
 * and sets switching_ until the completion runs. A request made in between waits in pendingCtl_
 * and is taken up by that completion. Layout resizes the bar, the area and the shown list, but
 * leaves the list alone while a transition is running.
 */
#include "quotes/screens/PriceEmailCtl.h"

#include <utility>

#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/LeadingNumber.h"
#include "platform/ui/NavigationController.h"
#include "quotes/screens/PriceCellStyle.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"

namespace {

using EmailBar = UINavigationItemCustomBarButtonItem;

bool systemSevenOrLater() {
  // The compare is numeric, so version 10 ranks above 7; compared as text, "10" would sort before
  // "7".
  return pf::leadingFloat(pf::Device::systemVersion()) >= 7.0f;
}

} // namespace

void PriceEmailCtl::loadView() {
  pf::ViewController::loadView();
  EmailBar::setNewTitle(*navigationItem(), kTitle);
  addNavigationBar();
  priceNewShareOrderCtl_ = std::make_shared<PriceNewShareOrderCtl>();
  pricePushListCtl_ = std::make_shared<PricePushListCtl>();

  auto root = view();
  const float w = root->bounds().width(), h = root->bounds().height();
  const bool seven = systemSevenOrLater();
  // From system 7 on, the area starts at 18 and the tables get a top inset of 20, so rows begin at
  // 38, right under the bar. Earlier systems start the area at 38 with no inset.
  contentView_ = std::make_shared<pf::View>(
      pf::Rect{0, seven ? 18.0f : kToolBarHeight, w, h - kToolBarHeight});
  contentView_->setAccessibilityIdentifier("email.content");
  root->addSubview(contentView_);
  for (const auto &table :
       {priceNewShareOrderCtl_->tableView(), pricePushListCtl_->tableView()}) {
    if (seven) {
      table->setSeparatorInset({});
      // The system gave a child's table the status bar's 20 points above
      // its rows; the content area is raised by as much.
      table->setContentInset({20, 0, 0, 0});
    }
    TradeCommonUtil::setExtraCellLineHidden(*table);
  }
  addChildViewController(priceNewShareOrderCtl_);
  addChildViewController(pricePushListCtl_);
  // The bar goes in after the content area so that it lies on top: from system 7 on, the two
  // overlap between 18 and 38.
  addToolBar({"新股预约", "消息推送"});

  auto first = priceNewShareOrderCtl_->view();
  first->setFrame(contentView_->bounds());
  contentView_->addSubview(first);
  // The first list is placed without a transition, so currentCtl_ is set by hand; changeCtl uses
  // it as the controller to move away from.
  currentCtl_ = priceNewShareOrderCtl_;
}

void PriceEmailCtl::viewWillLayoutSubviews() {
  if (!contentView_ || !toolBar_)
    return;
  const pf::Rect bounds = view()->bounds();
  const pf::Rect area = contentView_->frame();
  // The origin chosen in loadView is kept and just the size follows the view: a view 480 high
  // gives an area of 442.
  contentView_->setFrame(
      {area.x(), area.y(), bounds.width(), bounds.height() - kToolBarHeight});
  toolBar_->setFrame({0, 0, bounds.width(), kToolBarHeight});
  if (currentCtl_ && !switching_)
    currentCtl_->view()->setFrame(contentView_->bounds());
}

void PriceEmailCtl::addToolBar(const std::vector<std::string> &titles) {
  auto root = view();
  root->setBackgroundColor(pf::Color::white());
  toolBar_ = std::make_shared<pf::SegmentedControl>(
      titles, pf::Rect{0, 0, root->bounds().width(), kToolBarHeight});
  toolBar_->setSelectionStyle(pf::SegmentedControl::SelectionStyle::Stripe);
  toolBar_->setBackgroundColor(PriceCellStyle::color("#EFF3FA"));
  toolBar_->setTitleColor(PriceCellStyle::color("#37383A"));
  toolBar_->setTitleFont(pf::Font::boldSystemFont(16));
  toolBar_->setSelectedTitleColor(PriceCellStyle::color("#415F9B"));
  toolBar_->setSelectionIndicatorHeight(2);
  toolBar_->setSelectionIndicatorLocation(
      pf::SegmentedControl::IndicatorLocation::Bottom);
  toolBar_->setSelectionIndicatorColor(PriceCellStyle::color("#415F9B"));
  toolBar_->setTag(kToolBarTag);
  toolBar_->setSelectedSegmentIndex(0);
  toolBar_->layer().borderWidth = 0.8f;
  toolBar_->layer().borderColor = PriceCellStyle::color("#DDE2EA");
  toolBar_->setAccessibilityIdentifier("email.tabs");
  toolBar_->addTarget<PriceEmailCtl>(
      selfAs<PriceEmailCtl>(),
      [](PriceEmailCtl &screen, pf::Control &c) {
        screen.changeTab(
            static_cast<pf::SegmentedControl &>(c).selectedSegmentIndex());
      },
      pf::Control::ValueChanged);
  root->addSubview(toolBar_);
}

void PriceEmailCtl::changeTab(int32_t index) {
  if (index == 0) {
    changeCtl(priceNewShareOrderCtl_);
  } else if (index == 1) {
    changeCtl(pricePushListCtl_);
  }
}

void PriceEmailCtl::changeCtl(
    const std::shared_ptr<pf::ViewController> &controller) {
  if (switching_) {
    // Two transitions at once would leave both lists in the content area.
    pendingCtl_ = controller;
    return;
  }
  if (!controller || controller == currentCtl_)
    return;
  controller->view()->setFrame(contentView_->bounds());
  switching_ = true;
  std::weak_ptr<PriceEmailCtl> weak = selfAs<PriceEmailCtl>();
  transitionFromViewController(
      currentCtl_, controller, kTransitionSeconds, {}, nullptr,
      [weak, controller](bool) {
        auto me = weak.lock();
        if (!me)
          return;
        // Both fields are updated before the waiting request is replayed: changeCtl compares
        // against currentCtl_, and with switching_ still set it would merely queue the request
        // again.
        me->currentCtl_ = controller;
        me->switching_ = false;
        if (auto next = std::exchange(me->pendingCtl_, nullptr))
          me->changeCtl(next);
      });
}

void PriceEmailCtl::addNavigationBar() {
  auto self = selfAs<PriceEmailCtl>();
  auto item = navigationItem();
  EmailBar::setLeftItemWithTarget(*item,
                             widgets::bindAction(self, &PriceEmailCtl::doBack),
                             "back_vx.png", -11);
  EmailBar::setRightItemWithTarget(
      *item, widgets::bindAction(self, &PriceEmailCtl::doRefresh),
      "but_refresh.png", -5);
}

void PriceEmailCtl::doBack() {
  if (auto navigation = navigationController())
    navigation->popViewController(true);
}
