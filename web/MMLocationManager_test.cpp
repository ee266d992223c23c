/*
 * Checks the way from a simulated location update through the shared helper to the script a page
 * receives, and the way a failure reaches the page's callback. A test registers places with
 * placeAt, sends the request with ask and then pushes an update with locate, which drains the main
 * run loop so that the completions have run before the checks. The request must come first, since
 * an update reaches the helper only while it is locating. Helper and location source are
 * process-wide, so the fixture resets both around each test.
 */
#include "web/MMLocationManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "web/GetLocationInfoPlugin.h"
#include "web/WebTestKit.h"

namespace mm_location_manager_test {

using Status = WebShellPluginResult::Status;

// Both texts must equal what the plug-in writes around the literal; with any difference
// locationCalls skips the script and finds no call.
constexpr const char* kPrefix = "var iosRetSource = ";
constexpr const char* kSuffix = ";getLocationInfo(iosRetSource);";

// kNearby is 0.0002 degrees from kFutian in each direction, close enough to be named by a place
// registered there. kSea is too far away for that.
const pf::Coordinate kFutian{22.5431, 114.0579};
const pf::Coordinate kNearby{22.5433, 114.0581};
const pf::Coordinate kSea{21.0, 115.0};

// The values the page's getLocationInfo calls got, read back from their
// literals.
std::vector<nlohmann::json> locationCalls(const pf::RecordingWebPage& page) {
  std::vector<nlohmann::json> calls;
  for (const auto& script : page.scripts()) {
    if (script.rfind(kPrefix, 0) != 0 || !script.ends_with(kSuffix)) continue;
    // The prefix has 19 characters and the suffix 31, so a script of 100 characters leaves a
    // literal of 50.
    const std::string literal = script.substr(
        std::string(kPrefix).size(), script.size() - std::string(kPrefix).size() - std::string(kSuffix).size());
    // Two layers are undone: the inner parse turns the literal into a string, the outer one turns
    // that string into the object.
    calls.push_back(nlohmann::json::parse(nlohmann::json::parse(literal).get<std::string>()));
  }
  return calls;
}

class Location : public webtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    pf::LocationSource::reset();
    MMLocationManager::resetShared();
  }
  void TearDown() override {
    // The helper goes first, so its tracking is off before the source is reset.
    MMLocationManager::resetShared();
    pf::LocationSource::reset();
    ShellFixture::TearDown();
  }
  std::string ask() { return run("GetLocationInfo", "getLocationInfoPlugin"); }
  void locate(const pf::Coordinate& where) {
    pf::LocationSource::pushLocation(where);
    pf::RunLoop::main().drain();
  }
  static void placeAt(const pf::Coordinate& where, std::map<std::string, std::string> address) {
    pf::LocationSource::setPlaces({{where, std::move(address)}});
  }
};

