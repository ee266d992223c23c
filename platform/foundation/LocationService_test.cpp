#include "platform/foundation/LocationService.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"

namespace location_service_test {

struct Recorder : pf::LocationServiceDelegate {
  std::vector<pf::Coordinate> fixes;
  std::vector<int> failures;
  void didUpdateUserLocation(pf::LocationService&, const pf::Coordinate& c) override { fixes.push_back(c); }
  void didFailToLocateUserWithError(pf::LocationService&, const pf::LocationError& e) override {
    failures.push_back(e.code);
  }
};

class LocationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::LocationSource::reset();
    clock = pf::installManualClock(1700000000);
  }
  void TearDown() override { pf::LocationSource::reset(); }
  std::shared_ptr<pf::LocationService> tracker(const std::shared_ptr<Recorder>& recorder) {
    auto service = pf::LocationService::make();
    service->setDelegate(recorder);
    return service;
  }
  std::shared_ptr<pf::ManualClock> clock;
};

const pf::Coordinate kFutian{22.5431, 114.0579};
const pf::Coordinate kNanshan{22.5333, 113.9304};  // about 13 km west

TEST_F(LocationServiceTest, FixesAndFailuresReachOnlyTrackingServicesOnTheMainRunLoop) {
  auto on = std::make_shared<Recorder>(), off = std::make_shared<Recorder>();
  auto tracking = tracker(on), idle = tracker(off);
  tracking->setShowsUserLocation(true);
  pf::LocationSource::pushLocation(kFutian);
  pf::LocationSource::pushFailure({pf::LocationError::kDomain, pf::LocationError::kDenied, "denied"});
  EXPECT_TRUE(on->fixes.empty());  // not before the run loop turns
  pf::RunLoop::main().drain();
  EXPECT_EQ(on->fixes, std::vector<pf::Coordinate>{kFutian});
  EXPECT_EQ(on->failures, std::vector<int>{pf::LocationError::kDenied});
  EXPECT_EQ(tracking->userLocation(), kFutian);
  EXPECT_TRUE(off->fixes.empty());

  // Turned off with a fix on its way: it never arrives.
  pf::LocationSource::pushLocation(kNanshan);
  tracking->setShowsUserLocation(false);
  pf::RunLoop::main().drain();
  EXPECT_EQ(on->fixes.size(), 1u);
  tracking->setShowsUserLocation(true);
  // A service that goes away while tracking is simply forgotten.
  tracking.reset();
  pf::LocationSource::pushLocation(kNanshan);
  pf::RunLoop::main().drain();
  EXPECT_EQ(on->fixes.size(), 1u);
}

// Without a route a tracker that got no fix in its wait hears that the
// location is unknown, once; one that got a fix, or stopped, hears nothing.
TEST_F(LocationServiceTest, WithoutARouteATrackerWithoutAFixHearsTheLocationIsUnknown) {
  auto waiting = std::make_shared<Recorder>(), fixed = std::make_shared<Recorder>(),
       stopped = std::make_shared<Recorder>();
  auto a = tracker(waiting), b = tracker(fixed), c = tracker(stopped);
  for (auto& service : {a, b, c}) service->setShowsUserLocation(true);
  c->setShowsUserLocation(false);
  clock->advance(pf::LocationService::kFirstFixSeconds - 1);
  pf::LocationSource::pushLocation(kFutian);
  // Pushed fixes reach only services still tracking: stop the first in
  // between, and start it again so its new wait begins now.
  a->setShowsUserLocation(false);
  pf::RunLoop::main().drain();
  a->setShowsUserLocation(true);
  clock->advance(1);
  pf::RunLoop::main().drain();
  EXPECT_TRUE(waiting->failures.empty()) << "its wait began again";
  EXPECT_TRUE(fixed->failures.empty());
  EXPECT_TRUE(stopped->failures.empty());
  clock->advance(pf::LocationService::kFirstFixSeconds);
  pf::RunLoop::main().drain();
  EXPECT_EQ(waiting->failures, std::vector<int>{pf::LocationError::kLocationUnknown});
  EXPECT_TRUE(fixed->failures.empty());
  EXPECT_TRUE(stopped->failures.empty());
  clock->advance(60);
  EXPECT_EQ(waiting->failures.size(), 1u);
}

TEST_F(LocationServiceTest, TheRouteFileMovesWhileSomebodyTracksAndNamesItsPlaces) {
  ASSERT_TRUE(pf::files::makeDirs(pf::files::join(pf::Folders::library(), "Location")));
  ASSERT_TRUE(pf::files::atomicWrite(pf::LocationSource::routeFilePath(), R"({
    "interval": 3,
    "fixes": [{"latitude": 22.5431, "longitude": 114.0579}, {"latitude": 22.5333, "longitude": 113.9304},
              {"latitude": "bad"}],
    "places": [{"latitude": 22.5430, "longitude": 114.0580, "State": "广东省", "City": "深圳市",
                "SubLocality": "福田区", "Street": "深南大道"},
               {"latitude": 22.5500, "longitude": 114.0600, "State": "广东省", "City": "深圳市"}]})"));
  auto recorder = std::make_shared<Recorder>();
  auto service = tracker(recorder);
  service->setShowsUserLocation(true);
  pf::RunLoop::main().drain();
  EXPECT_EQ(recorder->fixes, std::vector<pf::Coordinate>{kFutian});
  clock->advance(2.9);
  EXPECT_EQ(recorder->fixes.size(), 1u);
  clock->advance(0.1);
  EXPECT_EQ(recorder->fixes, (std::vector<pf::Coordinate>{kFutian, kNanshan}));
  clock->advance(30);  // the route stays at its last fix
  EXPECT_EQ(recorder->fixes.size(), 2u);

  // Nearest first; nothing within reach is an error. Answers come later.
  std::vector<std::vector<std::string>> answers;
  auto ask = [&](const pf::Coordinate& where) {
    pf::Geocoder::reverseGeocodeLocation(where, [&](const auto& placemarks, const auto& error) {
      std::vector<std::string> streets;
      for (auto& p : placemarks) {
        auto it = p.addressDictionary.find("Street");
        streets.push_back(it == p.addressDictionary.end() ? "(none)" : it->second);
      }
      if (error) streets.push_back("error " + std::to_string(error->code));
      answers.push_back(streets);
    });
  };
  ask({22.5432, 114.0578});
  ask(kNanshan);
  EXPECT_TRUE(answers.empty());
  pf::RunLoop::main().drain();
  EXPECT_EQ(answers, (std::vector<std::vector<std::string>>{{"深南大道", "(none)"}, {"error 8"}}));

  // Places a test sets replace the file's.
  pf::LocationSource::setPlaces({{kNanshan, {{"City", "深圳市"}, {"Street", "科苑路"}}}});
  ask(kNanshan);
  pf::RunLoop::main().drain();
  EXPECT_EQ(answers.back(), std::vector<std::string>{"科苑路"});
}

}  // namespace location_service_test
