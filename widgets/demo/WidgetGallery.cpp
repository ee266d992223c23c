/*
 * Assembles a screen laid out for 320 by 480 points, with two rows of buttons that switch between
 * twelve demo pages. build() creates six pages here, appends six from GalleryLibraryPages, adds a
 * button for each and ends with showPage(), which hides all but the named page. Callbacks reach
 * the gallery again mostly through weak pointers taken from self(). Some page builders leave
 * members behind that later events write to or act on: status_, pullList_, sheets_ and typed_.
 */
#include "widgets/demo/WidgetGallery.h"

#include "Classes/AppEgine/Core/Other/ImageHelper.h"
#include "platform/ui/NavigationItem.h"
#include "widgets/DatePicker_iphone.h"
#include "widgets/ItemPicker_iphone.h"
#include "widgets/MutiItemPicker_iphone.h"
#include "widgets/Navbar.h"
#include "widgets/PullRefreshView.h"
#include "widgets/RKLayout.h"
#include "widgets/SinglePicker_iphone.h"
#include "widgets/UINavigationItemCustomBarButtonItem.h"
#include "widgets/UIScrollViewPullLoad.h"
#include "widgets/VXPwdKeyBoard.h"
#include "widgets/demo/GalleryLibraryPages.h"

namespace {

using Bar = UINavigationItemCustomBarButtonItem;
constexpr float kTop = 104;  // below the two rows of page buttons

std::shared_ptr<pf::Label> caption(const std::string& text, const pf::Rect& frame, float size = 12) {
  auto label = std::make_shared<pf::Label>(frame);
  label->setText(text);
  label->setFont(pf::Font::systemFont(size));
  label->setTextColor(pf::Color::darkGray());
  return label;
}

// The origin is 0 because the boxes go into an RKLayout, which positions them.
std::shared_ptr<pf::View> box(float w, float h, const pf::Color& color) {
  auto v = std::make_shared<pf::View>(pf::Rect{0, 0, w, h});
  v->setBackgroundColor(color);
  return v;
}

// A bar showing one navigation item, with a caption above it. Each bar
// sits 20 points down a screen-top of its own, as under a status bar.
void addBar(pf::View& page, float y, const std::string& text, const std::shared_ptr<pf::NavigationItem>& item) {
  page.addSubview(caption(text, pf::Rect{8, y, 304, 16}));
  auto top = std::make_shared<pf::View>(pf::Rect{0, y + 18, 320, 64});
  // Cuts off whatever the bar draws beyond this 64-point area, so it can't spill over the
  // neighbouring captions.
  top->setClipsToBounds(true);
  auto bar = std::make_shared<Navbar>(pf::Rect{0, 20, 320, 44});
  bar->setDefault();
  bar->setItems({item});
  top->addSubview(bar);
  page.addSubview(top);
}

}  // namespace

// build() takes pointers to the gallery from self(), so it runs after make_shared has finished
// rather than in the constructor.
std::shared_ptr<WidgetGallery> WidgetGallery::make(const pf::Rect& frame) {
  auto gallery = std::make_shared<WidgetGallery>(frame);
  gallery->build();
  return gallery;
}

WidgetGallery::WidgetGallery(const pf::Rect& frame) : pf::View(frame) { setBackgroundColor(pf::Color::white()); }

std::shared_ptr<pf::Button> WidgetGallery::pageButton(const std::string& title, const pf::Rect& frame) {
  auto button = pf::Button::make(pf::Button::Type::Custom, frame);
  button->setTitle(title);
  button->titleLabel()->setFont(pf::Font::systemFont(13));
  button->setTitleColor(pf::Color::white());
  button->setBackgroundColor(pf::Color::rgb255(60, 60, 60));
  return button;
}

