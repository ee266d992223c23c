#pragma once

// The receiver of a rotary wheel's choices.
class LPRotaryProtocol {
 public:
  virtual ~LPRotaryProtocol() = default;
  // The tag of the chosen entry (1 to the number of entries), or 0 for the
  // centre button.
  virtual void wheelDidSelectedValue(int value) = 0;
};
