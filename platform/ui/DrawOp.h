#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Path.h"
#include "platform/ui/TextLayout.h"

namespace pf {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

// One clip step: a path in device space, applied on top of its parent.
struct ClipNode {
  Path path;
  bool evenOdd = false;
  std::shared_ptr<const ClipNode> parent;
  Rect bounds;  // device-space bounding box of this clip and its parents
};

struct GradientStop {
  float location = 0;  // 0..1 along the axis
  Color color;
};

// A linear gradient's colours: N stops, evenly spread unless locations are
// given.
class Gradient {
 public:
  Gradient(std::vector<Color> colors, std::vector<float> locations = {});
  const std::vector<GradientStop>& stops() const { return stops_; }

 private:
  std::vector<GradientStop> stops_;
};

// Where a linear gradient also paints beyond its ends.
enum GradientExtend : unsigned {
  kGradientExtendNone = 0,
  kGradientExtendBeforeStart = 1,  // the first colour before the start point
  kGradientExtendAfterEnd = 2,     // the last colour after the end point
};

// The drawing state a context saves and restores as a whole.
struct GraphicsState {
  Color fillColor = Color::black();
  Color strokeColor = Color::black();
  float lineWidth = 1;
  std::vector<float> dashLengths;  // empty: solid
  float dashPhase = 0;
  LineCap lineCap = LineCap::Butt;
  LineJoin lineJoin = LineJoin::Miter;
  float miterLimit = 10;
  bool antialias = true;
  float alpha = 1;                       // applied on top of every colour and image
  AffineTransform ctm;                   // user space to device space
  std::shared_ptr<const ClipNode> clip;  // null: no clip

  // The device-space box everything is clipped to; null when unclipped.
  Rect clipBounds() const { return clip ? clip->bounds : Rect::null(); }
};

// One drawing operation with everything needed to paint it again: the state
// in force when it was made, and its geometry. Paths are in device space
// (the CTM at the time each part was added applied); texts, images and
// gradients keep user-space geometry with `state.ctm`.
struct DrawOp {
  enum class Kind {
    Fill,        // path filled with state.fillColor
    Stroke,      // path stroked with state.strokeColor
    FillStroke,  // both
    Clear,       // path (a rectangle) cleared to transparent
    Text,        // text in state.fillColor
    Image,
    Gradient,    // linear gradient over the clip
    BeginLayer,  // a transparency layer: what follows up to EndLayer is composed first
    EndLayer,    // ... and then painted with `layerAlpha`
  };

  Kind kind = Kind::Fill;
  GraphicsState state;

  Path path;
  bool evenOdd = false;

  std::string text;
  Font font;
  TextPlacement placement = TextPlacement::Line;
  Rect textRect;  // origin: the text's top-left; size: the box (Box), the width limit (LineForWidth)
  LineBreakMode lineBreak = LineBreakMode::WordWrap;
  TextAlignment alignment = TextAlignment::Left;
  int maxLines = 0;
  Size textSize;  // as measured

  ImagePtr image;
  Rect imageRect;    // where, in user space
  Rect imageSource;  // the part of the image, in its points

  std::vector<GradientStop> stops;
  Point gradientStart;
  Point gradientEnd;
  unsigned gradientExtend = kGradientExtendNone;

  float layerAlpha = 1;  // BeginLayer: the layer's alpha; Image: the image's own alpha

  // The colour the operation paints with: stroke colour for strokes, else
  // the fill colour.
  const Color& color() const { return kind == Kind::Stroke ? state.strokeColor : state.fillColor; }
  // The device-space box the operation covers (before clipping): the path's
  // box (widened by half the line width for strokes), the text's or image's
  // rectangle, or the clip for gradients and layers.
  Rect bounds() const;
};

}  // namespace pf