void WidgetGallery::build() {
  pages_ = {{"导航栏", barsPage()}, {"下拉", pullPage()},     {"状态", statesPage()},
            {"布局", layoutPage()}, {"选择器", sheetsPage()}, {"键盘", keypadPage()}};
  // library_ is kept as a member because it owns the delegates that its pages' widgets hold
  // weakly. The entries copied into pages_ share the views but would not keep those delegates
  // alive.
  library_ = GalleryLibraryPages::make(pf::Rect{0, kTop, 320, 480 - kTop});
  for (auto& entry : library_->pages()) pages_.push_back(entry);
  // Six page buttons a row.
  std::shared_ptr<RKLayout> strip;
  for (size_t i = 0; i < pages_.size(); ++i) {
    if (i % 6 == 0) {
      // i / 6 is integer division: pages 0 to 5 go in the strip at y 20 and 6 to 11 in the one at
      // y 60, which ends at 100, just above kTop. A thirteenth page would open a strip at 100 that
      // runs into the pages, so kTop would have to grow.
      strip = std::make_shared<RKLayout>(pf::Rect{0, 20 + 40.0f * static_cast<float>(i / 6), 320, 40}, 0, 2);
      strip->setVerticalAlign(2);
      addSubview(strip);
    }
    const std::string name = pages_[i].first;
    // Six buttons of 51 and five gaps of 2 take 316 of the strip's 320 points.
    auto button = pageButton(name, pf::Rect{0, 0, 51, 36});
    button->setAccessibilityIdentifier("gallery.page." + std::to_string(i + 1));
    // The button is a descendant of the gallery, so a strong pointer in its action would keep the
    // gallery alive for good.
    std::weak_ptr<pf::View> weak = self();
    button->addAction(
        [weak, name](pf::Control&) {
          if (auto me = std::dynamic_pointer_cast<WidgetGallery>(weak.lock())) me->showPage(name);
        },
        pf::Control::TouchUpInside);
    strip->addSubview(button);
    // Index 0 puts the page behind everything added so far, so the button strips stay on top.
    insertSubview(pages_[i].second, 0);
  }
  // Until this call no page has been hidden by the gallery, and all twelve lie on top of one
  // another.
  showPage("导航栏");
}

void WidgetGallery::showPage(const std::string& name) {
  // Pages are matched by title, so titles must be unique: two pages with the same name would show
  // together, and an unknown name hides them all.
  for (auto& [page, view] : pages_) view->setHidden(page != name);
  // A sheet left open is closed by switching pages, even when its own page is chosen again. The
  // call at the end of build() also gives the sheets their hidden start.
  for (auto& sheet : sheets_) sheet->setHidden(true);
}

std::shared_ptr<pf::View> WidgetGallery::barsPage() {
  auto page = std::make_shared<pf::View>(pf::Rect{0, kTop, 320, 480 - kTop});
  std::weak_ptr<pf::View> weak = self();
  // Makes a bar-button action that writes a fixed text to the status line. status_ is read when
  // the button is tapped, so it may be assigned at the end of this function, after the actions are
  // made.
  auto say = [weak](std::string text) -> widgets::Action {
    return [weak, text] {
      if (auto me = std::dynamic_pointer_cast<WidgetGallery>(weak.lock())) me->status_->setText(text);
    };
  };

  auto back = std::make_shared<pf::NavigationItem>();
  Bar::setBackItemWithTarget(*back, say("返回"));
  Bar::setNewTitle(*back, "返回与标题");
  Bar::setRightItemWithTarget(*back, say("编辑"), "编辑");
  addBar(*page, 0, "setBackItemWithTarget, setNewTitle, setRightItemWithTarget:title", back);

  auto gaps = std::make_shared<pf::NavigationItem>();
  Bar::setLeftItemWithTarget(*gaps, say("左图"), "back_vx.png", -11);
  Bar::setRightItemWithTarget(*gaps, say("刷新"), "nav_refresh.png", -5);
  Bar::setNewTitle(*gaps, "图片按钮");
  // Each bar block takes 82 points (caption, gap and 64 of bar), so a step of 84 leaves 2 between
  // blocks. The fourth starts at 252 and ends at 334, above the status line at 346.
  addBar(*page, 84, "image items with gaps -11 and -5", gaps);

  auto two = std::make_shared<pf::NavigationItem>();
  Bar::setRightTwoItemsWithTarget(*two, say("搜索"), say("刷新"), "nav_search.png", "nav_refresh.png", -5);
  Bar::setNewTitle(*two, "两个按钮");
  addBar(*page, 168, "setRightTwoItemsWithTarget", two);

  auto loading = std::make_shared<pf::NavigationItem>();
  Bar::setNewTitleImage(*loading, ImageHelper::localImage("stk_added.png"));
  Bar::setRightItemWithLoadingSpace(*loading, -5);
  addBar(*page, 252, "setNewTitleImage, setRightItemWithLoadingSpace", loading);

  status_ = caption("轻点按钮", pf::Rect{8, 346, 304, 20}, 14);
  page->addSubview(status_);
  return page;
}

