/*
 * Builds six demo pages of sample widgets and shows what those widgets report as text at the foot
 * of the page. make() constructs the object first and then runs build(), because the page builders
 * call weak_from_this(), which gives an empty pointer until a shared_ptr owns the object. Each
 * builder starts from page(), which registers a status label in statuses_, then adds its widgets
 * and parks any delegates it creates in delegates_. Later a widget calls its delegate, the
 * delegate locks its weak pointer back to the pages, and say() writes the text into the labels.
 */
#include "widgets/demo/GalleryLibraryPages.h"

#include "platform/ui/Button.h"
#include "widgets/ButtonBadge.h"
#include "widgets/KXSegmentedNextPrevious.h"
#include "widgets/LayerUtils.h"
#include "widgets/MsgAlert.h"
#include "widgets/MsgView.h"
#include "widgets/PageTableView.h"
#include "widgets/RKLayout.h"
#include "widgets/ScrollViewWithLine.h"
#include "widgets/UICustomProgressBar.h"
#include "widgets/UIGridView.h"
#include "widgets/UISwitchExt.h"
#include "widgets/UIViewBadge.h"
#include "widgets/VXButton.h"
#include "widgets/VXScrollTabView.h"
#include "widgets/VXSegmentedControl.h"
#include "widgets/VXTabbar.h"
#include "widgets/XUBRefreshTableHeaderView.h"

