#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

// The bundle's images, drawn at build time from small declarative lists so
// that nothing binary is kept in the repository.
//
// Every `resources/images/*.json` (one per subsystem) holds
//   {"images": [ {"name": "nav1.png", "size": [107, 49], "shapes": [ ... ]} ]}
// A name is a relative path ending in ".png" (folders allowed,
// "theme/blue/foo.png"), in ".jpg" for a picture written as JPEG, or in
// ".bmp" for one written as a 24-bit BMP over white (no transparency); the
// image is written as NAME at scale 1 and as NAME with "@2x" before the
// extension at scale 2. Co-ordinates are points, y down.
// Shapes are drawn in order; each is an object with one of the keys
//   "rect": [x,y,w,h]            "roundrect": [x,y,w,h] (+ "radius", 4)
//   "circle": [cx,cy,r]          "ellipse": [x,y,w,h]
//   "line": [x1,y1,x2,y2]        "polygon": [x1,y1,x2,y2,...] (closed)
//   "arc": [cx,cy,r,startDeg,endDeg]
//        degrees from the positive x axis, growing clockwise on screen;
//        stroked as an open arc, filled as the wedge from the centre
//   "text": "行情" with "at": [x,y,w,h] (the whole image), "size" (12
//        points), "bold" (false), "align": "left"|"center"|"right"
//        ("center"); one line, centred vertically in the box
// An image given as {"name": "themes/default/a.png", "like": "a.png"} is
// drawn as the image of that name in any list is (a theme's copy of it).
// An animated GIF is named "….gif" and adds "frames": a list of shape
// lists, each drawn over "shapes" into one frame, and "delay" (seconds a
// frame, 0.1); it is written at scale 1 only, with a palette of 216
// colours and full transparency, and loops for ever.
// and the optional paint: "fill" and "stroke" colours ("#RRGGBB" or
// "#RRGGBBAA"), "width" (stroke width, 1), or "gradient": ["#top",
// "#bottom"] in place of "fill" (top to bottom over the shape's box). A
// shape with no paint is filled black; a line is stroked (black unless
// "stroke" or "fill" names a colour); text is drawn in "fill" (black).
namespace bundle_images {

struct ImageSpec {
  std::string name;
  pf::Size size;
  nlohmann::json shapes;
  std::string list;  // the list file it came from, for messages
  // A GIF's frames (shape lists) and display time per frame.
  nlohmann::json frames = nlohmann::json::array();
  double delay = 0.1;
  // The image this one is drawn as ("" for one with its own shapes); its
  // size, shapes and frames are taken when the lists are generated.
  std::string like;
  bool isGif() const { return name.ends_with(".gif"); }
};

// The images of one list's JSON; on a malformed list, nothing and `error`
// says which image and shape is wrong.
std::optional<std::vector<ImageSpec>> parseList(const nlohmann::json& list, const std::string& listName,
                                                std::string& error);

// "#RRGGBB" or "#RRGGBBAA".
std::optional<pf::Color> parseColor(const nlohmann::json& value);

// Draws the shapes (already checked by parseList) into the context; text
// without "at" fills `imageSize`.
void drawShapes(pf::GraphicsContext& ctx, const nlohmann::json& shapes, pf::Size imageSize);

// The image at that scale (1 or 2).
pf::ImagePtr render(const ImageSpec& spec, float scale);

// A GIF's frames, each its shapes over the common ones, at scale 1.
std::vector<pf::ImagePtr> renderFrames(const ImageSpec& spec);

// An animated GIF of equally sized frames, shown `delay` seconds each,
// looping for ever; pixels less than half opaque are transparent.
std::string encodeGif(const std::vector<pf::ImagePtr>& frames, double delay);

// A 24-bit BMP of the image, bottom-up rows, transparent parts over white.
std::string encodeBmp(const pf::Image& image);

// The file name at a scale: "a/b.png" → "a/b@2x.png", "c.jpg" → "c@2x.jpg" for 2.
std::string scaledName(const std::string& name, float scale);

// Reads every list, draws every image at scale 1 and 2 into `outDir` and,
// when `contactSheet` is not empty, one PNG showing all of them with their
// names. False with `error` on an unreadable or malformed list, a name
// given twice, or a file that cannot be written.
bool generate(const std::vector<std::string>& listFiles, const std::string& outDir, const std::string& contactSheet,
              std::string& error);

// All images on one sheet, each at its size with its name under it.
pf::ImagePtr contactSheet(const std::vector<ImageSpec>& specs);

}  // namespace bundle_images
