/*
 * Shows the quotes in a table and lets them be sorted, deleted and opened. stocks_ is the one
 * source for the rows: the table asks this controller for their count and cells, so a change to
 * stocks_ has to be followed by telling the table. Loading the view creates the controls, whose
 * actions come back here to sort the list, switch editing or push a detail screen. Rows are
 * matched to stocks by position alone.
 */
#include "app/DemoQuotesController.h"

#include <algorithm>

#include "app/DemoDetailController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ToastQueue.h"

using namespace pf;

namespace {

constexpr float kTop = 64;  // under the status and navigation bars
// The detail screen spells out the same red and green itself, so a change here needs one there
// too.
const Color kRise = Color::rgb255(255, 0, 0);
const Color kFall = Color::rgb255(42, 164, 89);

// A quote row: name over code on the left, price and change on the right.
class StockCell : public TableViewCell {
 public:
  // The labels are made once per cell; show() fills them and layoutSubviews() places them. The
  // identifier "stock" has to match the one cellForRowAtIndexPath asks for, or cells would not be
  // found for reuse.
  StockCell() : TableViewCell(Style::Default, "stock") {
    name_ = add(Font::systemFont(16), TextAlignment::Left);
    code_ = add(Font::systemFont(12), TextAlignment::Left);
    code_->setTextColor(Color::rgb255(177, 177, 177));
    price_ = add(Font::systemFont(16), TextAlignment::Right);
    change_ = add(Font::boldSystemFont(14), TextAlignment::Center);
    change_->setTextColor(Color::white());
    change_->layer().cornerRadius = 3;
    change_->setClipsToBounds(true);
  }
  // Sets all that differs between stocks, both colours included, so a reused cell keeps nothing
  // from its former row.
  void show(const DemoStock& s) {
    name_->setText(s.name);
    code_->setText(s.code);
    price_->setText(format("%.2f", s.price));
    change_->setText(format("%+.2f%%", s.changePercent));
    Color c = s.changePercent > 0 ? kRise : s.changePercent < 0 ? kFall : Color::gray();
    price_->setTextColor(c);
    change_->setBackgroundColor(c);
  }
  // Price and change are placed from the right edge: in a content view 320 wide and 54 high, the
  // change runs from 225 to 305 and starts at 13, (54 - 28) / 2.
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    const Rect b = contentView()->bounds();
    name_->setFrame({15, 8, 120, 22});
    code_->setFrame({15, 30, 120, 16});
    price_->setFrame({b.width() - 190, 0, 80, b.height()});
    change_->setFrame({b.width() - 95, (b.height() - 28) / 2, 80, 28});
  }

 private:
  std::shared_ptr<Label> add(const Font& font, TextAlignment alignment) {
    auto label = std::make_shared<Label>();
    label->setFont(font);
    label->setTextAlignment(alignment);
    contentView()->addSubview(label);
    return label;
  }
  std::shared_ptr<Label> name_, code_, price_, change_;
};

}  // namespace

DemoQuotesController::DemoQuotesController() : stocks_(demoStocks()) { setTitle("自选股"); }

