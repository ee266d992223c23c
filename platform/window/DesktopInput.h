#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace pf {

class Window;

// What a person does at a desktop window, turned into what a finger and a
// phone's keyboard would do in the key window. Positions are window points.
//
// - The left mouse button is one finger: down, moves while held, up. The
//   recognisers see taps, drags, long presses and swipes as from a finger.
// - The wheel scrolls the scroll view under the pointer (a web view's page
//   included): the innermost one that can still move that way, by the
//   desktop's step for its size (its visible length to the power 2/3 a
//   notch), in the direction the wheel turns on the screen (a landscape
//   screen is turned). Paging scroll views turn pages by a finger only.
// - Ctrl + wheel is a two-finger pinch around the pointer: each notch is
//   one whole pinch, two fingers 100 points apart either side of it that
//   move a quarter apart (zoom in) or together by as much (zoom out) and
//   lift, so every notch zooms a step in its own direction whatever came
//   before it. A smooth wheel's fractions add up to notches. A touchpad
//   pinch moves two such fingers by its own scale until it ends.
// - Typing goes to the first responder: a text field whose input view is a
//   keypad has the key titled with the character tapped (so the keypad's
//   own rules apply; a lower-case letter also finds its capital), otherwise
//   the text is inserted; a web view's page takes it as typed. Backspace
//   deletes, Return returns.
// - Escape taps the shown screen's back or cancel control: the front-most
//   shown one that nothing covers, where such a control is an alert's
//   button titled 取消 where it offers one, else its cancel button, a view identified "back", "<screen>.back", "cancel" or
//   "<screen>.cancel" (a screen's own back button or its right-hand
//   cancel, inside a navigation bar or not), a navigation bar's back
//   button, or on a screen pushed onto another that screen's first left
//   item. A web page's way back counts however far the page is scrolled
//   (out of view too): the page takes the tap on it. With none of these
//   shown, a web view whose page is not there yet (WebView::holdsInput)
//   takes it: its page gets the tap on its way back once it is. Return
//   taps a shown alert's
//   default button (its first button other than cancel, else its cancel
//   button); with no alert it is the return key. The snapshot key writes
//   the key window as "window-N.png" (the next free N) into the snapshot
//   folder.
//
// A gesture stays with the window it started in. Main thread only.
class DesktopInput {
 public:
  static constexpr float kPinchStartDistance = 100;
  static constexpr float kPinchNotch = 1.25f;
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

  // Wheel notches: `down` > 0 towards the person (the content moves up),
  // `right` > 0 to the right; fractions come from smooth wheels. False
  // when nothing under the pointer scrolls that way.
  bool scrollWheel(Point p, double right, double down);
  // `notches` > 0 zooms in, < 0 out; fractions come from smooth wheels.
  void zoomWheel(Point p, double notches);
  // Ctrl released: a fraction of a notch left over is dropped.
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
  // Taps the back or cancel control; false when none is shown or within
  // reach.
  bool back();
  // Taps the shown alert's default button, or types a return.
  bool returnKey();
  // The path written, or "" (with a log line) when the snapshot failed.
  std::string snapshot();

 private:
  void sendPinch(TouchPhase phase, float distance);
  // One whole pinch of a wheel notch, in (true) or out.
  void wheelNotch(Point p, bool in);
  bool typeCharacter(const std::string& character);

  std::string folder_;
  std::shared_ptr<Window> mouseWindow_;
  std::shared_ptr<Window> pinchWindow_;
  Point pinchCenter_;
  float pinchStart_ = kPinchStartDistance;
  float pinchDistance_ = kPinchStartDistance;
  // Notches of a smooth wheel not yet a whole one.
  double zoomNotches_ = 0;
};

}  // namespace pf
