/*
 * Tests the drawing of images from JSON lists, from parsing through rendering to the encoded
 * files. The shape and text tests turn shapes into a spec through parseList, render it and probe
 * single pixels at positions given in points. The tests of generate write list files into a
 * temporary folder, run it and read the results back through the platform's own image loader,
 * while the GIF and BMP tests encode in memory and decode again. Failing input is checked by
 * looking for part of the error message. The bundle folder, which one test redirects, is shared
 * state and must be put back.
 */
#include "tools/bundle_images/BundleImages.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"

namespace bundle_images {
namespace bundle_images_test {

using nlohmann::json;

// `b` is the expected colour and `a` the drawn one, and the order matters: only an expected alpha
// of 0 switches the colour comparison off. The tolerance is per channel, about 20 steps of 255, so
// an alpha of 0x80 (0.502) still matches an expected 0.5.
bool near(const pf::Color& a, const pf::Color& b, float tolerance = 0.08f) {
  if (b.a == 0) return a.a < tolerance;  // an edge's faint bleed has any colour
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance &&
         std::fabs(a.a - b.a) <= tolerance;
}

// The colour at a point (in points) of the image drawn at that scale.
pf::Color at(const pf::ImagePtr& image, float x, float y) {
  // The cast truncates, so a point picks the pixel that contains it: y 39.5 is row 39 at scale 1
  // and row 79 at scale 2, the last row of a 40 point image. Co-ordinates must stay below the
  // image's size, as nothing is clamped here.
  return image->pixelAt(static_cast<int>(x * image->scale()), static_cast<int>(y * image->scale()));
}

// Steps by half a point, which visits each pixel of the area at scale 2. The right and bottom
// edges are excluded, so an area may end exactly at the image's border without reading past it,
// and two areas that share an edge do not share pixels.
bool anyInk(const pf::ImagePtr& image, pf::Rect r) {
  for (float y = r.origin.y; y < r.origin.y + r.size.height; y += 0.5f) {
    for (float x = r.origin.x; x < r.origin.x + r.size.width; x += 0.5f) {
      // The threshold skips the faint antialiased rim of a glyph, which would otherwise count as
      // ink outside the expected area.
      if (at(image, x, y).a > 0.3f) return true;
    }
  }
  return false;
}

// Goes through parseList because drawShapes expects shapes that have already been checked. The
// nested braces matter to the JSON library: the innermost name and value pairs become one object,
// and the braces around it make the one-element "images" array.
ImageSpec spec(json shapes, pf::Size size = {40, 40}) {
  std::string error;
  auto specs =
      parseList(json{{"images", {{{"name", "t.png"}, {"size", {size.width, size.height}}, {"shapes", shapes}}}}},
                "test.json", error);
  // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void. A
  // rejected list therefore yields a default ImageSpec and the calling test carries on with it.
  EXPECT_TRUE(specs) << error;
  return specs ? specs->front() : ImageSpec{};
}

const pf::Color kRed = pf::Color::rgb255(255, 0, 0);
const pf::Color kBlue = pf::Color::rgb255(0, 0, 255);
const pf::Color kClear = pf::Color::clear();

TEST(BundleImages, EachShapePaintsWhereItSaysAtBothScales) {
  // Position in points, not pixels, so the same probe serves both scales.
  struct Probe {
    float x, y;
    pf::Color color;
  };
  struct Case {
    const char* what;
    json shapes;
    std::vector<Probe> probes;
  };
  // Probes sit just inside and just outside an edge. For the circle of radius 10 about (20, 20),
  // (12, 12) is 11.3 away and clear while (29, 20) is 9 away and blue. A stroke straddles its
  // outline: width 4 on the edge x = 5 covers 3 to 7. For the stroked arc, (27, 27) lies on the
  // straight line between the arc's two ends, so an arc closed by that chord would fail. The
  // middle of the gradient expects half of each colour.
  const std::vector<Case> cases = {
      {"rect",
       json::parse(R"([{"rect": [10, 10, 20, 10], "fill": "#FF0000"}])"),
       {{15, 15, kRed}, {15, 25, kClear}, {5, 15, kClear}}},
      {"no paint fills black", json::parse(R"([{"rect": [0, 0, 40, 40]}])"), {{20, 20, pf::Color::black()}}},
      {"rounded corners stay clear",
       json::parse(R"([{"roundrect": [0, 0, 40, 40], "radius": 12, "fill": "#FF0000"}])"),
       {{1, 1, kClear}, {20, 1, kRed}, {20, 20, kRed}}},
      {"circle",
       json::parse(R"([{"circle": [20, 20, 10], "fill": "#0000FF"}])"),
       {{20, 20, kBlue}, {12, 12, kClear}, {29, 20, kBlue}, {31, 20, kClear}}},
      {"ellipse",
       json::parse(R"([{"ellipse": [0, 10, 40, 20], "fill": "#0000FF"}])"),
       {{20, 20, kBlue}, {20, 8, kClear}, {2, 20, kBlue}}},
      {"stroked rect leaves the middle clear",
       json::parse(R"([{"rect": [5, 5, 30, 30], "stroke": "#FF0000", "width": 4}])"),
       {{5, 20, kRed}, {20, 20, kClear}}},
      {"fill and stroke",
       json::parse(R"([{"rect": [5, 5, 30, 30], "fill": "#0000FF", "stroke": "#FF0000", "width": 4}])"),
       {{5, 20, kRed}, {20, 20, kBlue}}},
      {"line",
       json::parse(R"([{"line": [0, 20, 40, 20], "stroke": "#FF0000", "width": 4}])"),
       {{20, 20, kRed}, {20, 10, kClear}}},
      {"line takes its fill colour",
       json::parse(R"([{"line": [20, 0, 20, 40], "fill": "#0000FF", "width": 4}])"),
       {{20, 30, kBlue}, {30, 30, kClear}}},
      {"polygon",
       json::parse(R"([{"polygon": [0, 0, 40, 0, 0, 40], "fill": "#FF0000"}])"),
       {{5, 5, kRed}, {35, 35, kClear}}},
      // Angles grow clockwise on screen: 0° to 90° is the lower-right quarter.
      {"filled arc is a wedge",
       json::parse(R"([{"arc": [20, 20, 18, 0, 90], "fill": "#FF0000"}])"),
       {{28, 28, kRed}, {28, 12, kClear}, {12, 28, kClear}}},
      {"stroked arc is open",
       json::parse(R"([{"arc": [20, 20, 15, 0, 90], "stroke": "#FF0000", "width": 3}])"),
       {{20, 35, kRed}, {35, 20, kRed}, {27, 27, kClear}}},
      {"gradient runs top to bottom",
       json::parse(R"([{"rect": [0, 0, 40, 40], "gradient": ["#FF0000", "#0000FF"]}])"),
       {{20, 0.5f, kRed}, {20, 39.5f, kBlue}, {20, 20, pf::Color(0.5f, 0, 0.5f)}}},
      {"gradient with stroke",
       json::parse(R"([{"circle": [20, 20, 15], "gradient": ["#FF0000", "#FF0000"],
                                              "stroke": "#0000FF", "width": 2}])"),
       {{20, 20, kRed}, {35, 20, kBlue}, {2, 2, kClear}}},
      {"alpha colour",
       json::parse(R"([{"rect": [0, 0, 40, 40], "fill": "#FF000080"}])"),
       {{20, 20, pf::Color(1, 0, 0, 0.5f)}}},
      {"later shapes lie on top",
       json::parse(R"([{"rect": [0, 0, 40, 40], "fill": "#FF0000"}, {"rect": [0, 0, 20, 40], "fill": "#0000FF"}])"),
       {{10, 20, kBlue}, {30, 20, kRed}}},
  };
  for (const Case& c : cases) {
    ImageSpec s = spec(c.shapes);
    for (float scale : {1.0f, 2.0f}) {
      pf::ImagePtr image = render(s, scale);
      // ASSERT, because the lines below dereference the image.
      ASSERT_TRUE(image) << c.what;
      // 40 is the default width in spec(), so 40 pixels are expected at scale 1 and 80 at scale 2.
      EXPECT_EQ(image->pixelWidth(), static_cast<int>(40 * scale)) << c.what;
      for (const Probe& p : c.probes) {
        pf::Color got = at(image, p.x, p.y);
        EXPECT_TRUE(near(got, p.color)) << c.what << " at scale " << scale << ", (" << p.x << ", " << p.y
                                        << "): " << got.r << " " << got.g << " " << got.b << " " << got.a;
      }
    }
  }
}

// Two full-width characters at 14 points take about 28 of the box's 80 points. Left-aligned they
// cover roughly 0 to 28, right-aligned 52 to 80 and centred 26 to 54, and the areas probed below
// leave some slack around those ranges so that they don't depend on exact glyph shapes.
TEST(BundleImages, TextIsDrawnInItsBoxByItsAlignment) {
  auto image = [](const char* align) {
    return render(
        spec(json::array(
                 {{{"text", "行情"}, {"at", {0, 10, 80, 20}}, {"size", 14}, {"fill", "#FF0000"}, {"align", align}}}),
             {80, 40}),
        2);
  };
  pf::ImagePtr left = image("left"), right = image("right"), center = image("center");
  EXPECT_TRUE(anyInk(left, {0, 10, 20, 20}));
  EXPECT_FALSE(anyInk(left, {50, 0, 30, 40}));
  EXPECT_TRUE(anyInk(right, {60, 10, 20, 20}));
  EXPECT_FALSE(anyInk(right, {0, 0, 30, 40}));
  EXPECT_FALSE(anyInk(center, {0, 0, 15, 40}));
  EXPECT_FALSE(anyInk(center, {65, 0, 15, 40}));
  EXPECT_TRUE(anyInk(center, {25, 10, 30, 20}));
  // Centred vertically in the box: nothing above or below it.
  EXPECT_FALSE(anyInk(center, {0, 0, 80, 10}));
  EXPECT_FALSE(anyInk(center, {0, 30, 80, 10}));
}

TEST(BundleImages, MalformedListsSayWhichImageAndShape) {
  struct Case {
    const char* list;
    const char* message;
  };
  // Messages are matched in part, so wording around the quoted piece may change. Images and shapes
  // are counted from 0: an image without a name is reported as "image 0", and the faulty second
  // shape of a.png as "shape 1". Near misses are included on purpose, such as "#12345" with five
  // digits and "#GG0000", which has the right length but no hex digits at the start.
  const Case cases[] = {
      {R"([])", "needs {\"images\": [...]}"},
      {R"({"images": [{"size": [1, 1]}]})", "image 0: an image needs a \"name\""},
      {R"({"images": [{"name": "a.tif", "size": [1, 1]}]})", "must end in \".png\", \".gif\", \".jpg\" or \".bmp\""},
      {R"({"images": [{"name": "../a.png", "size": [1, 1]}]})", "must stay inside the bundle"},
      {R"({"images": [{"name": "/etc/a.png", "size": [1, 1]}]})", "relative path"},
      {R"({"images": [{"name": "a//b.png", "size": [1, 1]}]})", "must stay inside the bundle"},
      {R"({"images": [{"name": "a@2x.png", "size": [1, 1]}]})", "without \"@2x\""},
      {R"({"images": [{"name": "a.png", "size": [0, 10]}]})", "a.png: \"size\" needs"},
      {R"({"images": [{"name": "a.png", "size": [10, 5000]}]})", "\"size\" needs"},
      {R"({"images": [{"name": "a.png", "size": [10, 10], "colour": "#000000"}]})", "does not take \"colour\""},
      {R"({"images": [{"name": "a.png", "size": [10, 10], "shapes": {}}]})", "\"shapes\" must be a list"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1]}, {"fill": "#000000"}]}]})",
       "a.png: shape 1: a shape needs one of"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1], "fill": "#000000"}]}]})",
       "\"rect\" needs 4 numbers"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "circle": [0, 0, 1]}]}]})",
       "both \"rect\" and \"circle\""},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"polygon": [0, 0, 1, 1]}]}]})", "three x,y pairs"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "fill": "red"}]}]})",
       "\"fill\" must be"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "stroke": "#12345"}]}]})",
       "\"stroke\" must be"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "fill": "#GG0000"}]}]})",
       "\"fill\" must be"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "gradient": ["#000000"]}]}]})",
       "two colours"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"line": [0, 0, 1, 1], "gradient": ["#000000", "#FFFFFF"]}]}]})",
       "cannot be painted with a gradient"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "width": 0}]}]})",
       "\"width\" must be"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "radius": 3}]}]})",
       "\"rect\" does not take \"radius\""},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"text": ""}]}]})", "non-empty string"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"text": "a", "align": "middle"}]}]})",
       "\"align\" must be"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"text": "a", "at": [0, 0]}]}]})",
       "\"at\" needs 4 numbers"},
      {R"({"images": [{"name": "a.png", "size": [1, 1], "shapes": [{"text": "a", "bold": 1}]}]})", "\"bold\" must be"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a message left from one case cannot satisfy the next.
    std::string error;
    EXPECT_FALSE(parseList(json::parse(c.list), "ui.json", error)) << c.list;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.list << " → " << error;
    // The list's name has to lead the message, since one run can read many lists.
    EXPECT_TRUE(error.starts_with("ui.json: ")) << error;
  }
}

