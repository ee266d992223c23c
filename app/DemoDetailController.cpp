/*
 * Builds one stock's quote screen from its own copy of the stock, in a single pass when the view
 * loads. A colour chosen from the sign of the change ties price, change and bar together; the
 * controls answer with a toast or an alert and store nothing.
 */
#include "app/DemoDetailController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ToastQueue.h"

using namespace pf;

// The title reads stock_, not the parameter, whose name has already been moved away.
DemoDetailController::DemoDetailController(DemoStock stock) : stock_(std::move(stock)) { setTitle(stock_.name); }

void DemoDetailController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(Color::rgb255(239, 239, 244));
  const float w = root->bounds().width();
  // Exactly zero is neither rise nor fall and gets grey.
  const Color tone = stock_.changePercent > 0   ? Color::rgb255(255, 0, 0)
                     : stock_.changePercent < 0 ? Color::rgb255(42, 164, 89)
                                                : Color::gray();

  auto card = std::make_shared<View>(Rect{0, 80, w, 150});
  card->setBackgroundColor(Color::white());
  root->addSubview(card);
  auto name = std::make_shared<Label>(Rect{15, 12, w - 30, 28});
  name->setFont(Font::boldSystemFont(22));
  name->setText(stock_.name + "  " + stock_.code);
  card->addSubview(name);
  auto price = std::make_shared<Label>(Rect{15, 48, w - 30, 50});
  price->setFont(Font::boldSystemFont(40));
  price->setTextColor(tone);
  price->setText(format("%.2f", stock_.price));
  card->addSubview(price);
  auto change = std::make_shared<Label>(Rect{15, 100, w - 30, 20});
  change->setFont(Font::systemFont(16));
  change->setTextColor(tone);
  // The price already includes the change, so the amount is worked back from it: at 11.00 and
  // +10%, 11 * 10 / 110 gives +1.00, from a former price of 10.00. This needs changePercent above
  // -100.
  change->setText(format("%+.2f  %+.2f%%", stock_.price * stock_.changePercent / (100 + stock_.changePercent),
                         stock_.changePercent));
  card->addSubview(change);
  auto bar = std::make_shared<ProgressView>(Rect{15, 132, w - 30, 4});
  bar->setProgressTintColor(tone);
  // No change stands at the middle: +5 gives 0.75, while -10 and +10 give the ends, 0 and 1.
  bar->setProgress(0.5f + stock_.changePercent / 20);
  card->addSubview(bar);

  auto row = std::make_shared<View>(Rect{0, 250, w, 50});
  row->setBackgroundColor(Color::white());
  root->addSubview(row);
  auto remind = std::make_shared<Label>(Rect{15, 0, 200, 50});
  remind->setText("到价提醒");
  row->addSubview(remind);
  auto toggle = std::make_shared<Switch>(Rect{w - 66, 10, 0, 0});
  toggle->addAction(
      [](Control& c) { ToastQueue::shared().show(static_cast<Switch&>(c).isOn() ? "已开启提醒" : "已关闭提醒"); },
      Control::ValueChanged);
  row->addSubview(toggle);

  auto buy = std::make_shared<Button>(Button::Type::Custom, Rect{15, 330, w - 30, 44});
  buy->setTitle("买入");
  buy->setBackgroundColor(Color::rgb255(255, 57, 63));
  buy->layer().cornerRadius = 5;
  // The action captures a copy of the name rather than this controller, so it doesn't depend on
  // the controller's lifetime.
  std::string what = stock_.name;
  buy->addAction(
      [what](Control&) { AlertView::make("买入", "确定买入" + what + "吗？", {}, "取消", {"确定"})->show(); },
      Control::TouchUpInside);
  root->addSubview(buy);
}
