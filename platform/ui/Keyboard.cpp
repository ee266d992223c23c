/*
 * Keeps track of which text input is editing and where its keyboard sits, and announces each move
 * on the default notification centre. Beginning works out the new frame from the window and the
 * input's views, stores it in one shared state, then posts. Ending does the same in reverse, but
 * only for the input that holds the state. The queries read that same state, and frameFromUserInfo
 * turns the posted JSON back into a rectangle.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace pf::Keyboard {

namespace {

struct State {
  // Used as an identity only: it is compared and tested for null here, never dereferenced.
  const View* owner = nullptr;
  Rect frame;
};

State& state() {
  static State s;
  return s;
}

nlohmann::json toJson(const Rect& r) {
  return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
}

Rect windowBounds(const View& input) {
  auto window = input.window();
  if (!window) window = Window::keyWindow();
  return window ? window->bounds() : Screen::bounds();
}

void post(const char* name, const Rect& begin, const Rect& end) {
  nlohmann::json info = {{kFrameBeginUserInfoKey, toJson(begin)},
                         {kFrameEndUserInfoKey, toJson(end)},
                         {kAnimationDurationUserInfoKey, kAnimationSeconds}};
  NotificationCenter::defaultCenter().post(name, nullptr, info);
}

}  // namespace

void inputDidBegin(const View& input, const std::shared_ptr<View>& inputView,
                   const std::shared_ptr<View>& accessoryView) {
  const Rect wb = windowBounds(input);
  float h = kDefaultHeight;
  // An input view without height counts as none. A 260-point view with a 44-point accessory gives
  // 304; the accessory alone gives 216 + 44 = 260.
  if (inputView && inputView->bounds().height() > 0) h = inputView->bounds().height();
  if (accessoryView) h += accessoryView->bounds().height();
  const Rect end{0, wb.height() - h, wb.width(), h};
  State& s = state();
  // While another input still holds the keyboard, the move starts from that keyboard's frame;
  // otherwise it starts just below the window.
  const Rect begin = s.owner ? s.frame : Rect{0, wb.height(), wb.width(), h};
  // Stored before posting, so that an observer calling isShown() or frame() gets the new values.
  s.owner = &input;
  s.frame = end;
  post(kWillChangeFrameNotification, begin, end);
  post(kWillShowNotification, begin, end);
}

void inputDidEnd(const View& input) {
  State& s = state();
  // An input that has already lost the keyboard to another must not hide its successor's.
  if (s.owner != &input) return;
  const Rect wb = windowBounds(input);
  const Rect begin = s.frame;
  const Rect end{0, wb.height(), begin.width(), begin.height()};
  s.owner = nullptr;
  s.frame = end;
  post(kWillChangeFrameNotification, begin, end);
  post(kWillHideNotification, begin, end);
}

bool isShown() { return state().owner != nullptr; }

Rect frame() {
  const State& s = state();
  if (s.owner) return s.frame;
  const Rect sb = Screen::bounds();
  return {0, sb.height(), sb.width(), kDefaultHeight};
}

Rect frameFromUserInfo(const nlohmann::json& userInfo, const char* key) {
  if (!userInfo.is_object()) return {};
  auto it = userInfo.find(key);
  if (it == userInfo.end() || !it->is_object()) return {};
  // A missing or non-numeric part reads as 0 instead of throwing.
  auto num = [&](const char* k) -> float {
    auto v = it->find(k);
    return v != it->end() && v->is_number() ? v->get<float>() : 0.0f;
  };
  return {num("x"), num("y"), num("width"), num("height")};
}

void reset() { state() = State{}; }

}  // namespace pf::Keyboard
