/*
 * Feeds one-shot completions from location updates. A request fills its completion slots and
 * restarts the map view; each update is stored and sent to the geocoder, whose answer comes back
 * to geocoded, where the names are saved and the slots are emptied. The callers share one slot for
 * each kind of completion, so a later request can displace an earlier one. The mutex guards only
 * the shared pointer, not the helper's own state. A helper must be owned by a shared_ptr before it
 * starts, because its callbacks reach it through weak_from_this.
 */
#include "web/MMLocationManager.h"

#include <mutex>

#include "platform/foundation/UserDefaults.h"

namespace {

std::mutex gSharedMutex;
std::shared_ptr<MMLocationManager> gShared;

std::string textOf(const pf::Placemark& place, const char* key) {
  auto it = place.addressDictionary.find(key);
  // A missing part becomes empty text, so an address with only "State" and "Street" is just those
  // two joined.
  return it == place.addressDictionary.end() ? std::string() : it->second;
}

// Runs a completion once: it is taken out first, so one it registers anew
// stays.
template <class Block, class... Args>
void runOnce(Block& block, const Args&... args) {
  if (!block) return;
  // A moved-from std::function has no promised state, so the slot is cleared explicitly before the
  // call.
  Block taken = std::move(block);
  block = nullptr;
  taken(args...);
}

}  // namespace

std::shared_ptr<MMLocationManager> MMLocationManager::shareLocation() {
  std::lock_guard lock(gSharedMutex);
  if (!gShared) gShared = std::make_shared<MMLocationManager>();
  return gShared;
}

void MMLocationManager::resetShared() {
  std::shared_ptr<MMLocationManager> old;
  {
    // Only the swap happens under the lock. The old helper is stopped after it is released, so
    // nothing reached from there can block on this non-recursive mutex.
    std::lock_guard lock(gSharedMutex);
    old.swap(gShared);
  }
  if (old) old->stopLocation();
}

MMLocationManager::MMLocationManager() {
  auto& defaults = pf::UserDefaults::standard();
  longitude_ = static_cast<float>(defaults.number(kLastLongitude));
  latitude_ = static_cast<float>(defaults.number(kLastLatitude));
  // Starts with float precision; the first update replaces it with the full coordinate, while
  // latitude_ and longitude_ keep the values read here.
  lastCoordinate_ = {latitude_, longitude_};
  lastState_ = defaults.string(kLastState).value_or("");
  lastCity_ = defaults.string(kLastCity).value_or("");
  lastAddress_ = defaults.string(kLastAddress).value_or("");
}

void MMLocationManager::getLocationCoordinate(LocationBlock locationBlock) {
  locationBlock_ = std::move(locationBlock);
  startLocation();
}

void MMLocationManager::getLocationCoordinateWithAddress(LocationBlock locationBlock, TextBlock addressBlock) {
  locationBlock_ = std::move(locationBlock);
  addressBlock_ = std::move(addressBlock);
  startLocation();
}

void MMLocationManager::getLocationCoordinateWithStateWithCity(LocationBlock locationBlock, TextBlock stateBlock,
                                                               TextBlock cityBlock) {
  locationBlock_ = std::move(locationBlock);
  stateBlock_ = std::move(stateBlock);
  cityBlock_ = std::move(cityBlock);
  startLocation();
}

void MMLocationManager::getLocationCoordinateWithStateWithCity(LocationBlock locationBlock, TextBlock stateBlock,
                                                               TextBlock cityBlock, ErrorBlock errorBlock) {
  // The shorter overload doesn't touch errorBlock_, so what is set here stays in place for this
  // request.
  errorBlock_ = std::move(errorBlock);
  getLocationCoordinateWithStateWithCity(std::move(locationBlock), std::move(stateBlock), std::move(cityBlock));
}

void MMLocationManager::getAddress(TextBlock addressBlock) {
  addressBlock_ = std::move(addressBlock);
  startLocation();
}

void MMLocationManager::getCity(TextBlock cityBlock) {
  cityBlock_ = std::move(cityBlock);
  startLocation();
}

void MMLocationManager::getState(TextBlock stateBlock) {
  stateBlock_ = std::move(stateBlock);
  startLocation();
}

void MMLocationManager::getCityError(TextBlock cityBlock, ErrorBlock errorBlock) {
  cityBlock_ = std::move(cityBlock);
  errorBlock_ = std::move(errorBlock);
  startLocation();
}

void MMLocationManager::startLocation() {
  // The old map view must have its tracking turned off before the pointer to it is replaced.
  stopLocation();
  mapView_ = pf::LocationService::make();
  mapView_->setDelegate(weak_from_this());
  mapView_->setShowsUserLocation(true);
}

void MMLocationManager::stopLocation() {
  if (!mapView_) return;
  mapView_->setShowsUserLocation(false);
  mapView_.reset();
}

void MMLocationManager::didUpdateUserLocation(pf::LocationService& /*service*/, const pf::Coordinate& coordinate) {
  lastCoordinate_ = coordinate;
  auto& defaults = pf::UserDefaults::standard();
  defaults.setNumber(kLastLongitude, coordinate.longitude);
  defaults.setNumber(kLastLatitude, coordinate.latitude);
  // Every update is named on its own.
  std::weak_ptr<MMLocationManager> weak = weak_from_this();
  pf::Geocoder::reverseGeocodeLocation(coordinate, [weak](const auto& placemarks, const auto& /*error*/) {
    if (auto me = weak.lock()) me->geocoded(placemarks);
  });
}

void MMLocationManager::geocoded(const std::vector<pf::Placemark>& placemarks) {
  // With several places the names of the last one remain, and the repeated stopLocation does
  // nothing. With none, the earlier names stay and are what the completions below receive.
  for (const auto& place : placemarks) {
    lastState_ = textOf(place, "State");
    lastCity_ = textOf(place, "City");
    lastAddress_ = lastState_ + lastCity_ + textOf(place, "SubLocality") + textOf(place, "Street");
    auto& defaults = pf::UserDefaults::standard();
    defaults.setString(kLastState, lastState_);
    defaults.setString(kLastCity, lastCity_);
    defaults.setString(kLastAddress, lastAddress_);
    stopLocation();
  }
  // City has to follow coordinate and state: GetLocationInfoPlugin sends its script from the city
  // completion and needs the other two values by then.
  runOnce(locationBlock_, lastCoordinate_);
  runOnce(stateBlock_, lastState_);
  runOnce(cityBlock_, lastCity_);
  runOnce(addressBlock_, lastAddress_);
  // The page has its answer: a later failure of the locating that goes on
  // (no place found yet) is not told to it as well.
  errorBlock_ = nullptr;
}

void MMLocationManager::didFailToLocateUserWithError(pf::LocationService& /*service*/, const pf::LocationError& error) {
  // Stopping comes first, so a new request made inside the error completion keeps the map view it
  // starts.
  stopLocation();
  // Whoever asked to hear of a failure does (a page that would otherwise
  // wait for ever).
  runOnce(errorBlock_, error);
}