namespace {

std::shared_ptr<pf::Label> pageCaption(const std::string& text, const pf::Rect& frame, float size = 11) {
  auto label = std::make_shared<pf::Label>(frame);
  label->setText(text);
  label->setFont(pf::Font::systemFont(size));
  label->setTextColor(pf::Color::darkGray());
  return label;
}

// The button stores run, and the button itself sits inside a page view. Callers therefore capture
// weak pointers: a strong pointer to the page in run would make the page own itself through its
// button.
std::shared_ptr<pf::Button> action(const std::string& title, const std::string& id, const pf::Rect& frame,
                                   std::function<void()> run) {
  auto button = pf::Button::make(pf::Button::Type::Custom, frame);
  button->setTitle(title);
  button->titleLabel()->setFont(pf::Font::systemFont(13));
  button->setTitleColor(pf::Color::white());
  button->setBackgroundColor(pf::Color::rgb255(60, 108, 168));
  button->setAccessibilityIdentifier(id);
  // run must hold a function, since calling an empty std::function throws std::bad_function_call
  // at the tap.
  button->addAction([run = std::move(run)](pf::Control&) { run(); }, pf::Control::TouchUpInside);
  return button;
}

// Tells the gallery what a widget's delegate heard.
struct Listener : VXTabbarDelegate, VXScrollTabDelegate, VXSegmentedControlDelegate, PageTableViewDelegate {
  // Weak because the pages own this listener through delegates_; a strong pointer here would close
  // a cycle and neither would be freed.
  std::weak_ptr<GalleryLibraryPages> pages;
  // Once the pages are gone the lock fails and the event is dropped.
  void tell(const std::string& text) {
    if (auto p = pages.lock()) p->say(text);
  }
  void vxTabbardidSelectedItem(const VXTabbarItem& item) override { tell("标签栏: " + item.curTitle); }
  void vxScrolldidSelectedItem(const VXScrollTabItem& item) override { tell("滚动标签: " + item.curTitle); }
  void vxSegmentedControlDidChange(int index) override { tell("分段: " + std::to_string(index)); }
  void pageTableRequestNewData() override { tell("请求新一页"); }
  void pageTableRequestOldData() override { tell("请求旧一页"); }
};

// Quote cells in a grid: a name over a price, red or green.
struct QuoteGrid : UIGridViewDelegate {
  std::weak_ptr<GalleryLibraryPages> pages;
  // Seven quotes in three columns fill two rows and leave one cell in a third.
  std::vector<std::pair<std::string, std::string>> quotes{
      {"平安银行", "10.52"}, {"万科A", "8.31"},        {"浦发银行", "9.87"}, {"招商银行", "15.20"},
      {"中国平安", "42.66"}, {"贵州茅台", "1,432.00"}, {"格力电器", "36.18"}};
  float gridViewWidthForColumnAt(UIGridView&, int) override { return 100; }
  float gridViewHeightForRowAt(UIGridView&, int) override { return 60; }
  // The same 3 is written into the row * 3 + column index in the two methods below, so the three
  // places have to change together.
  int numberOfColumnsOfGridView(UIGridView&) override { return 3; }
  int numberOfCellsOfGridView(UIGridView&) override { return static_cast<int>(quotes.size()); }
  std::shared_ptr<UIGridViewCell> gridViewCellForRowAtAndColumnAt(UIGridView& grid, int row, int column) override {
    auto cell = grid.dequeueReusableCell();
    // The labels are built once per cell. A reused cell already carries them and just gets new
    // text, colour and identifier below.
    if (!cell) {
      cell = std::make_shared<UIGridViewCell>();
      auto name = pageCaption("", {0, 3, 100, 18}, 14);
      name->setTextAlignment(pf::TextAlignment::Center);
      auto price = pageCaption("", {0, 21, 100, 16}, 13);
      price->setTextAlignment(pf::TextAlignment::Center);
      cell->addSubview(name);
      cell->addSubview(price);
    }
    // Row 2, column 0 gives index 6, the seventh and last quote. The lookup has no bounds check,
    // so it relies on the grid asking for no more cells than numberOfCellsOfGridView reports.
    const auto& [n, p] = quotes[static_cast<size_t>(row * 3 + column)];
    // The labels are found by position from the end: name second to last, price last. That
    // tolerates subviews the cell had before them, but breaks if the two are added in the other
    // order or anything is added after them.
    auto name = std::dynamic_pointer_cast<pf::Label>(cell->subviews().at(cell->subviews().size() - 2));
    auto price = std::dynamic_pointer_cast<pf::Label>(cell->subviews().back());
    name->setText(n);
    price->setText(p);
    // The colour follows the cell's position, not its price: row 0 runs red, green, red and row 1
    // green, red, green. It is set on each call because a reused cell may come from a position of
    // the other colour.
    price->setTextColor((row + column) % 2 ? pf::Color::rgb255(42, 164, 89) : pf::Color::rgb255(255, 0, 0));
    cell->setAccessibilityIdentifier("grid." + std::to_string(row) + "." + std::to_string(column));
    return cell;
  }
  void gridViewDidSelectRowAtAndColumnAt(UIGridView&, int row, int column) override {
    if (auto p = pages.lock()) p->say("网格: " + quotes[static_cast<size_t>(row * 3 + column)].first);
  }
};

// A paged table's rows, and the scroll events it hands to its headers.
struct PagedRows : pf::TableViewDataSource, pf::TableViewDelegate {
  // Filled in by tablesPage() after construction. While it is empty the lock fails and the headers
  // receive no scroll events.
  std::weak_ptr<PageTableView> table;
  // Nothing changes this count, so finishing a load shows the same six rows again.
  int rows = 6;
  int numberOfRowsInSection(pf::TableView&, int) override { return rows; }
  std::shared_ptr<pf::TableViewCell> cellForRowAtIndexPath(pf::TableView& t, pf::IndexPath ip) override {
    auto cell = t.dequeueReusableCell("row");
    if (!cell) cell = std::make_shared<pf::TableViewCell>(pf::TableViewCell::Style::Default, "row");
    // Rows count from 0 and the titles from 1, so row 0 reads "资讯 1".
    cell->textLabel()->setText("资讯 " + std::to_string(ip.row + 1));
    return cell;
  }
  // This object is the table's delegate, so scroll events arrive here and are passed on by hand.
  // Both headers get each event, since the pull may be at either end of the table.
  void scrollViewDidScroll(pf::ScrollView& s) override {
    if (auto t = table.lock()) {
      t->newHeader()->xubRefreshScrollViewDidScroll(s);
      t->oldHeader()->xubRefreshScrollViewDidScroll(s);
    }
  }
  void scrollViewDidEndDragging(pf::ScrollView& s, bool) override {
    if (auto t = table.lock()) {
      t->newHeader()->xubRefreshScrollViewDidEndDragging(s);
      t->oldHeader()->xubRefreshScrollViewDidEndDragging(s);
    }
  }
};

// Gives the still headers on refreshPage() neutral answers: not loading, updated just now, and no
// reaction to a trigger. The state shown is thus the one refreshPage() sets.
struct QuietHeaderOwner : XUBRefreshTableHeaderDelegate {
  void xubRefreshTableHeaderDidTriggerRefresh(XUBRefreshTableHeaderView&) override {}
  bool xubRefreshTableHeaderDataSourceIsLoading(XUBRefreshTableHeaderView&) override { return false; }
  std::optional<double> xubRefreshTableHeaderDataSourceLastUpdated(XUBRefreshTableHeaderView&) override {
    return pf::now();
  }
};

}  // namespace