std::shared_ptr<pf::View> WidgetGallery::pullPage() {
  auto page = std::make_shared<pf::View>(pf::Rect{0, kTop, 320, 480 - kTop});
  pullList_ = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 480 - kTop});
  // Twenty rows at a 45-point pitch make 900, well over the visible 376, so the list scrolls. Each
  // row is 44 high, which leaves a one-point gap.
  pullList_->setContentSize({320, 900});
  for (int i = 0; i < 20; ++i) {
    auto row = caption("行情 " + std::to_string(i + 1), pf::Rect{12, 45.0f * static_cast<float>(i), 296, 44}, 15);
    row->setBackgroundColor(i % 2 ? pf::Color::white() : pf::Color::white(0.96f, 1));
    pullList_->addSubview(row);
  }
  page->addSubview(pullList_);
  // self() is typed as a plain view, so it is cast back to the gallery, which is the pull
  // delegate.
  auto me = std::dynamic_pointer_cast<WidgetGallery>(self());
  UIScrollViewPullLoad::setPullDelegate(pullList_, me);
  UIScrollViewPullLoad::setCanPullDown(pullList_, true);
  UIScrollViewPullLoad::setCanPullUp(pullList_, true);
  // The button is added to the page after the list, not to the list, so it stays in place above
  // the scrolling rows.
  auto stop = pageButton("停止加载", pf::Rect{220, 330, 90, 30});
  stop->setAccessibilityIdentifier("gallery.stop-loading");
  stop->addAction(
      [this](pf::Control&) {
        // Both load states are stopped, because nothing here records which pull is running.
        UIScrollViewPullLoad::stopLoadWithState(pullList_, 1);
        UIScrollViewPullLoad::stopLoadWithState(pullList_, 0);
      },
      pf::Control::TouchUpInside);
  page->addSubview(stop);
  return page;
}

// A pull fetches nothing, so in this gallery a load ends through the stop button on pullPage().
void WidgetGallery::scrollViewLoadWithState(pf::ScrollView&, int) {}

// Each indicator state, as a strip of its lower 70 points (pull-down) or
// upper 70 points (pull-up).
std::shared_ptr<pf::View> WidgetGallery::statesPage() {
  auto page = std::make_shared<pf::View>(pf::Rect{0, kTop, 320, 480 - kTop});
  // Five strips of 70 and four gaps of 6 need 374 of the 376 points.
  auto column = std::make_shared<RKLayout>(pf::Rect{0, 0, 320, 480 - kTop}, 1, 6);
  for (int state : {3, 4, 5, 1, 2}) {
    auto window = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 70});
    window->setContentSize({320, 70});
    const bool down = state >= 3;
    // The indicator is 300 high in a 70-point window. At -230 its last 70 points fall inside,
    // since -230 + 300 = 70; at 0 its first 70 do.
    auto indicator = std::make_shared<PullRefreshView>(pf::Rect{0, down ? -230.0f : 0.0f, 320, 300});
    window->addSubview(indicator);
    indicator->refreshDateLabel(down);
    // States 4 and 5 are entered from 3, and 2 from 1, so each is reached by a change of state. 3
    // and 1 are set directly.
    if (state == 4 || state == 5) indicator->setState(3);
    if (state == 2) indicator->setState(1);
    if (state == 5) window->setContentOffset({0, -1});  // loading grows the top inset
    indicator->setState(state);
    // Undoes the -1 offset above, and any shift from the state change, so every strip shows the
    // same part of its window.
    window->setContentOffset({0, 0});
    column->addSubview(window);
  }
  page->addSubview(column);
  return page;
}

