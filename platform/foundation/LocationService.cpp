/*
 * Feeds location fixes, failures and known places to the services that are tracking, from pushed
 * values or a route file. Turning tracking on registers a service with the shared source state,
 * which reads the route if needed and starts one repeating timer for all trackers. Deliveries run
 * as main run loop tasks or timers: they copy the tracker list under the mutex, release it, then
 * call each service, which drops what belongs to an earlier session. The geocoder draws its places
 * from the same state and filters and sorts them by distance.
 */
#include "platform/foundation/LocationService.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {

// One registration: the service, held weakly so that tracking does not keep it alive, and the
// session it had when it registered.
struct Tracker {
  std::weak_ptr<LocationService> service;
  uint64_t session = 0;
};

struct SourceState {
  std::mutex mutex;
  std::vector<Tracker> trackers;
  // The route file, read once per home.
  bool routeRead = false;
  std::string routeHome;
  std::vector<Coordinate> fixes;
  std::vector<Placemark> routePlaces;
  double interval = 5;
  // Position in fixes. It survives while nobody tracks, so the next tracker resumes where the
  // route stood; only reading the route again sets it back to 0.
  size_t index = 0;
  TimerRef timer;
  // An empty list set here still replaces the route's places; only an unset optional falls back to
  // them.
  std::optional<std::vector<Placemark>> places;  // set by tests
};

SourceState& locationState() {
  static SourceState* s = new SourceState();  // used by timers until the process ends
  return *s;
}

std::optional<Coordinate> coordinateOf(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  auto lat = value.find("latitude"), lon = value.find("longitude");
  if (lat == value.end() || lon == value.end() || !lat->is_number() || !lon->is_number()) return std::nullopt;
  Coordinate c{lat->get<double>(), lon->get<double>()};
  // The limits themselves are allowed. Comparing with <= inside a negation also refuses NaN, which
  // a plain "> 90" test would let through.
  if (!(std::abs(c.latitude) <= 90 && std::abs(c.longitude) <= 180)) return std::nullopt;
  return c;
}

// Reads the current home's route file unless it has been read (lock held).
void readRouteLocked(SourceState& s) {
  const std::string home = Folders::home();
  // A changed home folder counts as unread, so the route and its position start over there.
  if (s.routeRead && s.routeHome == home) return;
  // Marked before the file is opened, so a missing or unusable file is remembered too and not
  // tried again until reset() or another home.
  s.routeRead = true;
  s.routeHome = home;
  s.fixes.clear();
  s.routePlaces.clear();
  s.interval = 5;
  s.index = 0;
  auto text = files::read(LocationSource::routeFilePath());
  if (!text) return;
  const nlohmann::json route = parseJson(*text);
  if (!route.is_object()) {
    log("location route: not a JSON object, no fixes");
    return;
  }
  // Zero, negative or non-numeric intervals keep the default of 5.
  if (auto it = route.find("interval"); it != route.end() && it->is_number() && it->get<double>() > 0)
    s.interval = it->get<double>();
  if (auto it = route.find("fixes"); it != route.end() && it->is_array()) {
    for (const auto& fix : *it) {
      // A bad entry is skipped without losing the rest: two good fixes and one with a text
      // latitude give two fixes.
      if (auto c = coordinateOf(fix)) s.fixes.push_back(*c);
    }
  }
  if (auto it = route.find("places"); it != route.end() && it->is_array()) {
    for (const auto& entry : *it) {
      auto c = coordinateOf(entry);
      if (!c) continue;
      Placemark place{*c, {}};
      for (const auto& [key, value] : entry.items()) {
        // Other keys are kept as they are spelled, but only with string values; numbers and nested
        // objects are left out.
        if (key != "latitude" && key != "longitude" && value.is_string())
          place.addressDictionary[key] = value.get<std::string>();
      }
      s.routePlaces.push_back(std::move(place));
    }
  }
}

// The services tracking now, with their sessions (lock held).
std::vector<Tracker> liveTrackersLocked(SourceState& s) {
  std::vector<Tracker> live;
  // Services that died are pruned here, so the caller gets a copy it can walk after releasing the
  // lock.
  std::erase_if(s.trackers, [](const Tracker& t) { return t.service.expired(); });
  for (const auto& t : s.trackers) live.push_back(t);
  return live;
}

