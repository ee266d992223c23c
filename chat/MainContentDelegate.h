#pragma once

// The owner's content delegate of a screen or a chat message; the protocol
// has no operations. The chat bubbles and the shell's screen base share it.
class MainContentDelegate {
 public:
  virtual ~MainContentDelegate() = default;
};
