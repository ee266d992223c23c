/*
 * Lays out the keys and separator lines, keeps the typed text and reports to the delegate. The
 * constructor only collects the keys in numKeyButArr_; loadView must run before they are part of
 * the view. A digit or delete key changes result_ first and then sends it whole, while the done
 * key tells the delegate first and clears afterwards. With no live delegate the text still
 * changes, but nobody is told.
 */
#include "widgets/VXPwdView.h"

#include <cstdlib>

namespace {
const pf::Color kLineColor{0.7353f, 0.7510f, 0.7804f, 1};
// About 103.67 wide; with columns 106.67 apart, 3 points stay free between neighbouring keys.
constexpr float kKeyWidth = 311.0f / 3;
}  // namespace

VXPwdView::VXPwdView(const pf::Rect& frame) : pf::View(frame) {
  // Appends the key to the list and returns it, so the order of these calls sets the list order
  // and the caller adds the action.
  auto key = [&](const std::string& title, const pf::Rect& rect, const std::string& id) {
    auto button = pf::Button::make(pf::Button::Type::Custom, rect);
    button->setAccessibilityIdentifier("keypad." + id);
    button->setBackgroundColor(pf::Color::white());
    button->setTitle(title);
    button->setTitleColor(pf::Color::lightGray());
    numKeyButArr_.push_back(button);
    return button;
  };
  // The keys belong to the keypad, so their actions may name it directly.
  for (int d = 0; d <= 9; ++d) {
    // Digit 5 falls in column 2, row 1, so x is about 214.33 and y is 55. Digit 9 would start the
    // bottom row by this rule, so it gets the middle place explicitly.
    pf::Rect rect =
        d < 9 ? pf::Rect{static_cast<float>(d % 3) * 320.0f / 3 + 1, static_cast<float>(d / 3) * 54 + 1, kKeyWidth, 50}
              : pf::Rect{323.0f / 3, 163, kKeyWidth, 50};
    auto button = key(std::to_string(d), rect, std::to_string(d));
    // doInputPwd reads the digit from this tag, not from the title.
    button->setTag(d);
    button->addAction([this](pf::Control& c) { doInputPwd(c); }, pf::Control::TouchUpInside);
  }
  key("完成", pf::Rect{643.0f / 3, 163, kKeyWidth, 51}, "done")
      ->addAction([this](pf::Control&) { doInputOK(); }, pf::Control::TouchUpInside);
  key("删除", pf::Rect{1, 163, kKeyWidth, 51}, "delete")
      ->addAction([this](pf::Control&) { doInputDel(); }, pf::Control::TouchUpInside);

  auto line = [&](const pf::Rect& rect) {
    auto v = std::make_shared<pf::View>(rect);
    v->setBackgroundColor(kLineColor);
    addSubview(v);
  };
  for (int i = 1; i <= 3; ++i) line(pf::Rect{0, 53.0f * static_cast<float>(i), 320, 2});
  line(pf::Rect{320.0f / 3, 0, 2, 216});
  line(pf::Rect{640.0f / 3, 0, 2, 216});
}

void VXPwdView::loadView() {
  auto container = std::make_shared<pf::View>(pf::Rect{0, 0, 320, 216});
  for (auto& key : numKeyButArr_) container->addSubview(key);
  addSubview(container);
}

void VXPwdView::doInputPwd(const pf::Control& key) {
  result_ += std::to_string(key.tag());
  if (auto d = delegate()) d->vxPwdKeyBoardDidInput(result_);
}

void VXPwdView::doInputDel() {
  // The keys type ASCII digits, but a text set from outside may hold any
  // character: drop one whole code point.
  if (!result_.empty()) {
    // For "1é", bytes 31 C3 A9, `end` starts at A9, steps back to C3 and the erase leaves "1".
    size_t end = result_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(result_[end]) & 0xC0) == 0x80) --end;
    result_.erase(end);
  }
  if (auto d = delegate()) d->vxPwdKeyBoardDidInput(result_);
}

void VXPwdView::doInputOK() {
  // The call carries no text, so a delegate that wants it must read result() before returning.
  if (auto d = delegate()) d->vxPwdKeyBoardDidFinish();
  result_.clear();
}

void VXPwdView::randomizedArray() {
  // Each pass swaps the last open slot with a random one up to and including itself, then closes
  // it; a single remaining slot needs no swap.
  for (size_t n = numKeyButArr_.size(); n >= 2; --n) {
    std::swap(numKeyButArr_[n - 1], numKeyButArr_[static_cast<size_t>(std::rand()) % n]);
  }
}