void deliverToAll(const std::vector<Tracker>& trackers, const Coordinate& coordinate) {
  for (const auto& t : trackers) {
    if (auto service = t.service.lock()) service->deliver(coordinate, t.session);
  }
}

}  // namespace

LocationServiceDelegate::~LocationServiceDelegate() = default;

std::shared_ptr<LocationService> LocationService::make() {
  // The constructor is private, which rules out std::make_shared. Shared ownership is required
  // because turning tracking on calls shared_from_this().
  return std::shared_ptr<LocationService>(new LocationService());
}

LocationService::~LocationService() {
  // The weak references have already expired at this point, so trackingStopped() recognises this
  // service's entry by its failed lock().
  if (tracking_) LocationSource::trackingStopped();
}

void LocationService::setShowsUserLocation(bool shows) {
  if (shows == tracking_) return;
  tracking_ = shows;
  // Moves on both switching on and switching off: on gives 1, off 2, on again 3. A fix still
  // queued for session 1 then matches nothing. All three fields must be set before the source is
  // called, since it reads the session and the tracking flag.
  ++session_;
  locatedThisSession_ = false;
  if (shows) {
    LocationSource::trackingStarted(shared_from_this());
  } else {
    LocationSource::trackingStopped();
  }
}

void LocationService::deliver(const Coordinate& coordinate, uint64_t session) {
  if (!tracking_ || session != session_) return;
  // Stored before the delegate is called, so a delegate that asks for userLocation() sees the new
  // fix.
  userLocation_ = coordinate;
  locatedThisSession_ = true;
  if (auto d = delegate()) d->didUpdateUserLocation(*this, coordinate);
}

void LocationService::deliverFailure(const LocationError& error, uint64_t session) {
  if (!tracking_ || session != session_) return;
  if (auto d = delegate()) d->didFailToLocateUserWithError(*this, error);
}

std::string LocationSource::routeFilePath() {
  return files::join(files::join(Folders::library(), "Location"), "route.json");
}

// Receivers are chosen when the posted task runs, not at the call: a service that starts tracking
// in between gets the fix, one that stops does not.
void LocationSource::pushLocation(const Coordinate& coordinate) {
  RunLoop::main().post([coordinate] {
    std::vector<Tracker> trackers;
    {
      SourceState& s = locationState();
      std::lock_guard lock(s.mutex);
      trackers = liveTrackersLocked(s);
    }
    // Called after the lock is released, because a delegate may switch tracking on or off, which
    // takes the same non-recursive mutex.
    deliverToAll(trackers, coordinate);
  });
}

void LocationSource::pushFailure(const LocationError& error) {
  RunLoop::main().post([error] {
    std::vector<Tracker> trackers;
    {
      SourceState& s = locationState();
      std::lock_guard lock(s.mutex);
      trackers = liveTrackersLocked(s);
    }
    for (const auto& t : trackers) {
      if (auto service = t.service.lock()) service->deliverFailure(error, t.session);
    }
  });
}

void LocationSource::setPlaces(std::vector<Placemark> places) {
  SourceState& s = locationState();
  std::lock_guard lock(s.mutex);
  s.places = std::move(places);
}

void LocationSource::reset() {
  SourceState& s = locationState();
  std::lock_guard lock(s.mutex);
  if (s.timer) s.timer->invalidate();
  s.timer.reset();
  // Services that were tracking keep their own flag on but are no longer registered; they must be
  // switched off and on to hear from the source again.
  s.trackers.clear();
  s.places.reset();
  s.routeRead = false;
}

