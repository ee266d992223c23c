#pragma once

#include <memory>

#include "chat/screens/FaceImputView.h"
#include "chat/screens/FaceInputAssorView.h"

// The one paged keyboard and the one strip of the run, both sending their
// taps to the delegate given last.
class FaceInputShare {
 public:
  static std::shared_ptr<FaceInputShare> shareInstanceWithDelegate(std::weak_ptr<facialViewDelegate> delegate);
  // Tests start from a fresh instance.
  static void reset();

  const std::shared_ptr<FaceImputView>& _faceView() const { return faceView_; }
  void set_faceView(std::shared_ptr<FaceImputView> view) { faceView_ = std::move(view); }
  const std::shared_ptr<FaceInputAssorView>& _assorFaceView() const { return assorFaceView_; }
  void set_assorFaceView(std::shared_ptr<FaceInputAssorView> view) { assorFaceView_ = std::move(view); }

 private:
  std::shared_ptr<FaceImputView> faceView_;
  std::shared_ptr<FaceInputAssorView> assorFaceView_;
};
