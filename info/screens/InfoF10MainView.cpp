/*
 * Lays out one button for each fixed section title and requests the index that gives the sections
 * their guids. A touch looks the button's title up in index_ and pushes the detail screen for it;
 * while index_ is empty, it raises a short notice instead. isShowLab_ lets one notice run at a
 * time.
 */
#include "info/screens/InfoF10MainView.h"

#include "info/screens/InfoF10DetailViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

// The position of a title gives its button's place and tag. The text itself is the key into the
// index, so a title worded differently from the index finds no section.
const std::vector<std::string>& InfoF10MainView::sectionTitles() {
  static const std::vector<std::string> titles = {"公司简况", "财务分析", "经营分析", "行业分析",
                                                  "股东情况", "股本股改", "分红扩股", "价值分析"};
  return titles;
}

std::shared_ptr<InfoF10MainView> InfoF10MainView::initWithFrame(const pf::Rect& frame,
                                                                std::weak_ptr<InfoF10MainView_Delegate> delegate,
                                                                const std::string& stockCode) {
  auto view = std::make_shared<InfoF10MainView>(frame);
  // The view must already be owned by a shared pointer here, and the service must exist before
  // loadHttpData uses it.
  view->service_ = InfoService::initWithDelegate(std::weak_ptr<InfoServiceDelegate>(view));
  view->delegate_ = std::move(delegate);
  view->stockCode_ = stockCode;
  view->loadHttpData();
  view->initUI();
  return view;
}

void InfoF10MainView::loadHttpData() { service_->getF10DetailWithCode(stockCode_); }

void InfoF10MainView::infoF10IndexListSuc(bool success, const Message&,
                                          const std::optional<std::vector<InfoF10IndexBeans>>& list) {
  // A failed or empty reply leaves the index as it was.
  if (success && list && !list->empty()) index_ = *list;
}

void InfoF10MainView::initUI() {
  const float w = bounds().size.width;
  std::weak_ptr<InfoF10MainView> weak = std::static_pointer_cast<InfoF10MainView>(self());
  const auto& titles = sectionTitles();
  for (size_t i = 0; i < titles.size(); ++i) {
    // Row and column come from whole-number division by three. With a width of 300, button 4 is in
    // row 1, column 1, so its frame is x 105, y 45, 90 wide and 30 high.
    const auto row = static_cast<float>(i / 3);
    const auto col = static_cast<float>(i % 3);
    auto button = pf::Button::make(pf::Button::Type::System, pf::Rect{w * col / 3 + 5, 35 * row + 10, w / 3 - 10, 30});
    button->setTitle(titles[i]);
    button->setTintColor(pf::Color::black());
    button->layer().borderWidth = 0.5f;
    button->layer().cornerRadius = 3;
    button->setTag(static_cast<int>(i));
    button->setAccessibilityIdentifier("f10.section." + std::to_string(i));
    // The view holds the button and the button holds this action, so a strong pointer to the view
    // would keep them all alive in a circle.
    button->addAction(
        [weak](pf::Control& c) {
          if (auto me = weak.lock()) me->showInfo(static_cast<pf::Button&>(c));
        },
        pf::Control::TouchUpInside);
    addSubview(button);
  }
}

std::vector<std::shared_ptr<pf::Button>> InfoF10MainView::buttons() const {
  std::vector<std::shared_ptr<pf::Button>> out;
  for (const auto& v : subviews()) {
    if (auto b = std::dynamic_pointer_cast<pf::Button>(v)) out.push_back(b);
  }
  return out;
}

void InfoF10MainView::showInfo(pf::Button& button) {
  if (index_.empty()) {
    promatLable();
    return;
  }
  const std::string title = button.currentTitle();
  // A title that the index lacks opens nothing and shows no notice.
  for (const auto& item : index_) {
    if (item.title != title) continue;
    auto detail = InfoF10DetailViewController::initWithId(item.guid.value_or(""), title, "");
    auto controller = viewController();
    auto navigation = controller ? controller->navigationController() : nullptr;
    if (navigation) navigation->pushViewController(detail, true);
  }
}

// Climbs from the superview until a view's next responder is a controller. The result is null
// while the view is in no controller's hierarchy, and showInfo then pushes nothing.
std::shared_ptr<pf::ViewController> InfoF10MainView::viewController() const {
  for (auto v = superview(); v; v = v->superview()) {
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(v->nextResponder())) return controller;
  }
  return nullptr;
}

void InfoF10MainView::promatLable() {
  if (!isShowLab_) return;
  auto window = pf::Window::keyWindow();
  if (!window) return;
  // Lowered only once a window is found: the timer below is what raises it again, so lowering it
  // before an early return would block every later notice.
  isShowLab_ = false;
  const float w = bounds().size.width;
  const float h = bounds().size.height;
  noDataLab_ = std::make_shared<pf::Label>(pf::Rect{(w - 80) / 2, h, 80, 30});
  noDataLab_->setText(kNoData);
  noDataLab_->setFont(pf::Font::systemFont(12));
  noDataLab_->setTextColor(pf::Color::white());
  noDataLab_->setTextAlignment(pf::TextAlignment::Center);
  noDataLab_->setBackgroundColor(pf::Color::black());
  noDataLab_->layer().cornerRadius = 5;
  noDataLab_->setClipsToBounds(true);
  window->addSubview(noDataLab_);
  auto label = noDataLab_;
  // With a width of 320 and a height of 200, the label keeps x at 120 and rises from y 200 to 100.
  pf::View::animate(kRiseSeconds, [label, w, h] { label->setFrame({(w - 80) / 2, h - kRise, 80, 30}); });
  std::weak_ptr<InfoF10MainView> weak = std::static_pointer_cast<InfoF10MainView>(self());
  // The time runs from the start of the rise, so the label rests for about 0.2 of the 0.5 seconds.
  // The closure holds the label strongly and the view weakly: the label leaves the window even if
  // the view is gone by then.
  pf::RunLoop::main().scheduleTimer(kNoticeSeconds, false, [weak, label] {
    label->removeFromSuperview();
    if (auto me = weak.lock()) {
      if (me->noDataLab_ == label) me->noDataLab_.reset();
      me->isShowLab_ = true;
    }
  });
}
