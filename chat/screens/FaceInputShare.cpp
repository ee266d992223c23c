/*
 * Keeps one keyboard and one strip for the whole run, built at the first request and handed out
 * again afterwards with a new delegate.
 */
#include "chat/screens/FaceInputShare.h"

namespace {

std::shared_ptr<FaceInputShare>& shared() {
  static std::shared_ptr<FaceInputShare> instance;
  return instance;
}

}  // namespace

std::shared_ptr<FaceInputShare> FaceInputShare::shareInstanceWithDelegate(std::weak_ptr<facialViewDelegate> delegate) {
  auto& instance = shared();
  if (!instance) {
    instance = std::make_shared<FaceInputShare>();
    instance->faceView_ = std::make_shared<FaceImputView>(pf::Rect{0, 0, 320, 216});
    instance->faceView_->loadFacialView();
    instance->faceView_->setBackgroundColor(pf::Color::gray());
    instance->assorFaceView_ = std::make_shared<FaceInputAssorView>(pf::Rect{0, 0, 320, 45});
    instance->assorFaceView_->loadFacialView();
  }
  // Done at each call, not just the first: the latest caller takes over both views, and the former
  // one gets no more taps.
  instance->faceView_->setDelegate(delegate);
  instance->assorFaceView_->setDelegate(delegate);
  return instance;
}

void FaceInputShare::reset() { shared().reset(); }
