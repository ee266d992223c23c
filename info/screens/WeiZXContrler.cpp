/*
 * Runs a screen with a list of news items and two buttons that open panels over it. viewDidLoad
 * builds the views and sends the first request; the reply arrives in getWeizxList, which filters
 * the items, hands them to the list view and plans another try if the reply cannot be used. The
 * flags waiting_ and listed_ prevent double requests: viewWillAppear and the retry ask only while
 * both are false. Leaving the screen cancels the request and the retry.
 */
#include "info/screens/WeiZXContrler.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "Classes/AppEgine/Core/Other/TradeCommonUtil.h"
#include "info/InfoDataConvert.h"
#include "info/screens/InfoScreenVersion.h"
#include "info/screens/WeiZxDetailController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"

WeiZXContrler::WeiZXContrler() = default;

WeiZXContrler::~WeiZXContrler() {
  if (service_) service_->cancel();
}

const std::shared_ptr<TradeService>& WeiZXContrler::service() {
  if (!service_) {
    // Made on first use rather than in the constructor, because the service needs a shared pointer
    // to this screen as its delegate. Code that only cancels tests service_ directly, so it does
    // not create one.
    service_ = TradeService::initWithDelegate(std::dynamic_pointer_cast<TradeServiceDelegate>(controllerSelf()));
  }
  return service_;
}

void WeiZXContrler::viewDidLoad() {
  auto me = std::static_pointer_cast<WeiZXContrler>(controllerSelf());
  std::weak_ptr<WeiZXContrler> weak = me;
  // The buttons belong to the screen's own view, so their actions hold the screen weakly; a strong
  // pointer would form a cycle that keeps it alive. An action whose screen is gone does nothing.
  auto bind = [weak](void (WeiZXContrler::*action)()) {
    return [weak, action](pf::Control&) {
      if (auto screen = weak.lock()) ((*screen).*action)();
    };
  };
  setTitle("微资讯");
  auto logo = pf::Button::make(pf::Button::Type::Custom, pf::Rect{0, 0, 50, 25});
  logo->setImage(ImageHelper::localImage("cc_logo.png"));
  logo->setAccessibilityIdentifier("weizx.back");
  logo->addAction(bind(&WeiZXContrler::doBack), pf::Control::TouchUpInside);
  navigationItem()->setLeftBarButtonItem(pf::BarButtonItem::withCustomView(logo));

  const pf::Rect b = view()->bounds();
  const float w = b.size.width;
  const float h = b.size.height;
  if (infoscreens::beforeSeven()) {
    if (auto navigation = navigationController()) {
      navigation->navigationBar()->setBackgroundImage(TradeCommonUtil::imageWithColor(
          TradeCommonUtil::stringToColor("#1199ED").value_or(pf::Color::blue()), {w, 44}));
    }
  }
  view()->setBackgroundColor(pf::Color::white());
  weizx_ = WeiZXView::initWithFrame(b);
  weizx_->setDelegate(std::weak_ptr<WeiZXDelegate>(me));
  weizx_->drawView();
  // weizx_ has to be set by now, since getWeizxList drops a reply that finds no list view. The
  // request also sets waiting_, which keeps the first viewWillAppear from sending a second one.
  loadData();
  view()->addSubview(weizx_);

  // On the older layout the buttons sit 60 points higher. With a width of 320 the left button ends
  // at 128, where its icon starts, and the right button starts at 170.
  const float y = infoscreens::beforeSeven() ? h - 110 : h - 50;
  const pf::Color ink = pf::Color::black().withAlpha(0.8f);
  auto bar = std::make_shared<pf::Label>(pf::Rect{0.5f * w, h - 45, 2, 20});
  bar->setText("|");
  auto dingYue = pf::Button::make(pf::Button::Type::Custom, pf::Rect{0, y, 0.4f * w, 30});
  dingYue->setTitle("关注订阅号");
  dingYue->setTitleColor(ink);
  dingYue->setAccessibilityIdentifier("weizx.follow.subscription");
  dingYue->addAction(bind(&WeiZXContrler::showDingYueBtn), pf::Control::TouchUpInside);
  auto serviceButton = pf::Button::make(pf::Button::Type::Custom, pf::Rect{0.5f * w + 10, y, 0.4f * w, 30});
  serviceButton->setTitle("关注服务号");
  serviceButton->setTitleColor(ink);
  serviceButton->setAccessibilityIdentifier("weizx.follow.service");
  serviceButton->addAction(bind(&WeiZXContrler::showServiceBtn), pf::Control::TouchUpInside);
  auto qr1 = std::make_shared<pf::ImageView>(pf::Rect{0.4f * w, y + 5, 20, 20});
  auto qr2 = std::make_shared<pf::ImageView>(pf::Rect{0.9f * w, y + 5, 20, 20});
  for (const auto& qr : {qr1, qr2}) {
    qr->setImage(ImageHelper::localImage("qr.png"));
    qr->setBackgroundColor(pf::Color::red());
    qr->setContentMode(pf::ContentMode::ScaleToFill);
  }
  view()->addSubview(bar);
  view()->addSubview(dingYue);
  view()->addSubview(serviceButton);
  view()->addSubview(qr1);
  view()->addSubview(qr2);

  popView_ = std::make_shared<pf::View>(b);
  popView_->setBackgroundColor(pf::Color::black().withAlpha(0.4f));
  view()->addSubview(popView_);
  // The dimming view waits behind the list view, which has the same frame, until showPanel brings
  // it forward.
  view()->sendSubviewToBack(popView_.get());

  // Any tap hides the panels, and still reaches the row or button under it.
  auto tap = std::make_shared<pf::TapGestureRecognizer>();
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(std::weak_ptr<pf::GestureRecognizerDelegate>(me));
  tap->addAction([weak](pf::GestureRecognizer&) {
    if (auto screen = weak.lock()) screen->closeDingYue();
  });
  view()->addGestureRecognizer(tap);
}