// Use this rather than the public constructor: build() is private, and without it pages() is an
// empty list.
std::shared_ptr<GalleryLibraryPages> GalleryLibraryPages::make(const pf::Rect& pageFrame) {
  auto pages = std::make_shared<GalleryLibraryPages>(pageFrame);
  pages->build();
  return pages;
}

// The first string of each pair is both the title of the gallery's button and the key by which the
// gallery picks the page to show. List order is button order.
void GalleryLibraryPages::build() {
  pages_ = {{"消息", messagesPage()},  {"标签", tabsPage()},     {"表格", tablesPage()},
            {"旧刷新", refreshPage()}, {"进度", progressPage()}, {"浮层", layerPage()}};
}

// Writes to every page's label, so a delegate need not know which page its widget is on. An event
// on one page therefore also replaces the opening hint on the others.
void GalleryLibraryPages::say(const std::string& text) {
  for (auto& s : statuses_) s->setText(text);
}

std::shared_ptr<pf::View> GalleryLibraryPages::page(const std::string& status) {
  auto view = std::make_shared<pf::View>(frame_);
  view->setBackgroundColor(pf::Color::white());
  // The line starts 24 points above the bottom edge and is 20 high. In the gallery's 376-point
  // page it runs from 352 to 372, and builders that size content to the page keep the last 28
  // points free for it.
  auto line = pageCaption(status, {8, frame_.height() - 24, 304, 20}, 13);
  statuses_.push_back(line);
  view->addSubview(line);
  return view;
}

std::shared_ptr<pf::View> GalleryLibraryPages::messagesPage() {
  auto view = page("MsgAlert 与 MsgView");
  // The second button below lives inside this view, so it gets a weak pointer to it.
  std::weak_ptr<pf::View> weak = view;
  view->addSubview(action("提示框 ×7", "gallery.msg-alert", {20, 20, 130, 36}, [] {
    // One tap adds seven messages in a row without waiting for any to be shown, which puts the
    // message queue to work.
    for (int i = 1; i <= 7; ++i) MsgAlert::shareInstance()->addMsg("第" + std::to_string(i) + "条消息");
  }));
  view->addSubview(action("通知条", "gallery.msg-view", {170, 20, 130, 36}, [weak] {
    if (auto v = weak.lock()) MsgView::initWithMsg("自选股已同步到云端", 100, true)->alertOnView(v);
  }));
  return view;
}

