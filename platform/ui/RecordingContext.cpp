/*
 * Gathers drawing operations in one list, in the order emit receives them, and answers queries by
 * scanning it from the front. ofKind, findText and opsAt return pointers into that list, so they
 * hold only until something more is drawn or clearOps is called.
 */
#include "platform/ui/RecordingContext.h"

namespace pf {

RecordingContext::RecordingContext() = default;

RecordingContext::RecordingContext(const Rect& clip) {
  if (!clip.isNull()) clipToRect(clip);
}

std::vector<DrawOp> RecordingContext::takeOps() {
  std::vector<DrawOp> out;
  // The swap leaves ops_ empty, so the next recording starts its own list.
  out.swap(ops_);
  return out;
}

void RecordingContext::emit(DrawOp&& op) { ops_.push_back(std::move(op)); }

std::vector<const DrawOp*> RecordingContext::ofKind(DrawOp::Kind kind) const {
  std::vector<const DrawOp*> out;
  for (const auto& op : ops_) {
    if (op.kind == kind) out.push_back(&op);
  }
  return out;
}

std::vector<std::string> RecordingContext::texts() const {
  std::vector<std::string> out;
  for (const auto& op : ops_) {
    if (op.kind == DrawOp::Kind::Text) out.push_back(op.text);
  }
  return out;
}

const DrawOp* RecordingContext::findText(std::string_view text) const {
  for (const auto& op : ops_) {
    if (op.kind == DrawOp::Kind::Text && op.text == text) return &op;
  }
  return nullptr;
}

std::vector<const DrawOp*> RecordingContext::opsAt(Point p) const {
  std::vector<const DrawOp*> out;
  for (const auto& op : ops_) {
    if (op.kind == DrawOp::Kind::BeginLayer || op.kind == DrawOp::Kind::EndLayer) continue;
    Rect b = op.bounds();
    // All four edges count as inside: a fill of {0, 0, 200, 4} is found at (200, 4).
    if (!b.isNull() && p.x >= b.minX() && p.x <= b.maxX() && p.y >= b.minY() && p.y <= b.maxY()) out.push_back(&op);
  }
  return out;
}

}  // namespace pf
