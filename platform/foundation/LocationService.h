#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The device's location: the user-location tracking of a (hidden) map view
// and the reverse geocoder. A device backend could stand behind the same
// interface; here fixes come from the location source: what tests push,
// else the route file "Library/Location/route.json" under the home folder:
//   {"interval": 5,
//    "fixes": [{"latitude": 22.5431, "longitude": 114.0579}, ...],
//    "places": [{"latitude": 22.5431, "longitude": 114.0579,
//                "State": "广东省", "City": "深圳市", "SubLocality": "福田区", "Street": "深南大道"}]}
// A tracker that turns tracking on gets the route's current fix on the next
// run-loop turn; while anybody tracks, the route moves to its next fix every
// "interval" seconds (of the run loop's clock) and stays at the last one.
// Without a route to give a fix (no file, none in it), a tracker that has
// heard of no fix kFirstFixSeconds after it turned tracking on hears that
// the location is unknown, as a device without a fix tells it.
// Everything reaches its receiver on the main run loop.
namespace pf {

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const Coordinate&) const = default;
};

struct LocationError {
  static constexpr const char* kDomain = "kCLErrorDomain";
  static constexpr int kLocationUnknown = 0;
  static constexpr int kDenied = 1;
  static constexpr int kGeocodeFoundNoResult = 8;
  std::string domain = kDomain;
  int code = kLocationUnknown;
  std::string description;
};

class LocationService;

class LocationServiceDelegate {
 public:
  virtual ~LocationServiceDelegate();
  virtual void didUpdateUserLocation(LocationService& /*service*/, const Coordinate& /*coordinate*/) {}
  virtual void didFailToLocateUserWithError(LocationService& /*service*/, const LocationError& /*error*/) {}
};

// One map view's user-location tracking. While it is on, every fix and
// failure of the source reaches the delegate (held weakly). Turning it off
// drops what is on its way.
class LocationService : public std::enable_shared_from_this<LocationService> {
 public:
  static constexpr double kFirstFixSeconds = 10;

  static std::shared_ptr<LocationService> make();
  ~LocationService();

  void setDelegate(std::weak_ptr<LocationServiceDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<LocationServiceDelegate> delegate() const { return delegate_.lock(); }
  void setShowsUserLocation(bool shows);
  bool showsUserLocation() const { return tracking_; }
  // The last fix reported to the delegate.
  const std::optional<Coordinate>& userLocation() const { return userLocation_; }

  // The source's deliveries: dropped unless tracking is on since `session`.
  void deliver(const Coordinate& coordinate, uint64_t session);
  void deliverFailure(const LocationError& error, uint64_t session);

 private:
  friend class LocationSource;
  LocationService() = default;

  std::weak_ptr<LocationServiceDelegate> delegate_;
  bool tracking_ = false;
  uint64_t session_ = 0;  // counts tracking turned on; stale deliveries are dropped
  bool locatedThisSession_ = false;
  std::optional<Coordinate> userLocation_;
};

// A place the geocoder knows: its position and address dictionary
// ("State", "City", "SubLocality", "Street", ...).
struct Placemark {
  Coordinate coordinate;
  std::map<std::string, std::string> addressDictionary;
};

// Where fixes and places come from. Thread-safe; deliveries happen on the
// main run loop.
class LocationSource {
 public:
  // A fix or a failure for every tracking service.
  static void pushLocation(const Coordinate& coordinate);
  static void pushFailure(const LocationError& error);
  // The geocoder's places (replacing the route file's).
  static void setPlaces(std::vector<Placemark> places);
  // Back to the route file of the current home, read again when needed.
  static void reset();

  static std::string routeFilePath();
  // Places within this distance of a location are found.
  static constexpr double kPlaceRadiusMetres = 2000;

 private:
  friend class LocationService;
  friend class Geocoder;
  static void trackingStarted(const std::shared_ptr<LocationService>& service);
  static void trackingStopped();
  static std::vector<Placemark> places();
};

// Reverse geocoding: the places near a location, nearest first; none gives
// an error (kGeocodeFoundNoResult). The answer comes on a later turn of the
// main run loop.
class Geocoder {
 public:
  using Completion =
      std::function<void(const std::vector<Placemark>& placemarks, const std::optional<LocationError>& error)>;
  static void reverseGeocodeLocation(const Coordinate& location, Completion completion);
  // Metres between two positions on the earth's surface.
  static double distance(const Coordinate& a, const Coordinate& b);
};

}  // namespace pf
