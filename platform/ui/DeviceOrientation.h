#pragma once

namespace pf {

// How the device is held, as its motion sensors report it (the screens
// stay portrait whatever it is; see ViewController). The stand-in has no
// sensors: tests and scripts say how it is held with set().
//
// As on the phone, the orientation is reported only while orientation
// notifications are being generated: between beginGeneratingNotifications
// and the matching endGeneratingNotifications (calls are counted, so each
// begin needs its end) current() answers how the device is held and each
// change posts kDidChangeNotification on the default notification centre;
// otherwise current() answers Unknown and changes post nothing. Main
// thread only.
class DeviceOrientation {
 public:
  // Numbered as the platform numbers them.
  enum Value {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,   // home button on the right
    LandscapeRight = 4,  // home button on the left
    FaceUp = 5,
    FaceDown = 6,
  };
  static constexpr const char* kDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

  static Value current();
  static void beginGeneratingNotifications();
  // Does nothing beyond the begins made.
  static void endGeneratingNotifications();
  static bool isGeneratingNotifications();
  // The device is now held so (a value outside the list is taken as
  // Unknown).
  static void set(Value value);
  // Portrait, no notifications (tests).
  static void reset();
};

}  // namespace pf
