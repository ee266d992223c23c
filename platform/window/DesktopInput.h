#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace pf {

class Window;

// What a person does at a desktop window, turned into what a finger and a
// phone's keyboard would do in the key window. Positions are window points.
//
// - The left mouse button is one finger: down, moves while held, up. The
//   recognisers see taps, drags, long presses and swipes as from a finger.
// - Ctrl + wheel is a two-finger pinch around the pointer: the first notch
//   puts two fingers 100 points apart either side of it, each notch moves
//   them apart (zoom in) or together by a quarter, and the fingers lift
//   when Ctrl is released, the button goes down, or 0.3 s pass on the run
//   loop's clock without a notch. A touchpad pinch moves the same fingers
//   by its own scale.
// - Typing goes to the first responder: a text field whose input view is a
//   keypad has the key titled with the character tapped (so the keypad's
//   own rules apply; a lower-case letter also finds its capital), otherwise
//   the text is inserted; a web view's page takes it as typed. Backspace
//   deletes, Return returns.
// - Escape taps the shown screen's back control: the front-most shown one
//   that nothing covers, where a back control is a view identified "back"
//   or "<screen>.back" (a screen's own back button, inside a navigation
//   bar or not), a navigation bar's back button, or on a screen pushed
//   onto another that screen's first left item. The snapshot key writes
//   the key window as "window-N.png" (the next free N) into the snapshot
//   folder.
//
// A gesture stays with the window it started in. Main thread only.
class DesktopInput {
 public:
  static constexpr float kPinchStartDistance = 100;
  static constexpr float kPinchNotch = 1.25f;
  static constexpr double kWheelPinchIdleSeconds = 0.3;
  // The fingers' numbers (a typed key's tap has its own).
  static constexpr int kMouseFinger = 1;
  static constexpr int kPinchFingers[2] = {2, 3};
  static constexpr int kKeyFinger = 4;

  explicit DesktopInput(std::string snapshotFolder);
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  void buttonDown(Point p);
  void pointerMoved(Point p);
  void buttonUp(Point p);
  // The window lost the pointer grab (another window took it): the finger
  // is cancelled.
  void cancelButton();

  // `notches` > 0 zooms in, < 0 out; fractions come from smooth wheels.
  void zoomWheel(Point p, double notches);
  // Ctrl released.
  void modifierReleased();
  void pinchBegin(Point p);
  // `scale`: the distance now over the distance at the start.
  void pinchUpdate(double scale);
  void pinchEnd(bool cancelled);
  bool isPinching() const { return pinchWindow_ != nullptr; }

  // Text as typed (UTF-8, one or more characters); false when nothing
  // takes typing.
  bool typeText(const std::string& text);
  bool backspace();
  // Taps the back control; false when none is shown or within reach.
  bool back();
  // The path written, or "" (with a log line) when the snapshot failed.
  std::string snapshot();

 private:
  void sendPinch(TouchPhase phase, float distance);
  void armPinchIdle();
  bool typeCharacter(const std::string& character);

  std::string folder_;
  std::shared_ptr<Window> mouseWindow_;
  std::shared_ptr<Window> pinchWindow_;
  Point pinchCenter_;
  float pinchStart_ = kPinchStartDistance;
  float pinchDistance_ = kPinchStartDistance;
  bool wheelPinch_ = false;
  TimerRef pinchIdle_;
};

}  // namespace pf
