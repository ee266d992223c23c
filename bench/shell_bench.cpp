// A "50002" module message through the application context, the UI engine
// and the tab controller (switching between two modules, with their
// appearance calls and the tab bar's selection), then the next 640 x 960
// pixel frame (320 x 480 points at scale 2) laid out, drawn and painted.
#include <benchmark/benchmark.h>

#include "Classes/AppEgine/Core/AppControlImpl.h"
#include "Classes/AppEgine/Core/MessageEngine.h"
#include "platform/foundation/Log.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "shell/UIEngine.h"

namespace {

// A module page: a column of quote lines over a white ground.
class Page : public pf::ViewController, public IModule {
 public:
  explicit Page(std::string title) : title_(std::move(title)) {}
  void init(std::shared_ptr<AppContextImpl>) override {}
  void onLoad() override {}
  // The count runs over the page's whole life and is read once after the timed loop.
  void onMessage(const Message&) override { ++messages; }
  void onUnload() override {}
  void viewDidLoad() override {
    view()->setBackgroundColor(pf::Color::white());
    // Row 0 sits at y 20 and reads 600000, 10.00, -1.00%; row 11 sits at y 394 and reads 600011,
    // 14.07, +1.31%, so the column ends at 424 of the 480 points.
    for (int i = 0; i < 12; ++i) {
      auto line = std::make_shared<pf::Label>(pf::Rect{10, 20 + 34.0f * i, 300, 30});
      line->setText(pf::format("%s %06d  %.2f  %+.2f%%", title_.c_str(), 600000 + i, 10 + i * 0.37, i * 0.21 - 1));
      view()->addSubview(line);
    }
  }
  int messages = 0;

 private:
  std::string title_;
};

void BM_ModuleSwitchToNextFrame(benchmark::State& state) {
  // The old sink is kept so that it can be put back after the loop; until then log lines are
  // dropped and add no output cost to the timing.
  auto previous = pf::setLogSink([](std::string_view) {});
  auto first = std::make_shared<Page>("浦发银行");
  auto second = std::make_shared<Page>("万科A");
  const nlohmann::json buttons = nlohmann::json::array(
      {{{"Default", "nav1.png"}, {"Seleted", "nav1_over.png"}, {"Title", "首页"}, {"id", "index"}},
       {{"Default", "nav2.png"}, {"Seleted", "nav2_over.png"}, {"Title", "快速行情"}, {"id", "price"}}});
  auto engine = UIEngine::init([&](std::shared_ptr<AppContextImpl>) {
    auto tabs = VelkaTabBarController::initWithViewControllersDic({{"index", first}, {"price", second}}, buttons, false,
                                                                  "index");
    // The same two page objects serve as tab controllers and as modules, under the keys that the
    // messages below name.
    tabs->setModulesDic({{"index", first}, {"price", second}});
    tabs->setTabBarTransparent(true);
    return pf::DrawerController::create(tabs);
  });
  auto window = std::make_shared<pf::Window>();
  pf::ViewController::setRootViewController(window, engine->rootViewController());
  window->makeKeyAndVisible();
  auto control = std::dynamic_pointer_cast<AppControlImpl>(engine->appContext()->queryInterface(7));
  pf::ImageContext frame({320, 480}, true, 2);
  Message toFirst, toSecond;
  toFirst.MessageWithModuleName("index", "", "", "50002");
  toSecond.MessageWithModuleName("price", "", "", "50002");
  // The first pass turns this true and sends "price" while the tabs were built with "index", so
  // even that pass is a real switch.
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    control->sendMessage(flip ? toSecond : toFirst);
    // The draw pass has to run before the paint, otherwise the bitmap would get the tree as it
    // stood before the switch.
    pf::runViewUpdates();
    window->renderInContext(frame);
  }
  state.counters["messages"] = first->messages + second->messages;
  pf::setLogSink(previous);
  // The library may call this function several times while it settles the iteration count, so the
  // shared instances are dropped for the next call to build anew.
  MessageEngine::resetInstance();
  AppContextImpl::resetInstance();
}
BENCHMARK(BM_ModuleSwitchToNextFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
