#pragma once

#include <memory>
#include <vector>

namespace pf {

class Event;
class Touch;
// The touches of one event that concern a receiver (an unordered set in the
// original platform; here in the order the fingers went down).
using TouchSet = std::vector<std::shared_ptr<Touch>>;

// Something that receives touches and can pass them on: views, and (from
// the controller layer) view controllers and the application. The touch
// handlers pass the touches to the next responder unless overridden.
class Responder : public std::enable_shared_from_this<Responder> {
 public:
  virtual ~Responder();

  // A view's next responder is its view controller if it has one, else its
  // superview; a window's is the application, if one was set.
  virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);

  // One first responder at a time, process-wide (the text field being
  // edited). becomeFirstResponder asks the current one to resign first.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  static std::shared_ptr<Responder> firstResponder();
};

}  // namespace pf
