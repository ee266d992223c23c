#pragma once

// The push channel's keep-alive as the chat data store sees it. The keeper
// itself belongs to the push layer above the store, which hands the store
// a way to make one.
class IMLiveKeeping {
 public:
  virtual ~IMLiveKeeping() = default;
  // Starts, or restarts, a repeating keep-alive timer.
  virtual void startLiveKeeper() = 0;
  virtual void shutDown() = 0;
};
