#pragma once

// What the witness waiting screen asks of the call screen. All optional.
class ChatWaitDelegate {
 public:
  virtual ~ChatWaitDelegate() = default;
  // Queue again.
  virtual void chatWaitDelegateDoConn() {}
  // Leave the queue.
  virtual void endRequest() {}
  // End the witness.
  virtual void endConn() {}
};
