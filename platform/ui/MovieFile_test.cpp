#include "platform/ui/MovieFile.h"

#include <gtest/gtest.h>

namespace pf {
namespace movie_file_test {

// Pictures of one colour each, told apart by their first pixel.
std::vector<std::string> pictures(const std::vector<Color>& colors) {
  std::vector<std::string> out;
  for (const Color& c : colors) out.push_back(Image::filled(c, {16, 8})->jpegData(0.9f));
  return out;
}

bool reddish(const ImagePtr& image) {
  const Color c = image->pixelAt(0, 0);
  return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f;
}
bool bluish(const ImagePtr& image) {
  const Color c = image->pixelAt(0, 0);
  return c.b > 0.8f && c.r < 0.2f && c.g < 0.2f;
}

TEST(MovieFiles, WrittenPicturesReadBackWithTheirTimes) {
  auto file = MovieFile::parse(MovieFile::write(pictures({Color::red(), Color::green(), Color::blue()}), {16, 8}, 2));
  ASSERT_TRUE(file);
  EXPECT_DOUBLE_EQ(file->duration(), 1.5);
  EXPECT_EQ(file->pictureSize(), (Size{16, 8}));
  ASSERT_EQ(file->frames().size(), 3u);
  EXPECT_DOUBLE_EQ(file->frames()[2].start, 1.0);
  struct Case {
    double at;
    size_t index;
  };
  for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{0.49, 0}, Case{0.5, 1}, Case{1.2, 2}, Case{9, 2}}) {
    EXPECT_EQ(file->frameIndexAt(c.at), c.index) << c.at;
  }
  EXPECT_TRUE(reddish(file->picture(0)));
  EXPECT_TRUE(bluish(file->picture(2)));
  EXPECT_FALSE(file->picture(3));
}

// Other players (GStreamer's demuxer) refuse a header of another size than
// the format's: the movie header is 108 bytes, the track header 92.
TEST(MovieFiles, WrittenHeadersHaveTheFormatsSizes) {
  const std::string file = MovieFile::write(pictures({Color::red()}), {16, 8}, 1);
  auto sizeOf = [&](const char* type) {
    const size_t at = file.find(type);
    EXPECT_NE(at, std::string::npos) << type;
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(file[at - 4 + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
  };
  EXPECT_EQ(sizeOf("mvhd"), 108u);
  EXPECT_EQ(sizeOf("tkhd"), 92u);
  EXPECT_EQ(sizeOf("mdhd"), 32u);
}

TEST(MovieFiles, DamagedFilesGiveNoPicturesAndNeverReadOutside) {
  const std::string good = MovieFile::write(pictures({Color::red(), Color::blue()}), {16, 8}, 1);
  // Cut anywhere: nothing, or the length without pictures that lie beyond
  // the end.
  for (size_t length = 0; length < good.size(); ++length) {
    auto file = MovieFile::parse(good.substr(0, length));
    if (!file) continue;
    for (const auto& frame : file->frames()) EXPECT_LE(frame.offset + frame.size, length) << length;
  }
  // Any one byte of the movie box changed: the same.
  const size_t moov = good.find("moov");
  const size_t mdat = good.find("mdat");
  for (size_t at = moov; at < mdat; ++at) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0xFF);
    auto file = MovieFile::parse(bad);
    if (!file) continue;
    for (size_t i = 0; i < file->frames().size(); ++i) {
      EXPECT_LE(file->frames()[i].offset + file->frames()[i].size, bad.size()) << at;
      file->picture(i);
    }
  }
  // No movie box at all.
  EXPECT_FALSE(MovieFile::parse("not a movie"));
}

}  // namespace movie_file_test
}  // namespace pf