std::shared_ptr<pf::View> WidgetGallery::layoutPage() {
  auto page = std::make_shared<pf::View>(pf::Rect{0, kTop, 320, 480 - kTop});
  const pf::Color tones[] = {pf::Color::rgb255(215, 11, 23), pf::Color::rgb255(60, 108, 168),
                             pf::Color::rgb255(70, 160, 80), pf::Color::rgb255(230, 160, 30)};

  page->addSubview(caption("row, spacing 5, centred both ways", pf::Rect{8, 0, 304, 14}, 11));
  // The argument after the frame picks the arrangement (0 row, 1 column, 2 grid) and the last one
  // is the spacing.
  auto row = std::make_shared<RKLayout>(pf::Rect{0, 16, 320, 50}, 0, 5);
  row->setBackgroundColor(pf::Color::white(0.93f, 1));
  row->setHorizontalAlign(2);
  row->setVerticalAlign(2);
  // Widths 40, 50, 60 and 70 with three gaps of 5 take 235 of 320, so centring leaves 42.5 on
  // either side. The tallest box is 44 in a row of 50.
  for (int i = 0; i < 4; ++i) row->addSubview(box(40 + 10.0f * i, 20 + 8.0f * i, tones[i]));
  page->addSubview(row);

  page->addSubview(caption("row, automatic spacing, bottom", pf::Rect{8, 70, 304, 14}, 11));
  auto spread = std::make_shared<RKLayout>(pf::Rect{0, 86, 320, 40}, 0, 0);
  spread->setBackgroundColor(pf::Color::white(0.93f, 1));
  // The layout works out the gaps itself, hence the spacing of 0 above: four boxes of 30 leave 200
  // of the 320 points to share out.
  spread->setSpacingMode(1);
  spread->setVerticalAlign(1);
  for (int i = 0; i < 4; ++i) spread->addSubview(box(30, 14 + 8.0f * i, tones[i]));
  page->addSubview(spread);

  page->addSubview(caption("column, spacing 3, right", pf::Rect{8, 130, 150, 14}, 11));
  auto column = std::make_shared<RKLayout>(pf::Rect{0, 146, 150, 120}, 1, 3);
  column->setBackgroundColor(pf::Color::white(0.93f, 1));
  column->setHorizontalAlign(1);
  for (int i = 0; i < 4; ++i) column->addSubview(box(40 + 20.0f * i, 22, tones[i]));
  page->addSubview(column);

  page->addSubview(caption("grid of 7, spacing 6", pf::Rect{166, 130, 150, 14}, 11));
  auto grid = std::make_shared<RKLayout>(pf::Rect{166, 146, 150, 120}, 2, 6);
  grid->setBackgroundColor(pf::Color::white(0.93f, 1));
  grid->setHorizontalAlign(2);
  grid->setVerticalAlign(2);
  // Three boxes and two gaps take 120 of the 150 points and a fourth would need 162, so seven
  // boxes need three rows, 96 of the 120 high. The tones repeat after four.
  for (int i = 0; i < 7; ++i) grid->addSubview(box(36, 28, tones[i % 4]));
  page->addSubview(grid);

  page->addSubview(caption("a quote cell: name, price, change", pf::Rect{8, 272, 304, 14}, 11));
  auto cell = std::make_shared<RKLayout>(pf::Rect{0, 288, 320, 44}, 0, 0);
  cell->setBackgroundColor(pf::Color::white(0.93f, 1));
  cell->setVerticalAlign(2);
  // A layout inside a layout: this column stacks name over code, and the outer row treats it as
  // one 120-point item beside the price and the change. Together they take 310 of 320.
  auto name = std::make_shared<RKLayout>(pf::Rect{0, 0, 120, 40}, 1, 1);
  name->setHorizontalAlign(0);
  name->addSubview(caption("平安银行", pf::Rect{0, 0, 110, 18}, 15));
  name->addSubview(caption("000001", pf::Rect{0, 0, 110, 14}, 11));
  cell->addSubview(name);
  auto price = caption("10.52", pf::Rect{0, 0, 100, 20}, 15);
  price->setTextAlignment(pf::TextAlignment::Right);
  cell->addSubview(price);
  auto change = caption("+2.43%", pf::Rect{0, 0, 90, 26}, 14);
  change->setTextAlignment(pf::TextAlignment::Center);
  change->setTextColor(pf::Color::white());
  change->setBackgroundColor(tones[0]);
  cell->addSubview(change);
  page->addSubview(cell);
  return page;
}

