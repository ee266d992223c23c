/*
 * Queues short texts and shows them in batches in one reused box. addMsg appends to the waiting
 * list and starts a check; checkShowQueues moves a batch to the shown list, beginShow slides the
 * box in, doHoldShow times it, doFade takes it out, and finishedFading clears the batch and looks
 * for more. isShow_ keeps a second cycle from starting while one runs. The mutex guards the two
 * lists alone, so the steps that touch isShow_, the view and the timer belong on the main thread.
 */
#include "widgets/MsgAlert.h"

#include <algorithm>

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Window.h"

namespace {

// A static inside a function is made on first use, and the language makes that safe between
// threads, so the lock exists before any caller needs it.
std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<MsgAlert>& instanceSlot() {
  static std::shared_ptr<MsgAlert> instance;
  return instance;
}

constexpr float kBarHeight = 44;

}  // namespace

std::shared_ptr<MsgAlert> MsgAlert::shareInstance() {
  std::lock_guard lock(instanceMutex());
  auto& slot = instanceSlot();
  if (!slot) slot = std::make_shared<MsgAlert>();
  return slot;
}

std::shared_ptr<MsgAlert> MsgAlert::shareInstanceOnView(std::shared_ptr<pf::View> view) {
  auto alert = shareInstance();
  alert->supView_ = std::move(view);
  return alert;
}

void MsgAlert::resetForTests() {
  std::lock_guard lock(instanceMutex());
  auto& slot = instanceSlot();
  if (slot) {
    // The timer is stopped before the box is taken off, so a pending hold cannot start a fade on a
    // queue that has been dropped.
    if (slot->holdTimer_) slot->holdTimer_->invalidate();
    if (slot->showView_) slot->showView_->removeFromSuperview();
  }
  slot.reset();
}

std::vector<std::string> MsgAlert::msgShowQueue() const {
  // Answers a copy made under the lock, so callers can walk it while other threads add texts.
  std::lock_guard lock(mutex_);
  return msgShowQueue_;
}

std::vector<std::string> MsgAlert::msgWaitQueue() const {
  std::lock_guard lock(mutex_);
  return msgWaitQueue_;
}

void MsgAlert::addMsg(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    // The search covers the waiting list alone, so a text that is on screen now can be queued once
    // more.
    if (std::find(msgWaitQueue_.begin(), msgWaitQueue_.end(), text) != msgWaitQueue_.end()) return;
    msgWaitQueue_.push_back(text);
  }
  // A box is a view: it may only start on the main thread.
  if (pf::RunLoop::main().isMainThread()) {
    checkShowQueues();
  } else {
    // A weak hold lets the queue be dropped before the main loop gets to the posted check, which
    // then does nothing.
    std::weak_ptr<MsgAlert> weak = weak_from_this();
    pf::RunLoop::main().post([weak] {
      if (auto alert = weak.lock()) alert->checkShowQueues();
    });
  }
}

void MsgAlert::checkShowQueues() {
  // Texts added while a box is up stay in the waiting list; finishedFading comes back for them.
  if (isShow_) return;
  {
    // The lock must end with this block, because msgShowQueue() below takes the same mutex and
    // std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(mutex_);
    msgShowQueue_.clear();
    // Seven waiting texts give a batch of five and leave two; three waiting texts all go at once.
    // Taking from the front keeps the order in which they came.
    const size_t take = msgWaitQueue_.size() <= kTextsPerBox ? msgWaitQueue_.size() : kTextsPerBox;
    msgShowQueue_.assign(msgWaitQueue_.begin(), msgWaitQueue_.begin() + static_cast<std::ptrdiff_t>(take));
    msgWaitQueue_.erase(msgWaitQueue_.begin(), msgWaitQueue_.begin() + static_cast<std::ptrdiff_t>(take));
  }
  // Nothing to show (a check posted from another thread found the texts
  // shown already) leaves the queue idle, not stuck.
  if (msgShowQueue().empty()) return;
  isShow_ = true;
  beginShow();
}

