#pragma once

// Hears the content height of the information panel or of one of its
// pages, so the screen around it can make room.
class HQInfoDelegate {
 public:
  virtual ~HQInfoDelegate() = default;
  virtual void returnInfoViewHeight(float /*height*/) {}
  // The person chose another page of the panel (after its height came).
  virtual void infoPageSwitched() {}
};
