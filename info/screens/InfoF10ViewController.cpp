/*
 * Shows the section buttons of one stock, building them from the stored code when the view loads,
 * so initWithstockCode must fill the fields before the view is first asked for.
 */
#include "info/screens/InfoF10ViewController.h"

#include "info/screens/InfoNavigation.h"
#include "info/screens/InfoScreenVersion.h"

std::shared_ptr<InfoF10ViewController> InfoF10ViewController::initWithstockCode(const std::string& code,
                                                                                const std::string& market) {
  auto screen = std::make_shared<InfoF10ViewController>();
  screen->stockCode_ = code;
  screen->market_ = market;
  return screen;
}

void InfoF10ViewController::viewDidLoad() {
  const pf::Rect b = view()->bounds();
  // Before seven the view starts 40 points higher but keeps its full height, so it ends 40 points
  // short of the bottom.
  mainView_ =
      InfoF10MainView::initWithFrame({0, infoscreens::beforeSeven() ? -40.0f : 0.0f, b.size.width, b.size.height},
                                     std::dynamic_pointer_cast<InfoF10MainView_Delegate>(controllerSelf()), stockCode_);
  view()->addSubview(mainView_);
}

void InfoF10ViewController::viewWillAppear(bool) { infoscreens::hideTabBar(); }

void InfoF10ViewController::viewDidAppear(bool) { view()->setFrame({0, 0, view()->bounds().size.width, 500}); }