void LocationSource::trackingStarted(const std::shared_ptr<LocationService>& service) {
  SourceState& s = locationState();
  std::lock_guard lock(s.mutex);
  s.trackers.push_back({service, service->session_});
  readRouteLocked(s);
  if (s.fixes.empty()) {
    // Nothing to locate with unless somebody pushes a fix in time.
    const uint64_t session = service->session_;
    // Fires once. The captured session makes a wait from an earlier start harmless: after off and
    // on again, deliverFailure() drops it and the new start's own timer counts.
    RunLoop::main().scheduleTimer<LocationService>(
        LocationService::kFirstFixSeconds, false, service, [session](LocationService& me) {
          if (me.locatedThisSession_) return;
          me.deliverFailure({LocationError::kDomain, LocationError::kLocationUnknown,
                             "no fix: no location route (Library/Location/route.json) and none pushed"},
                            session);
        });
    return;
  }
  // A starting tracker learns where the device is at once.
  const Coordinate current = s.fixes[std::min(s.index, s.fixes.size() - 1)];
  std::weak_ptr<LocationService> weak = service;
  const uint64_t session = service->session_;
  // Posted rather than delivered directly, since the source mutex is held here and the delegate
  // may call back into the source.
  RunLoop::main().post([weak, session, current] {
    if (auto me = weak.lock()) me->deliver(current, session);
  });
  // One timer serves all trackers, so a second one joining does not disturb the pace. None is
  // started at the last fix: with two fixes and index 1, 1 + 1 < 2 is false.
  if ((!s.timer || !s.timer->isValid()) && s.index + 1 < s.fixes.size()) {
    s.timer = RunLoop::main().scheduleTimer(s.interval, true, [] {
      std::vector<Tracker> trackers;
      Coordinate next;
      {
        SourceState& st = locationState();
        std::lock_guard lock(st.mutex);
        // With two fixes the first tick moves to index 1 and delivers; the second finds nothing
        // ahead and ends the timer. Adding to the index instead of subtracting from the size also
        // holds for an empty list, where size() - 1 would wrap.
        if (st.index + 1 >= st.fixes.size()) {
          if (st.timer) st.timer->invalidate();
          return;
        }
        next = st.fixes[++st.index];
        trackers = liveTrackersLocked(st);
      }
      deliverToAll(trackers, next);
    });
  }
}

void LocationSource::trackingStopped() {
  SourceState& s = locationState();
  std::lock_guard lock(s.mutex);
  // Drops every stale entry, not just the caller's: dead services, those switched off, and those
  // registered under an earlier session.
  std::erase_if(s.trackers, [](const Tracker& t) {
    auto service = t.service.lock();
    return !service || !service->tracking_ || service->session_ != t.session;
  });
  if (s.trackers.empty() && s.timer) {
    s.timer->invalidate();
    s.timer.reset();
  }
}

std::vector<Placemark> LocationSource::places() {
  SourceState& s = locationState();
  std::lock_guard lock(s.mutex);
  if (s.places) return *s.places;
  readRouteLocked(s);
  return s.routePlaces;
}

// Haversine formula on a sphere, with degrees turned into radians first. One degree of latitude
// along a meridian gives about 111,195 metres. The min() keeps rounding from pushing the asin
// argument above 1 for opposite points, which would yield NaN.
double Geocoder::distance(const Coordinate& a, const Coordinate& b) {
  constexpr double kEarthRadius = 6371000;
  constexpr double kRad = std::numbers::pi / 180;
  const double dLat = (b.latitude - a.latitude) * kRad;
  const double dLon = (b.longitude - a.longitude) * kRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

void Geocoder::reverseGeocodeLocation(const Coordinate& location, Completion completion) {
  std::vector<Placemark> found;
  for (auto& place : LocationSource::places()) {
    if (distance(place.coordinate, location) <= LocationSource::kPlaceRadiusMetres) found.push_back(std::move(place));
  }
  // Stable, so places equally far away keep the order in which they were listed.
  std::stable_sort(found.begin(), found.end(), [&](const Placemark& a, const Placemark& b) {
    return distance(a.coordinate, location) < distance(b.coordinate, location);
  });
  // The search is done at the call, so places set afterwards do not change this answer; only the
  // completion waits for the run loop.
  RunLoop::main().post([found = std::move(found), completion = std::move(completion)] {
    if (!completion) return;
    if (found.empty()) {
      completion({}, LocationError{LocationError::kDomain, LocationError::kGeocodeFoundNoResult, "no place found"});
    } else {
      completion(found, std::nullopt);
    }
  });
}

}  // namespace pf
