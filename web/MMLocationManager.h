#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/LocationService.h"

// The process-wide location helper of the account pages: it tracks the
// user's location with a hidden map view, names the place through the
// reverse geocoder, keeps the last coordinate, state, city and address
// (also across launches, in the user defaults "MMLast…") and hands them to
// the completions callers register.
//
// A request stores its completions (replacing earlier ones of the same
// kind) and starts locating. Each location update is stored and geocoded;
// the first geocoding that ends delivers every pending completion once, in
// the order coordinate, state, city, address, with the last known values.
// A place found also stops locating; none found lets locating go on. A
// failure to locate stops locating, calls the error completion once (the
// request that registered it hears why) and keeps the other completions
// for the next request. Main thread only, but for shareLocation.
class MMLocationManager : public pf::LocationServiceDelegate, public std::enable_shared_from_this<MMLocationManager> {
 public:
  using LocationBlock = std::function<void(const pf::Coordinate& coordinate)>;
  using TextBlock = std::function<void(const std::string& text)>;
  using ErrorBlock = std::function<void(const pf::LocationError& error)>;

  static constexpr const char* kLastLongitude = "MMLastLongitude";
  static constexpr const char* kLastLatitude = "MMLastLatitude";
  static constexpr const char* kLastState = "MMLastState";
  static constexpr const char* kLastCity = "MMLastCity";
  static constexpr const char* kLastAddress = "MMLastAddress";

  // The helper, made once (from any thread) and kept for the run.
  static std::shared_ptr<MMLocationManager> shareLocation();
  // Tests: the next shareLocation makes a new helper (as a new launch would).
  static void resetShared();

  // Reads the stored last values.
  MMLocationManager();

  void getLocationCoordinate(LocationBlock locationBlock);
  void getLocationCoordinateWithAddress(LocationBlock locationBlock, TextBlock addressBlock);
  void getLocationCoordinateWithStateWithCity(LocationBlock locationBlock, TextBlock stateBlock, TextBlock cityBlock);
  void getLocationCoordinateWithStateWithCity(LocationBlock locationBlock, TextBlock stateBlock, TextBlock cityBlock,
                                              ErrorBlock errorBlock);
  void getAddress(TextBlock addressBlock);
  void getCity(TextBlock cityBlock);
  void getState(TextBlock stateBlock);
  void getCityError(TextBlock cityBlock, ErrorBlock errorBlock);

  // A new hidden map view tracking the user (replacing any other).
  void startLocation();
  // Tracking off and the map view dropped.
  void stopLocation();

  void didUpdateUserLocation(pf::LocationService& service, const pf::Coordinate& coordinate) override;
  void didFailToLocateUserWithError(pf::LocationService& service, const pf::LocationError& error) override;

  const std::shared_ptr<pf::LocationService>& mapView() const { return mapView_; }
  const pf::Coordinate& lastCoordinate() const { return lastCoordinate_; }
  const std::string& lastCity() const { return lastCity_; }
  const std::string& lastState() const { return lastState_; }
  const std::string& lastAddress() const { return lastAddress_; }
  float latitude() const { return latitude_; }
  float longitude() const { return longitude_; }
  // Completions waiting for a place (the error completion aside).
  bool hasPendingCompletions() const { return locationBlock_ || cityBlock_ || stateBlock_ || addressBlock_; }

 private:
  void geocoded(const std::vector<pf::Placemark>& placemarks);

  std::shared_ptr<pf::LocationService> mapView_;
  pf::Coordinate lastCoordinate_;
  std::string lastCity_;
  std::string lastState_;
  std::string lastAddress_;
  float latitude_ = 0;
  float longitude_ = 0;
  LocationBlock locationBlock_;
  TextBlock cityBlock_;
  TextBlock stateBlock_;
  TextBlock addressBlock_;
  ErrorBlock errorBlock_;
};
