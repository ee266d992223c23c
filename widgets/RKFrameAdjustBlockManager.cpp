/*
 * Creates the shared frame-adjust state on first use and returns that same object.
 */
#include "widgets/RKFrameAdjustBlockManager.h"

RKFrameAdjustBlockManager& RKFrameAdjustBlockManager::sharedRKFrameAdjustBlockManager() {
  static RKFrameAdjustBlockManager manager;  // made once, thread-safely
  return manager;
}