std::shared_ptr<pf::View> GalleryLibraryPages::tabsPage() {
  auto view = page("轻点标签");
  // One listener serves the tab bar, the scrolling tabs and both segmented controls. The two
  // segmented controls report the same "分段" text, so the status line doesn't tell them apart.
  auto listener = std::make_shared<Listener>();
  listener->pages = weak_from_this();
  // Without this the listener would be destroyed when the function returns, as the widgets hold it
  // weakly.
  delegates_.push_back(listener);

  view->addSubview(pageCaption("VXTabbar: four tabs, the second checked", {8, 0, 304, 14}));
  std::vector<VXTabbarItem> tabs;
  const char* titles[] = {"首页", "行情", "资讯", "我的"};
  const char* icons[] = {"tab_icon_home", "tab_icon_quote", "tab_icon_news", "tab_icon_me"};
  for (int i = 0; i < 4; ++i) {
    VXTabbarItem item;
    item.curId = icons[i];
    item.curTitle = titles[i];
    item.normalImg = std::string(icons[i]) + ".png";
    // The checked image is the one with the suffix: "tab_icon_quote" gives tab_icon_quote.png when
    // normal and tab_icon_quote_grey.png when checked.
    item.checkedImg = std::string(icons[i]) + "_grey.png";
    item.isChecked = i == 1;
    tabs.push_back(item);
  }
  auto bar = VXTabbar::initOnY(16, tabs, listener);
  view->addSubview(bar);

  view->addSubview(pageCaption("VXScrollTabView: titles sized to fit, scrolling", {8, 66, 304, 14}));
  std::vector<VXScrollTabItem> items;
  for (const char* t : {"沪深", "港股通", "创业板", "中小板", "基金", "债券", "期货"}) {
    // The title doubles as the first field. Wrapping t in std::string makes == compare the
    // characters; on two const char pointers it would compare addresses.
    items.push_back({t, t, nlohmann::json::object(), std::string(t) == "港股通"});
  }
  view->addSubview(VXScrollTabView::initWithWidth(320, {0, 82}, items, listener));

  view->addSubview(pageCaption("VXSegmentedControl: five segments, three shown", {8, 130, 304, 14}));
  auto five = std::make_shared<VXSegmentedControl>(pf::Rect{0, 146, 320, 36});
  five->setDelegate(listener);
  five->updateItems({"分时", "日K", "周K", "月K", "分钟"});
  five->setAccessibilityIdentifier("gallery.segments-five");
  view->addSubview(five);
  // Selection comes after updateItems(), so that there is a segment at the index to select.
  five->selectedItemOnIndex(0);

  view->addSubview(pageCaption("VXSegmentedControl: three segments", {8, 190, 304, 14}));
  auto three = std::make_shared<VXSegmentedControl>(pf::Rect{0, 206, 320, 36});
  three->setDelegate(listener);
  three->updateItems({"涨幅榜", "跌幅榜", "成交额"});
  view->addSubview(three);
  three->selectedItemOnIndex(1);

  // Both buttons below drive the five-segment control, not the three-segment one.
  std::weak_ptr<VXSegmentedControl> weakFive = five;
  view->addSubview(action("分段滚到末尾", "gallery.segments-end", {20, 256, 130, 32}, [weakFive] {
    if (auto s = weakFive.lock()) s->curScrollView()->setContentOffset({200, 0}, true);
  }));
  view->addSubview(action("下一段", "gallery.segments-next", {170, 256, 130, 32}, [weakFive] {
    if (auto s = weakFive.lock()) s->selectedSufItem();
  }));
  return view;
}

std::shared_ptr<pf::View> GalleryLibraryPages::tablesPage() {
  auto view = page("轻点网格");
  auto grid = UIGridView::make({0, 16, 320, 180});
  grid->setSeparatorStyle(pf::TableView::SeparatorStyle::None);
  grid->setBackgroundColor(pf::Color::white(0.93f, 1));
  auto quotes = std::make_shared<QuoteGrid>();
  quotes->pages = weak_from_this();
  delegates_.push_back(quotes);
  grid->setUiGridViewDelegate(quotes);
  view->addSubview(pageCaption("UIGridView: 7 cells in 3 columns, rows of 60", {8, 0, 304, 14}));
  view->addSubview(grid);

  view->addSubview(pageCaption("PageTableView: pull down for newer, up for older", {8, 198, 304, 14}));
  // With a 376-point page the height is 376 - 216 - 28 = 132, so the table ends at 348, just above
  // the status line at 352.
  auto table = PageTableView::make({0, 216, 320, frame_.height() - 216 - 28});
  auto rows = std::make_shared<PagedRows>();
  // Set after the table exists, because the rows need its two headers to forward scroll events to.
  rows->table = table;
  auto listener = std::make_shared<Listener>();
  listener->pages = weak_from_this();
  delegates_.push_back(rows);
  delegates_.push_back(listener);
  // One object supplies the rows and hears the scrolling, while page requests go to the separate
  // listener. Both were put in delegates_ above to outlive this function.
  table->setDataSource(rows);
  table->setDelegate(rows);
  table->setPageDelegate(listener);
  table->setAccessibilityIdentifier("gallery.page-table");
  // Runs after the data source is set, so that the reload has rows to ask for.
  table->doneAndReloadData_new();
  view->addSubview(table);
  std::weak_ptr<PageTableView> weakTable = table;
  // The listener just reports a page request and fetches nothing, so the end of a load is played
  // by hand with this button.
  view->addSubview(action("加载完成", "gallery.page-done", {230, 196, 80, 18}, [weakTable] {
    if (auto t = weakTable.lock()) t->doneAndReloadData_new();
  }));
  return view;
}