TEST_F(Location, AnUpdateIsNamedAndReachesThePageOnceWithEveryCharacterKept) {
  // The quotes, backslash and blanks pass through JSON and then the script literal, so wrong
  // escaping in either layer would change the value read back.
  placeAt(kFutian,
          {{"State", "广东 \"省\"\\"}, {"City", "深圳 市"}, {"SubLocality", "福田区"}, {"Street", "深南 大道"}});
  EXPECT_EQ(ask(), answer(withStatus(Status::NoResult)));
  EXPECT_TRUE(logged("plugin - getLocationInfo.begin"));
  EXPECT_TRUE(logged("plugin - getLocationInfo.end"));
  EXPECT_TRUE(locationCalls(*page).empty());

  // The update is at kNearby but the place at kFutian: the page must get the update's coordinates,
  // 22.5433 written as "22.543300", with the names of the place.
  locate(kNearby);
  EXPECT_EQ(locationCalls(*page), (std::vector<nlohmann::json>{{{"province", "广东 \"省\"\\"},
                                                                {"city", "深圳 市"},
                                                                {"latitude", "22.543300"},
                                                                {"lontitude", "114.058100"}}}));
  EXPECT_TRUE(logged("plugin - 1--22.543300,114.058100"));
  EXPECT_TRUE(logged("plugin - 2--广东 \"省\"\\"));
  EXPECT_TRUE(logged("plugin - 3--深圳 市"));
  auto helper = MMLocationManager::shareLocation();
  EXPECT_EQ(helper->mapView(), nullptr);  // a place found ends locating
  EXPECT_FALSE(helper->hasPendingCompletions());
  // No map view and no completion are left, so this update adds no second call.
  locate(kNearby);
  EXPECT_EQ(locationCalls(*page).size(), 1u);

  // The next launch's helper starts from the stored values.
  auto& defaults = pf::UserDefaults::standard();
  EXPECT_EQ(defaults.number("MMLastLatitude"), kNearby.latitude);
  EXPECT_EQ(defaults.number("MMLastLongitude"), kNearby.longitude);
  EXPECT_EQ(defaults.string("MMLastAddress"), "广东 \"省\"\\深圳 市福田区深南 大道");
  MMLocationManager::resetShared();
  // The old object is still held by helper, so the new one can't reuse its address and the
  // comparison below is meaningful.
  auto next = MMLocationManager::shareLocation();
  EXPECT_NE(next, helper);
  EXPECT_EQ(next->lastState(), "广东 \"省\"\\");
  EXPECT_EQ(next->lastCity(), "深圳 市");
  EXPECT_EQ(next->lastAddress(), "广东 \"省\"\\深圳 市福田区深南 大道");
  // The constructor narrows the stored numbers to float, so the expected values are narrowed the
  // same way.
  EXPECT_EQ(next->latitude(), static_cast<float>(kNearby.latitude));
  EXPECT_EQ(next->longitude(), static_cast<float>(kNearby.longitude));
  EXPECT_EQ(next->lastCoordinate().latitude, static_cast<float>(kNearby.latitude));
}

TEST_F(Location, OfTwoPagesAskingInOneRunOnlyTheSecondIsCalled) {
  placeAt(kFutian, {{"State", "广东省"}, {"City", "深圳市"}});
  auto second = std::make_shared<openCtl>();
  second->init(AppContextImpl::instance());
  second->beginAppearanceTransition(true, false);
  second->endAppearanceTransition();
  pf::RunLoop::main().drain();
  auto secondPage = second->webView()->recordingPage();

  ask();
  // ask() goes through the fixture's own page, so the second page's command is built by hand and
  // executed on its controller.
  WebShellCommand c;
  c.callbackId = "cb2";
  c.className = "GetLocationInfo";
  c.methodName = "getLocationInfoPlugin";
  ASSERT_TRUE(second->executeCommand(c));
  locate(kFutian);
  // Both requests used the same helper, and the second one's completions took the slots of the
  // first before the update came.
  EXPECT_TRUE(locationCalls(*page).empty());
  ASSERT_EQ(locationCalls(*secondPage).size(), 1u);
  EXPECT_EQ(locationCalls(*secondPage)[0]["city"], "深圳市");
}

TEST_F(Location, WithoutAPlaceThePageGetsEmptyNamesAndLocatingGoesOn) {
  ask();
  // No place is registered, so the geocoder returns an empty list and the completions run with
  // names that are still empty.
  locate(kSea);
  EXPECT_EQ(locationCalls(*page),
            (std::vector<nlohmann::json>{
                {{"province", ""}, {"city", ""}, {"latitude", "21.000000"}, {"lontitude", "115.000000"}}}));
  auto helper = MMLocationManager::shareLocation();
  ASSERT_NE(helper->mapView(), nullptr);
  EXPECT_TRUE(helper->mapView()->showsUserLocation());
  // A failure of the locating that goes on is not told to the page, which
  // has its answer; the locating itself stops.
  const size_t answered = page->scripts().size();
  pf::LocationSource::pushFailure({pf::LocationError::kDomain, pf::LocationError::kDenied, "denied"});
  pf::RunLoop::main().drain();
  EXPECT_EQ(page->scripts().size(), answered);
  EXPECT_EQ(helper->mapView(), nullptr);
  // The failure ended locating, so a new request has to start it again; its completion does
  // nothing.
  helper->getState([](const std::string&) {});

  // Later updates only change the stored values, until a place is found.
  placeAt(kFutian, {{"State", "广东省"}, {"City", "深圳市"}, {"Street", "深南大道"}});
  // This update uses up the state completion but finds no place, so the map view stays until the
  // one at kFutian.
  locate(kSea);
  EXPECT_NE(helper->mapView(), nullptr);
  locate(kFutian);
  EXPECT_EQ(helper->mapView(), nullptr);
  EXPECT_EQ(locationCalls(*page).size(), 1u);
  // No "SubLocality": state, city and street.
  EXPECT_EQ(helper->lastAddress(), "广东省深圳市深南大道");
  std::string address;
  // The place found above ended locating. getAddress starts it again and answers with the next
  // update, not at once from the stored address.
  helper->getAddress([&](const std::string& a) { address = a; });
  locate(kFutian);
  EXPECT_EQ(address, "广东省深圳市深南大道");
}