// The sheets cover a screen of their own under the page buttons, with a
// navigation bar where a screen has one, so their titles sit on the bar.
std::shared_ptr<pf::View> WidgetGallery::sheetsPage() {
  auto page = std::make_shared<pf::View>(pf::Rect{0, kTop, 320, 480 - kTop});
  auto bar = std::make_shared<Navbar>(pf::Rect{0, 20, 320, 44});
  bar->setDefault();
  page->addSubview(bar);
  auto column = std::make_shared<RKLayout>(pf::Rect{0, 84, 320, 200}, 1, 10);
  column->setHorizontalAlign(2);
  auto date = DatePicker_iphone::initWithTitle("请选择日期", 1, *page);
  auto multi = MutiItemPicker_iphone::initWithTitle(
      "选择市场", "markets",
      {{"SH", "上海A股", true}, {"SZ", "深圳A股", false}, {"HK", "港股", true}, {"B", "B股", false}}, *page);
  auto item = ItemPicker_iphone::initWithTitle("选择周期", "period", {{"d", "日K"}, {"w", "周K"}, {"m", "月K"}}, *page);
  auto single = SinglePicker_iphone::initWithTitle(
      "选择账户", "account",
      {SingleItemPickerItem::itemByTitle("普通账户", "1"), SingleItemPickerItem::itemByTitle("信用账户", "2")}, *page);
  single->chooseIndex(1);
  // The order here must match titles below, which is read with the same index; a fifth sheet needs
  // a fifth title.
  sheets_ = {date, multi, item, single};
  const char* titles[] = {"日期选择", "多项选择", "条目选择", "单项选择"};
  for (size_t i = 0; i < sheets_.size(); ++i) {
    auto button = pageButton(titles[i], pf::Rect{0, 0, 160, 36});
    button->setAccessibilityIdentifier("gallery.sheet." + std::to_string(i + 1));
    // The closure borrows the sheet, which sheets_ and the page own.
    PickerSheet* sheet = sheets_[i].get();
    button->addAction([sheet](pf::Control&) { sheet->showPicker(); }, pf::Control::TouchUpInside);
    column->addSubview(button);
  }
  page->addSubview(column);
  // Added after the bar and the button column, so an open sheet covers them.
  for (auto& sheet : sheets_) page->addSubview(sheet);
  return page;
}

std::shared_ptr<pf::View> WidgetGallery::keypadPage() {
  auto page = std::make_shared<pf::View>(pf::Rect{0, kTop, 320, 480 - kTop});
  page->setBackgroundColor(pf::Color::white(0.9f, 1));
  // Created before the gallery becomes the keypad's delegate, because the input callbacks write to
  // this label.
  typed_ = caption("密码：", pf::Rect{20, 40, 280, 30}, 18);
  page->addSubview(typed_);
  auto me = std::dynamic_pointer_cast<WidgetGallery>(self());
  auto keypad = VXPwdKeyBoard::shareInstanceWithDelegate(me).keyView();
  // 480 - 104 - 216 = 160, which sets the 216-point keypad against the bottom of the 376-point
  // page.
  keypad->setFrame(pf::Rect{0, 480 - kTop - 216, 320, 216});
  page->addSubview(keypad);
  return page;
}

// The keypad never shows what is typed; the gallery shows one dot a digit.
void WidgetGallery::vxPwdKeyBoardDidInput(const std::string& text) {
  std::string dots;
  // One dot per byte, which equals one per digit because a digit is a single byte. The row is
  // rebuilt from text each time, not extended: "123" gives three dots and empty text leaves the
  // bare prompt. The dot itself takes several bytes, so it is appended as a string.
  for (size_t i = 0; i < text.size(); ++i) dots += "●";
  typed_->setText("密码：" + dots);
}

// Replaces the dots with a fixed message; the entry itself isn't passed to this callback.
void WidgetGallery::vxPwdKeyBoardDidFinish() { typed_->setText("密码：已完成"); }