TEST(BundleImages, GenerateWritesBothScalesFindableByNameAndAContactSheet) {
  std::string dir = pf::Folders::tmp();
  std::string first = pf::files::join(dir, "shell.json"), second = pf::files::join(dir, "charts.json");
  ASSERT_TRUE(pf::files::atomicWrite(
      first,
      R"({"images": [{"name": "theme/blue/tab.png", "size": [30, 20], "shapes": [{"rect": [0, 0, 30, 20], "fill": "#0000FF"}]},
                           {"name": "dot.png", "size": [4, 4], "shapes": [{"circle": [2, 2, 2]}]}]})"));
  // A list with no images is valid and simply adds nothing.
  ASSERT_TRUE(pf::files::atomicWrite(second, R"({"images": []})"));
  std::string out = pf::files::join(dir, "bundle"), sheet = pf::files::join(dir, "sheet.png");
  std::string error;
  ASSERT_TRUE(generate({first, second}, out, sheet, error)) << error;

  auto one = pf::Image::fromFile(pf::files::join(out, "theme/blue/tab.png"));
  auto two = pf::Image::fromFile(pf::files::join(out, "theme/blue/tab@2x.png"));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->pixelWidth(), 30);
  EXPECT_EQ(two->pixelWidth(), 60);
  // The size is in points: 60 by 40 pixels count as 30 by 20 because the loader takes scale 2 from
  // the "@2x" name.
  EXPECT_EQ(two->size(), (pf::Size{30, 20}));
  // pixelAt takes pixels, so (30, 20) is the middle of the 60 by 40 picture.
  EXPECT_TRUE(near(two->pixelAt(30, 20), kBlue));
  EXPECT_TRUE(pf::files::exists(pf::files::join(out, "dot@2x.png")));
  // The bundle folder is global to the process, so it is saved and restored for whatever runs
  // afterwards. The lookup in between uses EXPECT, because a failing ASSERT would leave the test
  // before the restore.
  std::string previous = pf::Folders::bundle();
  pf::Folders::setBundle(out);
  EXPECT_TRUE(pf::Image::named("theme/blue/tab.png"));
  pf::Folders::setBundle(previous);
  auto contact = pf::Image::fromFile(sheet);
  ASSERT_TRUE(contact);
  // The sheet is this wide even for two tiny images, so its width does not shrink to its contents.
  EXPECT_GT(contact->pixelWidth(), 1000);

  // A name drawn by two lists is refused, naming both.
  ASSERT_TRUE(pf::files::atomicWrite(second, R"({"images": [{"name": "dot.png", "size": [4, 4]}]})"));
  // The empty sheet name means no contact sheet is drawn. The error names the first list because
  // lists are taken in the order given.
  EXPECT_FALSE(generate({first, second}, out, "", error));
  EXPECT_NE(error.find("dot.png is already drawn by " + first), std::string::npos) << error;
  ASSERT_TRUE(pf::files::atomicWrite(second, "{\"images\": ["));
  // Truncated JSON must come back as false with a message, not as an exception out of generate.
  EXPECT_FALSE(generate({second}, out, "", error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  EXPECT_FALSE(generate({pf::files::join(dir, "none.json")}, out, "", error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(BundleImages, AnImageLikeAnotherIsDrawnAsThatOneIs) {
  std::string dir = pf::Folders::tmp();
  std::string images = pf::files::join(dir, "ui.json"), theme = pf::files::join(dir, "themes.json");
  ASSERT_TRUE(pf::files::atomicWrite(
      images,
      R"({"images": [{"name": "bar.png", "size": [30, 20], "shapes": [{"rect": [0, 0, 30, 20], "fill": "#FF0000"}]}]})"));
  ASSERT_TRUE(pf::files::atomicWrite(theme, R"({"images": [{"name": "themes/default/bar.png", "like": "bar.png"}]})"));
  std::string out = pf::files::join(dir, "bundle");
  std::string error;
  // The copy's list may come before the model's.
  ASSERT_TRUE(generate({theme, images}, out, "", error)) << error;
  // at() scales the point, so (15, 10) is the centre in both files: pixel (15, 10) in one and (30,
  // 20) in the other.
  for (const char* name : {"themes/default/bar.png", "themes/default/bar@2x.png"}) {
    auto image = pf::Image::fromFile(pf::files::join(out, name));
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->size(), (pf::Size{30, 20})) << name;
    EXPECT_TRUE(near(at(image, 15, 10), kRed)) << name;
  }

  struct Case {
    const char* list;
    const char* message;
  };
  // The second case shows that copies do not chain: a.png is itself only like bar.png, so it
  // doesn't count as drawn and b.png may not refer to it. A copy also takes its size from its
  // model, which is why giving one is refused.
  const Case cases[] = {
      {R"({"images": [{"name": "themes/default/x.png", "like": "x.png"}]})",
       "themes/default/x.png is like x.png, which no list draws"},
      {R"({"images": [{"name": "a.png", "like": "bar.png"}, {"name": "b.png", "like": "a.png"}]})",
       "b.png is like a.png, which no list draws"},
      {R"({"images": [{"name": "a.png", "like": "bar.png", "size": [1, 1]}]})", "does not take \"size\""},
      {R"({"images": [{"name": "a.png", "like": "../bar.png"}]})", "\"like\": the name must stay inside the bundle"},
      {R"({"images": [{"name": "a.gif", "like": "bar.png"}]})", "must both be GIFs or neither"},
  };
  // `error` is shared by the cases here, but each expected text is different, so a message left
  // over from the case before would not match.
  for (const Case& c : cases) {
    ASSERT_TRUE(pf::files::atomicWrite(theme, c.list));
    EXPECT_FALSE(generate({images, theme}, out, "", error)) << c.list;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.list << " → " << error;
  }
}

}  // namespace bundle_images_test

TEST(BundleImagesGif, FramesRoundTripThroughThePlatformDecoder) {
  using namespace bundle_images;
  std::string error;
  auto specs = parseList(nlohmann::json::parse(R"({"images": [
    {"name": "spin.gif", "size": [10, 6], "shapes": [{"rect": [0, 0, 10, 6], "fill": "#FFFFFF"}],
     "frames": [[{"rect": [0, 0, 5, 6], "fill": "#FF0000"}], [{"rect": [5, 0, 5, 6], "fill": "#0000FF"}]],
     "delay": 0.05}]})"),
                         "chat.json", error);
  ASSERT_TRUE(specs) << error;
  // Comparisons below are exact, so the colours have to survive the 216-colour palette unchanged.
  // Their channels are 0, 153 or 255, multiples of 51, which is the step of an evenly spaced 6 by
  // 6 by 6 cube.
  const std::string gif = encodeGif(renderFrames(specs->front()), specs->front().delay);
  auto frames = pf::Image::decodeGifFrames(gif);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->pixelWidth(), 10);
  EXPECT_EQ(frames[0]->pixelAt(1, 1), pf::Color(1, 0, 0, 1));
  // The right half of frame 0 has no shape of its own, so the white of the common "shapes" has to
  // show through.
  EXPECT_EQ(frames[0]->pixelAt(8, 1), pf::Color(1, 1, 1, 1));
  EXPECT_EQ(frames[1]->pixelAt(8, 1), pf::Color(0, 0, 1, 1));
  // GIF stores delays in hundredths of a second, so 0.05 is exactly 5 units and comes back
  // unchanged.
  EXPECT_EQ(pf::Image::gifFrameDelays(gif), (std::vector<double>{0.05, 0.05}));

  // Larger frames cross several clear codes and sub-blocks.
  auto big = pf::Image::filled(pf::Color::rgb255(0, 153, 255), {300, 200});
  auto decoded = pf::Image::decodeGifFrames(encodeGif({big}, 0.1));
  ASSERT_EQ(decoded.size(), 1u);
  // The last of 60,000 pixels, which is only right if the whole stream was written and read to its
  // end.
  EXPECT_EQ(decoded[0]->pixelAt(299, 199), pf::Color::rgb255(0, 153, 255));

  // A GIF without "frames" is refused, although a still image may leave out its shapes.
  auto noFrames = parseList(nlohmann::json::parse(R"({"images": [{"name": "x.gif", "size": [4, 4]}]})"), "l", error);
  EXPECT_FALSE(noFrames);
  EXPECT_NE(error.find("frames"), std::string::npos);
}

// BMP rows are padded to a multiple of 4 bytes. At scale 1 a row is 7 × 3 = 21 bytes padded to 24,
// and at scale 2 it is 42 padded to 44, so two different paddings are exercised. A wrong row
// length would skew the rows after the first one stored.
TEST(BundleImagesBmp, AvatarsRoundTripThroughThePlatformDecoderOverWhite) {
  using namespace bundle_images;
  std::string error;
  // An odd width, so every row carries padding; the right half is left
  // transparent.
  auto specs = parseList(nlohmann::json::parse(R"({"images": [
    {"name": "face1.bmp", "size": [7, 3], "shapes": [{"rect": [0, 0, 3, 3], "fill": "#3366CC"},
                                                      {"rect": [3, 0, 1, 1], "fill": "#FF000080"}]}]})"),
                         "chat.json", error);
  ASSERT_TRUE(specs) << error;
  for (float scale : {1.0f, 2.0f}) {
    auto image = render(specs->front(), scale);
    auto decoded = pf::Image::decode(encodeBmp(*image));
    ASSERT_NE(decoded, nullptr) << scale;
    ASSERT_EQ(decoded->pixelWidth(), image->pixelWidth());
    ASSERT_EQ(decoded->pixelHeight(), image->pixelHeight());
    // Turns points into pixels for the probes below, as pixelAt knows nothing of the scale.
    const int s = static_cast<int>(scale);
    // The three channels differ, so a mix-up of BMP's blue, green, red byte order would show.
    EXPECT_EQ(decoded->pixelAt(0, 0), pf::Color::rgb255(0x33, 0x66, 0xCC)) << "top row stays on top";
    EXPECT_EQ(decoded->pixelAt(2 * s, 3 * s - 1), pf::Color::rgb255(0x33, 0x66, 0xCC));
    EXPECT_EQ(decoded->pixelAt(6 * s, 2 * s), pf::Color::rgb255(255, 255, 255)) << "transparent becomes white";
    // The red square covers only the top point of the image, so rows stored the wrong way up would
    // give white here. Alpha 0x80 is 128/255, about 0.502, which over white leaves red at 1 and
    // brings green to about 0.498; the result is opaque because 24-bit pixels carry no alpha.
    const pf::Color half = decoded->pixelAt(3 * s, 0);  // half red over white
    EXPECT_NEAR(half.r, 1.0, 0.01);
    EXPECT_NEAR(half.g, 0.5, 0.02);
    EXPECT_NEAR(half.a, 1.0, 0.001);
  }
}

}  // namespace bundle_images