void DemoQuotesController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(Color::white());
  const Rect b = root->bounds();
  // segments_ belongs to this controller and holds an action, so a strong pointer captured there
  // would form a cycle and keep the controller alive.
  auto weak = std::weak_ptr<DemoQuotesController>(std::static_pointer_cast<DemoQuotesController>(controllerSelf()));

  auto refresh = BarButtonItem::withTitle("刷新");
  refresh->setTarget<DemoQuotesController>(std::static_pointer_cast<DemoQuotesController>(controllerSelf()),
                                           [](DemoQuotesController& c, BarButtonItem&) {
                                             // Only a notice is shown; stocks_ and the table stay
                                             // as they are.
                                             auto hud = ProgressHUD::showHUDAddedTo(c.view(), true);
                                             hud->setMode(ProgressHUD::Mode::Text);
                                             hud->setLabelText("已刷新");
                                             hud->setRemoveFromSuperViewOnHide(true);
                                             hud->hide(true, 1.0);
                                           });
  navigationItem()->setRightBarButtonItem(refresh);
  auto edit = BarButtonItem::withTitle("编辑");
  edit->setTarget<DemoQuotesController>(std::static_pointer_cast<DemoQuotesController>(controllerSelf()),
                                        [](DemoQuotesController& c, BarButtonItem& item) {
                                          // The table's own state is flipped, so no second flag
                                          // can drift from it. table_ is created further down,
                                          // before a tap can run this.
                                          bool editing = !c.table_->isEditing();
                                          c.table_->setEditing(editing, true);
                                          item.setTitle(editing ? "完成" : "编辑");
                                        });
  navigationItem()->setLeftBarButtonItem(edit);

  segments_ = std::make_shared<SegmentedControl>(std::vector<std::string>{"默认", "涨幅", "跌幅"},
                                                 Rect{10, kTop + 8, b.width() - 20, 30});
  segments_->setTintColor(Color::rgb255(17, 153, 237));
  // Chosen before the action is added, so this first selection cannot reach sortBy while table_ is
  // still null.
  segments_->setSelectedSegmentIndex(0);
  segments_->addAction(
      [weak](Control& c) {
        if (auto me = weak.lock()) me->sortBy(static_cast<SegmentedControl&>(c).selectedSegmentIndex());
      },
      Control::ValueChanged);
  root->addSubview(segments_);

  const float barHeight = 54;
  // The 46 covers the segments' 8 offset, their height of 30 and a gap of 8. In a view 480 high
  // the table starts at 110 and is 316 high, ending at 426 where the bottom bar begins.
  table_ = std::make_shared<TableView>(Rect{0, kTop + 46, b.width(), b.height() - kTop - 46 - barHeight});
  table_->setDataSource(std::static_pointer_cast<DemoQuotesController>(controllerSelf()));
  table_->setDelegate(std::static_pointer_cast<DemoQuotesController>(controllerSelf()));
  root->addSubview(table_);

  auto bar = std::make_shared<View>(Rect{0, b.height() - barHeight, b.width(), barHeight});
  bar->setBackgroundColor(Color::rgb255(247, 247, 247));
  root->addSubview(bar);
  // Two equal buttons with gaps of 10: at a width of 320 each is 145 wide, from 10 to 155 and from
  // 165 to 310.
  auto alert = std::make_shared<Button>(Button::Type::Custom, Rect{10, 7, (b.width() - 30) / 2, 40});
  alert->setTitle("提示");
  alert->setBackgroundColor(Color::rgb255(17, 153, 237));
  alert->layer().cornerRadius = 5;
  alert->addAction(
      [](Control&) { AlertView::make("提示", "此功能正在开发中  敬请期待", {}, "取消", {"确定"})->show(); },
      Control::TouchUpInside);
  bar->addSubview(alert);
  auto detail =
      std::make_shared<Button>(Button::Type::Custom, Rect{20 + (b.width() - 30) / 2, 7, (b.width() - 30) / 2, 40});
  detail->setTitle("详情");
  detail->setBackgroundColor(Color::rgb255(255, 57, 63));
  detail->layer().cornerRadius = 5;
  detail->addAction(
      [weak](Control&) {
        // Deleting rows can empty the list, and front() needs an element. The first stock is taken
        // in the current order, after sorting and deletions.
        if (auto me = weak.lock(); me && !me->stocks_.empty()) me->showDetail(me->stocks_.front());
      },
      Control::TouchUpInside);
  bar->addSubview(detail);
}

int DemoQuotesController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(stocks_.size()); }

float DemoQuotesController::heightForRowAtIndexPath(TableView&, IndexPath) { return 54; }

std::shared_ptr<TableViewCell> DemoQuotesController::cellForRowAtIndexPath(TableView& table, IndexPath ip) {
  // The cast gives null when there is no cell to reuse, and a new one is made then.
  auto cell = std::dynamic_pointer_cast<StockCell>(table.dequeueReusableCell("stock"));
  if (!cell) cell = std::make_shared<StockCell>();
  cell->show(stocks_[static_cast<size_t>(ip.row)]);
  return cell;
}

// The name is read before the erase removes it, and the stock is erased before the table is told,
// so numberOfRowsInSection already gives the smaller count.
void DemoQuotesController::commitEditingStyle(TableView& table, TableViewCell::EditingStyle style, IndexPath ip) {
  if (style != TableViewCell::EditingStyle::Delete || ip.row >= static_cast<int>(stocks_.size())) return;
  ToastQueue::shared().show("已删除 " + stocks_[static_cast<size_t>(ip.row)].name);
  stocks_.erase(stocks_.begin() + ip.row);
  table.deleteRowsAtIndexPaths({ip});
}

void DemoQuotesController::didSelectRowAtIndexPath(TableView& table, IndexPath ip) {
  table.deselectRowAtIndexPath(ip, true);
  if (ip.row < static_cast<int>(stocks_.size())) showDetail(stocks_[static_cast<size_t>(ip.row)]);
}

// The reference may point into stocks_, but the detail controller takes its stock by value, so
// later sorting or deleting doesn't touch an open detail screen. Without a navigation controller
// nothing happens.
void DemoQuotesController::showDetail(const DemoStock& stock) {
  if (auto nav = navigationController()) nav->pushViewController(std::make_shared<DemoDetailController>(stock), true);
}

void DemoQuotesController::sortBy(int segment) {
  stocks_ = demoStocks();
  if (segment == 1) {
    std::stable_sort(stocks_.begin(), stocks_.end(),
                     [](auto& a, auto& b) { return a.changePercent > b.changePercent; });
  } else if (segment == 2) {
    std::stable_sort(stocks_.begin(), stocks_.end(),
                     [](auto& a, auto& b) { return a.changePercent < b.changePercent; });
  }
  table_->reloadData();
  ToastQueue::shared().show(segment == 0 ? "按默认排序" : segment == 1 ? "按涨幅排序" : "按跌幅排序");
}
