/*
 * Draws the first screen from the view's bounds and turns the wheel's values into module messages.
 * init() keeps the context and makes the pool, loadView() draws, and each appearance checks the
 * pool and asks for the tab bar. The wheel gets a weak reference to the screen and reports a
 * choice through wheelDidSelectedValue(). The request for the tab bar goes through the shared
 * context, but a choice goes through the one given to init().
 */
#include "shell/MainViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/SystemVersion.h"

namespace {

Message message(const char* module, const char* text, const char* id) {
  Message m;
  m.MessageWithModuleName(module, "", text, id);
  return m;
}

}  // namespace

void MainViewController::init(std::shared_ptr<AppContextImpl> context) {
  appContext_ = std::move(context);
  pool_ = _HQStockPool_::initWithDelegate(selfAs<_HQStockPoolDelegate>());
}

void MainViewController::loadView() {
  pf::ViewController::loadView();
  drawView();
}

void MainViewController::viewWillAppear(bool animated) {
  pf::ViewController::viewWillAppear(animated);
  loadStockPool();
  AppContextImpl::instance()->sendModuleMessage(message("", "open", "1002"));
}

// One call starts at most one update. An empty table is fetched even when no update is due, and
// the base data gets its turn only when the table is filled and up to date.
void MainViewController::loadStockPool() {
  if (!pool_) return;
  if (pool_->needUpdate()) {
    pool_->updateStocksInPool();
  } else if (pool_->getStocksInPool()->empty()) {
    pool_->updateStocksInPool();
  } else {
    loadBKBasePool();
  }
}

void MainViewController::loadBKBasePool() {
  if (pool_ && pool_->needUpdateBkBase()) pool_->updateBKBaseInPool();
}

void MainViewController::drawView() {
  auto root = view();
  const float W = root->bounds().size.width;
  const float H = root->bounds().size.height;

  auto background = std::make_shared<pf::ImageView>(root->frame());
  background->setImage(pf::Image::named("firstControllerBackground.png"));
  root->addSubview(background);

  auto logo = std::make_shared<pf::ImageView>(pf::Rect{W / 2 - 50, 26, 100, 60});
  logo->setImage(pf::Image::named("indexLogo.png"));
  root->addSubview(logo);

  // At a width of 320 the disc is 333 high and, by the 640 to 540 ratio, 394.67 wide. Starting at
  // -75, it ends at 319.67, just at the right edge.
  float disc = W + 13;
  auto discBackground = std::make_shared<pf::ImageView>(pf::Rect{-75, H / 2 - disc / 2, disc * 640 / 540, disc});
  discBackground->setImage(pf::Image::named("disc_par_bg.png"));
  root->addSubview(discBackground);

  auto panel = std::make_shared<pf::View>(pf::Rect{0, H / 2 - 70, W, 140});
  auto slogan = std::make_shared<pf::Label>(pf::Rect{5, 0, 100, 140});
  slogan->setText(kSlogan);
  slogan->setTextColor(pf::Color::white().withAlpha(0.6f));
  slogan->setLineBreakMode(pf::LineBreakMode::CharWrap);
  slogan->setNumberOfLines(0);
  slogan->setFont(pf::Font::boldSystemFont(15));
  slogan->setBackgroundColor(pf::Color::clear());
  panel->addSubview(slogan);
  root->addSubview(panel);

  pf::Rect heheFrame =
      shellversion::textBelowSeven() ? pf::Rect{25, H - 70, W - 60, 45} : pf::Rect{25, H - 90, W - 60, 45};
  auto hehe = std::make_shared<pf::ImageView>(heheFrame);
  hehe->setImage(pf::Image::named("hehe.png"));
  root->addSubview(hehe);

  wheel_ = LPRotaryWheel::make({0, 0, W, W}, weakSelfAs<LPRotaryProtocol>(), kSections, 0.3f * W);
  // The wheel is as wide as the screen but centred 60 points from the right edge: at a width of
  // 320 it spans 100 to 420, and its right part lies outside the screen.
  wheel_->setCenter({W - 60, H / 2});
  root->addSubview(wheel_);
}

void MainViewController::wheelDidSelectedValue(int value) {
  static const char* const modules[] = {"xiaodai", "price", "usercenter", "weizx", "mall", "lanternGate"};
  Message m;
  if (value >= 1 && value <= 6) {
    if (value == 6) AppContextImpl::instance()->sendModuleMessage(message("", "close", "1002"));
    // Values count from 1 and the table from 0, so 6 picks "lanternGate". A new entry needs its
    // name here, a wider range check above and a larger kSections.
    m.moduleName = modules[value - 1];
    m.msgId = value == 4 ? "50005" : "50002";
  }
  // The centre button (and any other value) sends a message without an id,
  // which the shell logs as invalid.
  if (appContext_) appContext_->sendModuleMessage(m);
}