void MsgAlert::beginShow() {
  std::string text = "提示:\n";
  for (const auto& t : msgShowQueue()) {
    text += pf::format("* %s \n", t.c_str());
    pf::log(pf::format("temp is %s", t.c_str()));
  }
  if (!showView_) {
    showView_ = std::make_shared<pf::View>();
    showView_->setBackgroundColor(pf::Color::clear());
  }
  while (!showView_->subviews().empty()) showView_->subviews().back()->removeFromSuperview();

  const pf::Font font = pf::Font::systemFont(13);
  // Text wraps 20 points short of the box width, at 130 for the 150 wide box, which leaves 10
  // points on each side of the label.
  const float boxWidth = pf::Device::interfaceIdiom() == 1 ? 400 : 150;
  const pf::Size size = pf::measureText(text, font, {boxWidth - 20, 1000}, pf::LineBreakMode::CharWrap);
  const float h = size.height;
  // The extra 40 in the height is 20 points above and below the text. Whatever the text height,
  // the bottom edge starts at 44 - 10 + 40 = 74, so taller boxes begin further up.
  showView_->setFrame({0, kBarHeight - h - 10, boxWidth, h + 40});
  showView_->setBackgroundColor(pf::Color::gray());
  auto label = std::make_shared<pf::Label>(pf::Rect{10, 20, size.width, h});
  label->setBackgroundColor(pf::Color::clear());
  label->setFont(font);
  label->setTextColor(pf::Color::white());
  label->setNumberOfLines(0);
  label->setLineBreakMode(pf::LineBreakMode::CharWrap);
  label->setTextAlignment(pf::TextAlignment::Left);
  label->setText(text);
  showView_->addSubview(label);

  const auto screen = pf::Device::screenSize();
  auto box = showView_;
  // The box's animation holds the alert weakly: the shared instance owns it,
  // and a strong hold would make a cycle through the box's own animation.
  std::weak_ptr<MsgAlert> weak = weak_from_this();
  pf::View::animate(
      0.35,
      [&] {
        // The view is reused and doFade leaves it at alpha 0, so it has to be made opaque again
        // for each box. On a 320 by 480 screen the 150 wide box comes to rest at x 85, y 208.
        box->setAlpha(1);
        box->layer().cornerRadius = 6;
        box->setClipsToBounds(true);
        box->setFrame(
            {(320 - boxWidth) / 2, static_cast<float>(screen.height - 20 - kBarHeight) / 2, boxWidth, h + 40});
        if (auto window = pf::Window::keyWindow()) window->addSubview(box);
      },
      [weak](bool) {
        if (auto alert = weak.lock()) alert->doHoldShow();
      });
}

void MsgAlert::doHoldShow() {
  // Counts the shown list, which must therefore stay filled until the fade is over: three texts
  // hold for 6 s.
  const double hold = kSecondsPerText * static_cast<double>(msgShowQueue().size());
  holdTimer_ =
      pf::RunLoop::main().scheduleTimer<MsgAlert>(hold, false, shared_from_this(), [](MsgAlert& a) { a.doFade(); });
}

void MsgAlert::doFade() {
  auto box = showView_;
  std::weak_ptr<MsgAlert> weak = weak_from_this();
  pf::View::animate(
      0.2,
      [&] {
        box->setAlpha(0);
        const pf::Rect f = box->frame();
        // The box leaves upwards until its bottom edge is at 44, keeping its x and size.
        box->setFrame({f.x(), kBarHeight - f.height(), f.width(), f.height()});
      },
      [weak](bool) {
        if (auto alert = weak.lock()) alert->finishedFading();
      });
}

void MsgAlert::finishedFading() {
  showView_->removeFromSuperview();
  {
    std::lock_guard lock(mutex_);
    msgShowQueue_.clear();
  }
  // This has to come before checkWaitQueue, since checkShowQueues returns at once while the flag
  // is set and the waiting texts would stay until another addMsg.
  isShow_ = false;
  checkWaitQueue();
}

void MsgAlert::checkWaitQueue() {
  if (!msgWaitQueue().empty()) checkShowQueues();
}