// The older header in each state, as a header and as a footer.
std::shared_ptr<pf::View> GalleryLibraryPages::refreshPage() {
  auto view = page("XUBRefreshTableHeaderView");
  auto owner = std::make_shared<QuietHeaderOwner>();
  delegates_.push_back(owner);
  struct Shown {
    const char* text;
    bool onTop;
    int state;
  };
  const Shown shown[] = {{"header, 1 normal", true, 1},
                         {"header, 0 pulled far enough", true, 0},
                         {"header, 2 loading", true, 2},
                         {"footer, 1 normal", false, 1}};
  float y = 0;
  for (const Shown& s : shown) {
    view->addSubview(pageCaption(s.text, {8, y, 304, 14}));
    auto header = std::make_shared<XUBRefreshTableHeaderView>(pf::Rect{0, y + 16, 320, 60});
    header->setDelegate(owner);
    header->setOnTop(s.onTop);
    // Each header is first put in state 1, which the captions call normal, so that 0 and 2 are
    // entered as a change from it. For the two entries that show 1, the second call repeats the
    // same state.
    header->setState(1);
    header->setState(s.state);
    view->addSubview(header);
    // 16 points to the header's top, 60 of header and 8 of gap. The four start at 0, 84, 168 and
    // 252, and the last header ends at 328.
    y += 84;
  }
  return view;
}

std::shared_ptr<pf::View> GalleryLibraryPages::progressPage() {
  auto view = page("进度条、徽标与开关");
  // y is a running top edge: each block draws relative to it and then adds its own height, so a
  // new block shifts the ones after it.
  float y = 0;
  for (float value : {0.0f, 0.02f, 0.5f, 0.97f}) {
    char text[64];
    std::snprintf(text, sizeof text, "UICustomProgressBar 200 x 20 at %.2f", static_cast<double>(value));
    view->addSubview(pageCaption(text, {8, y, 304, 14}));
    auto bar = std::make_shared<UICustomProgressBar>(pf::Rect{60, y + 15, 200, 20});
    bar->setProgressColor(pf::Color::rgb255(215, 11, 23));
    bar->setProgressRemainingColor(pf::Color::rgb255(200, 200, 200));
    bar->setLineColor(pf::Color::rgb255(120, 120, 120));
    bar->setCurrentValue(value);
    view->addSubview(bar);
    // The bar ends at y + 35, which leaves 5 points before the next caption. Four bars bring y to
    // 160.
    y += 40;
  }

  view->addSubview(pageCaption("ButtonBadge, VXButton, UIView(Badge)", {8, y, 304, 14}));
  auto plain = std::make_shared<ButtonBadge>(std::optional<std::string>("3"));
  plain->setFrame({20, y + 26, 20, 20});
  view->addSubview(plain);
  auto button = std::make_shared<VXButton>(pf::Rect{70, y + 26, 80, 32});
  button->setTitle("消息");
  button->setBackgroundColor(pf::Color::rgb255(60, 108, 168));
  button->setAccessibilityIdentifier("gallery.badge-button");
  button->setBadge("5");
  view->addSubview(button);
  auto holder = std::make_shared<pf::View>(pf::Rect{180, y + 22, 100, 40});
  holder->setBackgroundColor(pf::Color::white(0.9f, 1));
  holder->addSubview(pageCaption("UIView", {8, 12, 60, 16}, 13));
  // Here the badge is put on a plain view from outside by a helper call, whereas VXButton above
  // takes it through its own setBadge().
  UIViewBadge::showBadgeValue(*holder, "12");
  view->addSubview(holder);
  y += 72;

  view->addSubview(pageCaption("KXSegmentedNextPrevious, UISwitch(UISwitch_Ext)", {8, y, 304, 14}));
  // The control keeps these callbacks, and this object holds the control through pages_, so a
  // strong pointer would form a cycle.
  std::weak_ptr<GalleryLibraryPages> weak = weak_from_this();
  auto nextPrevious = KXSegmentedNextPrevious::make(
      [weak] {
        if (auto p = weak.lock()) p->say("前一个");
      },
      [weak] {
        if (auto p = weak.lock()) p->say("后一个");
      });
  nextPrevious->setTintColor(pf::Color::rgb255(60, 108, 168));
  nextPrevious->setFrame({20, y + 18, 160, 30});
  nextPrevious->setAccessibilityIdentifier("gallery.next-previous");
  view->addSubview(nextPrevious);
  auto toggle = UISwitchExt::switchWithLeftText("开", "关");
  toggle->setFrame({220, y + 18, 51, 31});
  toggle->setAccessibilityIdentifier("gallery.switch");
  view->addSubview(toggle);
  y += 56;

  view->addSubview(pageCaption("ScrollViewWithLine", {8, y, 304, 14}));
  auto lines = std::make_shared<ScrollViewWithLine>(pf::Rect{0, y + 16, 320, 60});
  lines->setClipsToBounds(true);
  view->addSubview(lines);
  return view;
}