void WeiZXContrler::viewWillAppear(bool) {
  // A list that failed, or whose request was cancelled when the screen
  // went, is asked again.
  if (!weizx_ || listed_ || waiting_) return;
  retry_.cancel();
  weizx_->showLoading();
  loadData();
}

void WeiZXContrler::viewWillDisappear(bool) {
  if (service_) service_->cancel();
  // If this stayed true after the cancel, viewWillAppear would take the request as still running
  // and never ask again.
  waiting_ = false;
  retry_.cancel();
}

void WeiZXContrler::loadData() {
  waiting_ = true;
  service()->getWeizxList(kPage, kPerPage);
}

bool WeiZXContrler::isReadableItem(const nlohmann::json& item) {
  auto readable = [&](const char* key) {
    auto it = item.find(key);
    if (it == item.end()) return false;
    if (it->is_number()) return true;
    return it->is_string() && InfoDataConvert::isReadable(it->get<std::string>());
  };
  // is_object() comes first, so the keys are looked up in objects only. A number passes as it is,
  // a string must be readable, and anything else fails: {"id": 7, "title": null} is dropped.
  return item.is_object() && readable("id") && readable("title");
}

void WeiZXContrler::getWeizxList(bool success, const Message&, const Json& rows) {
  waiting_ = false;
  if (!weizx_) return;
  // The items are the first row's "data"; a reply without it, or whose
  // items are all unreadable (a broken feed's "--"), cannot be shown and
  // counts as failed.
  std::optional<Json> items;
  if (success && rows.is_array() && !rows.empty() && rows[0].is_object() && rows[0].contains("data") &&
      rows[0]["data"].is_array()) {
    const Json& sent = rows[0]["data"];
    items = Json::array();
    for (const auto& item : sent) {
      if (isReadableItem(item)) items->push_back(item);
    }
    // Of five items with two unreadable, three are shown and the log counts two.
    if (items->size() != sent.size()) {
      pf::log(pf::format("[ERROR] micro-news list: dropped %zu unreadable items", sent.size() - items->size()));
    }
    // An array that was sent empty stays a valid, empty list and counts as listed; only one that
    // lost all its items here turns into a failure and leads to a retry.
    if (items->empty() && !sent.empty()) items.reset();
  }
  weizx_->refreshData(items);
  listed_ = items.has_value();
  if (listed_) {
    retry_.reset();
  } else {
    retry_.schedule<WeiZXContrler>(std::static_pointer_cast<WeiZXContrler>(controllerSelf()),
                                   [](WeiZXContrler& screen) {
                                     // The state is tested again when the retry fires, as another
                                     // request may have started or succeeded since it was
                                     // scheduled.
                                     if (screen.waiting_ || screen.listed_ || !screen.weizx_) return;
                                     screen.weizx_->showLoading();
                                     screen.loadData();
                                   });
  }
}

void WeiZXContrler::dojump(const nlohmann::json& item) {
  auto detail = std::make_shared<WeiZxDetailController>();
  detail->setDetailData(item);
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

// Three quarters of the width and two thirds of the height, centred: a view of 320 by 480 gives a
// panel of 240 by 320 at (40, 80).
pf::Rect WeiZXContrler::panelFrame() const {
  const pf::Rect f = const_cast<WeiZXContrler*>(this)->view()->frame();
  const float pw = 0.75f * f.size.width;
  const float ph = 2 * f.size.height / 3;
  const pf::Rect b = const_cast<WeiZXContrler*>(this)->view()->bounds();
  return {b.origin.x + (b.size.width - pw) / 2, b.origin.y + (b.size.height - ph) / 2, pw, ph};
}

void WeiZXContrler::showPanel(const std::shared_ptr<WeiZXFollowPanel>& panel) {
  panel->setBackgroundColor(pf::Color::white());
  // The dimming view comes forward before the panel is added; the other way round it would cover
  // the panel.
  view()->bringSubviewToFront(popView_.get());
  view()->addSubview(panel);
}

void WeiZXContrler::showDingYueBtn() {
  dingYueUIView_ = std::make_shared<ShowDIngYueUIView>(panelFrame());
  showPanel(dingYueUIView_);
}

void WeiZXContrler::showServiceBtn() {
  serviceUIView_ = std::make_shared<ShowFocusServiceUIView>(panelFrame());
  showPanel(serviceUIView_);
}

// Panels are hidden by restacking, not removed: the dimming view goes to the back, then each panel
// goes behind it. A panel pointer is null until its button has been used, hence the tests.
void WeiZXContrler::closeDingYue() {
  if (!popView_) return;
  view()->sendSubviewToBack(popView_.get());
  if (dingYueUIView_) view()->sendSubviewToBack(dingYueUIView_.get());
  if (serviceUIView_) view()->sendSubviewToBack(serviceUIView_.get());
}

void WeiZXContrler::doBack() { dismissViewController(true); }

// Lets the screen-wide tap work alongside other recognisers, such as those of the list, instead of
// one shutting out the other.
bool WeiZXContrler::shouldRecognizeSimultaneously(pf::GestureRecognizer&, pf::GestureRecognizer&) { return true; }