// A failure answers the page's waiting callback with why, calls no
// getLocationInfo and keeps the completions for the next request.
TEST_F(Location, AFailureAnswersThePageWhyAndKeepsTheCompletionsForTheNextRequest) {
  placeAt(kFutian, {{"State", "广东省"}, {"City", "深圳市"}});
  ask();
  // The count marks where the failure's scripts begin, so the check below ignores earlier ones.
  const size_t before = page->scripts().size();
  pf::LocationSource::pushFailure({pf::LocationError::kDomain, pf::LocationError::kDenied, "denied"});
  pf::RunLoop::main().drain();
  const auto scripts = page->scripts();
  const std::string why = answer(withStatus(Status::Error, "定位服务未开启或未获授权"));
  EXPECT_EQ(std::count(scripts.begin() + static_cast<std::ptrdiff_t>(before), scripts.end(), why), 1);
  auto helper = MMLocationManager::shareLocation();
  EXPECT_EQ(helper->mapView(), nullptr);
  // The error completion isn't counted here, so this shows that completions waiting for a place
  // survived the failure.
  EXPECT_TRUE(helper->hasPendingCompletions());
  locate(kFutian);  // nobody locates any more
  EXPECT_TRUE(locationCalls(*page).empty());

  // The next request locates again; the page's completions were kept.
  std::string state;
  // This takes over the page's state slot but leaves its coordinate and city completions. The city
  // one sends the script, so the page is still called once.
  helper->getState([&](const std::string& s) { state = s; });
  locate(kFutian);
  EXPECT_EQ(state, "广东省");
  EXPECT_EQ(locationCalls(*page).size(), 1u);
}

TEST_F(Location, WithoutARouteThePageHearsTheLocationIsUnknownAfterTheWait) {
  // Installed before the request, so the wait for a first fix is measured on this clock from its
  // start.
  auto clock = pf::installManualClock(1700000000);
  EXPECT_EQ(ask(), answer(withStatus(Status::NoResult)));
  const size_t before = page->scripts().size();
  // Half a second before the wait ends nothing may be sent; the remaining half second must bring
  // exactly one script.
  clock->advance(pf::LocationService::kFirstFixSeconds - 0.5);
  EXPECT_EQ(page->scripts().size(), before);
  clock->advance(0.5);
  const auto scripts = page->scripts();
  ASSERT_EQ(scripts.size(), before + 1);
  // Why: this device has no location source.
  EXPECT_EQ(scripts.back(), answer(withStatus(Status::Error, "暂时无法确定您的位置：本机没有位置来源")));
  EXPECT_TRUE(locationCalls(*page).empty());
}

TEST_F(Location, ALocationSourceWithoutAFixInTimeSaysSo) {
  // A route file that gives no fix: there is a source, it just found nothing.
  const std::string route = pf::LocationSource::routeFilePath();
  // The path up to its last slash is the directory, which is made before the file is written into
  // it.
  ASSERT_TRUE(pf::files::makeDirs(route.substr(0, route.rfind('/'))));
  ASSERT_TRUE(pf::files::atomicWrite(pf::LocationSource::routeFilePath(), R"({"interval": 5, "fixes": []})"));
  // The fixture's reset ran before the route file was written, so the source is reset again now
  // that it exists.
  pf::LocationSource::reset();
  auto clock = pf::installManualClock(1700000000);
  ask();
  const size_t before = page->scripts().size();
  clock->advance(pf::LocationService::kFirstFixSeconds);
  const auto scripts = page->scripts();
  ASSERT_EQ(scripts.size(), before + 1);
  // failureText looks only at whether the file exists, so an empty list of fixes still gives the
  // text about a missing signal.
  EXPECT_EQ(scripts.back(), answer(withStatus(Status::Error, "暂时无法确定您的位置：没有收到定位信号")));
}

}  // namespace mm_location_manager_test
