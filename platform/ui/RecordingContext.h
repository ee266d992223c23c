#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/DrawOp.h"
#include "platform/ui/GraphicsContext.h"

namespace pf {

// A context that paints nothing and keeps every operation with its state,
// geometry, colours and texts: tests read back what was drawn, and views
// keep their drawing as such a list (painted again when a window is
// snapshotted). With a bounds rectangle the recording starts clipped to it.
class RecordingContext final : public GraphicsContext {
 public:
  RecordingContext();
  explicit RecordingContext(const Rect& clip);

  const std::vector<DrawOp>& ops() const { return ops_; }
  std::vector<DrawOp> takeOps();
  void clearOps() { ops_.clear(); }

  std::vector<const DrawOp*> ofKind(DrawOp::Kind kind) const;
  // The text operations' texts, in drawing order.
  std::vector<std::string> texts() const;
  // The first text operation that drew exactly `text`, or null.
  const DrawOp* findText(std::string_view text) const;
  // Painting operations (fills, strokes, texts, images, gradients) whose
  // device-space bounds contain the point, in drawing order.
  std::vector<const DrawOp*> opsAt(Point devicePoint) const;

 protected:
  void emit(DrawOp&& op) override;

 private:
  std::vector<DrawOp> ops_;
};

}  // namespace pf