std::shared_ptr<pf::View> GalleryLibraryPages::layerPage() {
  auto view = page("LayerUtils");
  // Stops 28 points short of the page's bottom, so overlays sized to it leave the status line
  // readable and the dialog's answer can be seen there.
  auto content = std::make_shared<pf::View>(pf::Rect{0, 0, frame_.width(), frame_.height() - 28});
  view->addSubview(content);
  auto layer = LayerUtils::make(content->bounds(), content, {});
  // Keeps the layer alive after this function returns, since the buttons hold it weakly. A
  // shared_ptr<void> still runs the right destructor.
  delegates_.push_back(layer);
  std::weak_ptr<LayerUtils> weak = layer;
  std::weak_ptr<GalleryLibraryPages> pages = weak_from_this();
  // Turns a function that takes the layer into the argument-free action a button wants. The
  // closure looks the layer up at each tap and does nothing if it is gone.
  auto run = [weak](std::function<void(LayerUtils&)> f) {
    return [weak, f = std::move(f)] {
      if (auto l = weak.lock()) f(*l);
    };
  };
  // The 1 stacks the buttons in a column and the 8 is the spacing. Five buttons of 32 with four
  // gaps need 192 of the 200 points. The buttons' own origins are 0, as the layout places them.
  auto column = std::make_shared<RKLayout>(pf::Rect{0, 10, 320, 200}, 1, 8);
  column->setHorizontalAlign(2);
  // A second tap takes the wait indicator away.
  column->addSubview(action("等待", "gallery.layer-wait", {0, 0, 160, 32},
                            run([](LayerUtils& l) { l.showLoading(!l.isShowing(), std::string("正在提交委托...")); })));
  // pages is weak in the dialog's callbacks too, because they are handed to the layer, which this
  // object owns through delegates_.
  column->addSubview(action("确认框", "gallery.layer-confirm", {0, 0, 160, 32}, run([pages](LayerUtils& l) {
                              l.iConfirm(
                                  "撤单", "确定撤销这笔委托吗?",
                                  [pages] {
                                    if (auto p = pages.lock()) p->say("已确定");
                                  },
                                  [pages] {
                                    if (auto p = pages.lock()) p->say("已取消");
                                  });
                            })));
  column->addSubview(action("信息框", "gallery.layer-alert", {0, 0, 160, 32},
                            run([](LayerUtils& l) { l.alertMsg("提示", "委托已提交, 请稍后查询成交"); })));
  column->addSubview(
      action("提示", "gallery.layer-tip", {0, 0, 160, 32}, run([](LayerUtils& l) { l.showTip("已复制到剪贴板"); })));
  std::weak_ptr<pf::View> weakContent = content;
  column->addSubview(action("卡片", "gallery.layer-card", {0, 0, 160, 32}, run([weakContent](LayerUtils& l) {
                              auto card = l.creatView("网络不给力, 请检查网络设置后再试");
                              // The card comes back unplaced, so the caller centres and adds it. A
                              // centre at y 290 lies below the button column, which ends at 210.
                              card->setCenter({160, 290});
                              if (auto c = weakContent.lock()) c->addSubview(card);
                            })));
  content->addSubview(column);
  return view;
}
