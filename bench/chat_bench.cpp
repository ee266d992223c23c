// A long received chat message, the way the conversation shows it: the
// markup parsed, the label laid out in the bubble, the bubble put in a
// 320 x 480 scrolled list at its end and the frame painted at scale 2
// (BM_LongMessageShown); the parse and layout alone (BM_LongMessageLayout);
// a further frame while the message is on screen, scrolled up a little
// (BM_LongMessageNextFrame).
//
// A received file of 100 MiB downloaded by its panel from a loopback server
// that makes the body as it sends it (BM_LargeFileDownload): "peak_mb" is
// the peak resident memory the download added, which stays small because
// the body goes to the file as it comes.
// Messages of 2,000, 20,000 and 100,000 Chinese characters: "ns_per_char"
// and "peak_kb_per_char" (the peak resident memory the message added, per
// character) should stay about flat as the message grows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "chat/ChartBean.h"
#include "chat/FileRecBean.h"
#include "chat/screens/ChartBeanViews.h"
#include "chat/screens/IMRecFileCtl.h"
#include "chat/screens/RichMutiLabel.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/testing/GeneratedBodyServer.h"
#include "platform/testing/TestHome.h"
#include "platform/ui/DisplayCycle.h"
#include "platform/ui/ImageContext.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

// N characters of Chinese text with its punctuation, drawn from a few
// hundred common characters in a fixed pseudo-random order, so that rows
// seldom repeat (the text engine keeps the layouts of texts it has seen).
std::string chineseText(int64_t characters) {
  const std::u32string common =
      U"的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后多"
      U"定"
      U"行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还因由"
      U"其些"
      U"然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建"
      U"月公"
      U"无系军很情者最立代想已通并提直题党程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知"
      U"较将"
      U"组见计别她手角期根论运农指几九区强放决西被干做必战先回则任取据处队南给色光门即保治北造百规热领七海口东导器压志"
      U"世金"
      U"增争济阶油思术极交受联什认六共权收证改清己美再采转更单风切打白教速花带安场身车例真务具万每目至达走积示议声报斗"
      U"完类"
      U"八离华名确才科张信马节话米整空元况今集温传土许步群广石记需段研界拉林律叫且究观越织装影算低持音众书布复容儿须际"
      U"商非"
      U"验连断深难近矿千周委素技备半办青省列习响约支般史感劳便团往酸历市克何除消构府称太准精值号率族维划选标写存候毛亲"
      U"快效"
      U"，。、；：？！";
  std::string text;
  uint32_t seed = 20240607;
  for (int64_t i = 0; i < characters; ++i) {
    seed = seed * 1664525u + 1013904223u;
    pf::text::appendUtf8(text, common[(seed >> 8) % common.size()]);
  }
  return text;
}

// A line of /proc/self/status in kB ("VmRSS:", "VmHWM:").
long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return 0;
}

// Starts a peak measurement: memory freed earlier goes back to the system
// and the peak is set to what is resident now.
long startPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusKb("VmRSS:");
}

void report(benchmark::State& state, int64_t characters, long baseKb) {
  const long peakKb = statusKb("VmHWM:") - baseKb;
  state.counters["ns_per_char"] = benchmark::Counter(
      static_cast<double>(characters), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_mb"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["peak_kb_per_char"] = static_cast<double>(peakKb) / static_cast<double>(characters);
  state.counters["chars"] = static_cast<double>(characters);
}

void BM_LongMessageLayout(benchmark::State& state) {
  pf::setLogSink([](std::string_view) {});
  const std::string text = chineseText(state.range(0));
  const long base = startPeak();
  for (auto _ : state) {
    auto nodes = std::make_shared<RichTextNodes>();
    ChartBeanViews::convertStr(text, *nodes, nullptr);
    auto label = std::make_shared<RichMutiLabel>(nodes, pf::Point{21, 14}, 219);
    benchmark::DoNotOptimize(label->frame());
  }
  report(state, state.range(0), base);
}
BENCHMARK(BM_LongMessageLayout)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LongMessageShown(benchmark::State& state) {
  pf::setLogSink([](std::string_view) {});
  const std::string text = chineseText(state.range(0));
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  pf::ImageContext frame({320, 480}, true, 2);
  const long base = startPeak();
  for (auto _ : state) {
    ChartBean bean;
    bean.speakerName = "好友1";
    auto bubble = ChartBeanViews::bubbleView(bean, text, false, "2", false);
    auto list = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 480});
    list->addSubview(bubble);
    const float height = bubble->frame().origin.y + bubble->frame().size.height;
    list->setContentSize({320, height});
    list->setContentOffset({0, height > 480 ? height - 480 : 0});
    window->addSubview(list);
    pf::runViewUpdates();
    window->renderInContext(frame);
    list->removeFromSuperview();
  }
  report(state, state.range(0), base);
}
BENCHMARK(BM_LongMessageShown)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LongMessageNextFrame(benchmark::State& state) {
  pf::setLogSink([](std::string_view) {});
  const std::string text = chineseText(state.range(0));
  auto window = std::make_shared<pf::Window>(pf::Rect{0, 0, 320, 480});
  pf::ImageContext frame({320, 480}, true, 2);
  ChartBean bean;
  bean.speakerName = "好友1";
  auto bubble = ChartBeanViews::bubbleView(bean, text, false, "2", false);
  auto list = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, 320, 480});
  list->addSubview(bubble);
  const float height = bubble->frame().origin.y + bubble->frame().size.height;
  list->setContentSize({320, height});
  window->addSubview(list);
  pf::runViewUpdates();
  float offset = height > 480 ? height - 480 : 0;
  const long base = startPeak();
  for (auto _ : state) {
    offset = offset > 20 ? offset - 20 : height - 480;
    list->setContentOffset({0, std::max(0.0f, offset)});
    pf::runViewUpdates();
    window->renderInContext(frame);
  }
  state.counters["peak_mb"] = static_cast<double>(statusKb("VmHWM:") - base) / 1024.0;
  state.counters["chars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LongMessageNextFrame)->Arg(2000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LargeFileDownload(benchmark::State& state) {
  pf::setLogSink([](std::string_view) {});
  pf::RunLoop::main().attachToCurrentThread();
  const std::string home = pf::testing::makeTempHome();
  pf::Folders::setHome(home);
  const size_t size = static_cast<size_t>(state.range(0)) << 20;
  pf::testing::GeneratedBodyServer server(size);
  long peakKb = 0;
  for (auto _ : state) {
    auto bean = std::make_shared<FileRecBean>();
    // Assigned as characters: GCC 12 warns falsely on short literals here.
    bean->ownerId.assign(1, '1');
    bean->fileName = std::string("big.bin");
    bean->fileSize = std::to_string(size);
    bean->absUrl = server.url("/files/big.bin");
    bean->downFlag.assign(1, '0');
    bean->save();
    auto panel = std::make_shared<IMRecFileCtl>("[ekfile:" + std::to_string(bean->pk()) + "]");
    panel->view();
    const long base = startPeak();
    panel->goDownload();
    pf::RunLoop::main().runUntil([&] { return panel->state() != IMRecFileCtl::kDownloading; }, 300);
    peakKb = std::max(peakKb, statusKb("VmHWM:") - base);
    if (panel->state() != IMRecFileCtl::kDownloaded) state.SkipWithError("the download failed");
    panel->goDelete();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
  state.counters["peak_mb"] = static_cast<double>(peakKb) / 1024.0;
  pf::files::remove(home);
}
BENCHMARK(BM_LargeFileDownload)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
