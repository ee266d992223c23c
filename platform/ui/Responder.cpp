/*
 * Passes touches up the chain of next responders until one overrides the handler or the chain
 * ends, and keeps the process-wide first responder. That one is held by a weak pointer, so being
 * first responder keeps nothing alive and a destroyed one simply counts as none.
 */
#include "platform/ui/Responder.h"

namespace pf {

namespace {
std::weak_ptr<Responder> currentFirstResponder;
}  // namespace

Responder::~Responder() = default;

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // The newcomer's own conditions are checked before the current one is asked to resign; otherwise
  // a refused attempt would leave nobody as first responder.
  if (!canBecomeFirstResponder()) return false;
  auto self = weak_from_this().lock();
  if (!self) return false;  // only shared responders take part
  if (auto current = currentFirstResponder.lock()) {
    // If the current one refuses, it stays first responder and nothing changes.
    if (!current->resignFirstResponder()) return false;
  }
  currentFirstResponder = self;
  return true;
}

bool Responder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  currentFirstResponder.reset();
  return true;
}

bool Responder::isFirstResponder() const {
  auto current = currentFirstResponder.lock();
  return current && current.get() == this;
}

std::shared_ptr<Responder> Responder::firstResponder() { return currentFirstResponder.lock(); }

}  // namespace pf
