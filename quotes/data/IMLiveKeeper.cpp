/*
 * Keeps one repeating timer per keeper: starting first invalidates any running timer, each tick
 * sends one packet through IMHandleService, and destroying the keeper stops the ticking.
 */
#include "quotes/data/IMLiveKeeper.h"

#include "quotes/data/IMHandleService.h"

IMLiveKeeper::~IMLiveKeeper() { shutDown(); }

void IMLiveKeeper::startLiveKeeper() {
  shutDown();
  heartTimer_ = pf::RunLoop::main().scheduleTimer<IMLiveKeeper>(kInterval, true, shared_from_this(),
                                                                [](IMLiveKeeper& keeper) { keeper.heartBeat(); });
}

void IMLiveKeeper::shutDown() {
  if (heartTimer_) heartTimer_->invalidate();
  heartTimer_.reset();
}

void IMLiveKeeper::heartBeat() { IMHandleService().sendForKeepLive(); }
