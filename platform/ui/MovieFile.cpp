/*
 * Reads and writes MP4 files as nested boxes, a size and a type followed by a body. Parsing takes
 * the length from the movie header, then tries the tracks in order until one is motion JPEG, whose
 * sample tables become a flat list of frames with offset, size and start time. Counts are checked
 * against the bytes behind them or a fixed limit before lists are sized from them, and frames
 * against the file's size, so picture() can cut straight from the kept bytes. Writing builds the
 * boxes from the inside out, with the pictures in a single chunk.
 */
#include "platform/ui/MovieFile.h"

#include <algorithm>

#include "platform/foundation/Files.h"

namespace pf {

namespace {

// At most this many pictures are read from a track (a clip of an hour at
// 60 a second); larger counts are taken for a damaged file.
constexpr uint64_t kMaxFrames = 60 * 60 * 60;

// Big-endian numbers from a box's body, read in order; a read past the end
// gives 0 and leaves the reader failed.
class Reader {
 public:
  // While ok_ holds, at_ is at most s_.size(), so the subtractions below cannot wrap. A start past
  // the end fails the reader at once.
  explicit Reader(std::string_view s, size_t at = 0) : s_(s), at_(at), ok_(at <= s.size()) {}
  uint64_t number(int bytes) {
    if (!ok_ || s_.size() - at_ < static_cast<size_t>(bytes)) {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(s_[at_ + i]);
    at_ += static_cast<size_t>(bytes);
    return v;
  }
  void skip(size_t bytes) {
    if (!ok_ || s_.size() - at_ < bytes) {
      ok_ = false;
      return;
    }
    at_ += bytes;
  }
  bool ok() const { return ok_; }
  size_t left() const { return ok_ ? s_.size() - at_ : 0; }

 private:
  std::string_view s_;
  size_t at_;
  bool ok_;
};

// The body of the first box of that type among the boxes of `s`; the scan
// stops at a box whose size does not fit.
std::optional<std::string_view> box(std::string_view s, std::string_view type) {
  size_t at = 0;
  while (at + 8 <= s.size()) {
    Reader r(s, at);
    uint64_t size = r.number(4);
    size_t header = 8;
    // A size of 1 means the real size follows the type as eight bytes; a size of 0 means the box
    // runs to the end of `s`.
    if (size == 1) {
      r.skip(4);
      size = r.number(8);
      if (!r.ok()) return std::nullopt;
      header = 16;
    } else if (size == 0) {
      size = s.size() - at;
    }
    // A size below the header's would make the body length wrap, and a 64-bit size of 0 would keep
    // the scan at the same box for good.
    if (size < header || size > s.size() - at) return std::nullopt;
    if (s.substr(at + 4, 4) == type) return s.substr(at + header, size - header);
    at += size;
  }
  return std::nullopt;
}

// Every box of that type among the boxes of `s`, in order.
std::vector<std::string_view> boxes(std::string_view s, std::string_view type) {
  std::vector<std::string_view> out;
  while (auto found = box(s, type)) {
    out.push_back(*found);
    // The found body is a view into `s`, so the pointer difference is where the next box starts.
    s = s.substr(static_cast<size_t>(found->data() + found->size() - s.data()));
  }
  return out;
}

// Follows a path of boxes ("mdia", "minf", ...) down from `s`.
std::optional<std::string_view> path(std::string_view s, std::initializer_list<std::string_view> types) {
  std::optional<std::string_view> at = s;
  for (std::string_view type : types) {
    if (!at) break;
    at = box(*at, type);
  }
  return at;
}

struct Track {
  Size size;
  std::vector<MovieFile::Frame> frames;
};

// The pictures of a motion-JPEG video track, where they lie within a file
// of `fileSize` bytes; nothing for another track or a damaged one.
std::optional<Track> motionJpegTrack(std::string_view trak, uint64_t fileSize) {
  auto hdlr = path(trak, {"mdia", "hdlr"});
  // The handler type sits after four bytes of version and flags and four more bytes.
  if (!hdlr || hdlr->size() < 12 || hdlr->substr(8, 4) != "vide") return std::nullopt;
  auto mdhd = path(trak, {"mdia", "mdhd"});
  auto stbl = path(trak, {"mdia", "minf", "stbl"});
  if (!mdhd || mdhd->empty() || !stbl) return std::nullopt;
  // Version 1 stores the two dates before the timescale in eight bytes instead of four: 4 + 8 + 8
  // = 20 against 4 + 4 + 4 = 12.
  Reader header(*mdhd, (*mdhd)[0] == 1 ? 20 : 12);
  const uint64_t timescale = header.number(4);
  if (!header.ok() || timescale == 0) return std::nullopt;

  Track track;
  auto stsd = box(*stbl, "stsd");
  if (!stsd || stsd->size() < 16) return std::nullopt;
  // Version, flags and entry count fill the first 8 bytes. The first entry's size is then at 8 and
  // its type at 12; only that entry is looked at.
  Reader entry(*stsd, 8);
  entry.skip(4);  // the entry's size
  if (!entry.ok() || stsd->substr(12, 4) != "jpeg") return std::nullopt;
  // Past the type and the 24 bytes of the entry that come before width and height.
  entry.skip(4 + 24);
  track.size.width = static_cast<float>(entry.number(2));
  track.size.height = static_cast<float>(entry.number(2));
  if (!entry.ok()) return std::nullopt;

  auto stsz = box(*stbl, "stsz");
  auto stsc = box(*stbl, "stsc");
  auto stts = box(*stbl, "stts");
  auto stco = box(*stbl, "stco");
  auto co64 = stco ? std::nullopt : box(*stbl, "co64");
  if (!stsz || !stsc || !stts || (!stco && !co64)) return std::nullopt;

  Reader sizes(*stsz, 4);
  // A common size other than 0 holds for all pictures and no table follows, so the table's length
  // is checked only when it is 0.
  const uint64_t commonSize = sizes.number(4);
  const uint64_t count = sizes.number(4);
  if (!sizes.ok() || count > kMaxFrames || (commonSize == 0 && sizes.left() / 4 < count)) return std::nullopt;
  track.frames.resize(count);
  for (auto& frame : track.frames) frame.size = static_cast<uint32_t>(commonSize ? commonSize : sizes.number(4));

  Reader offsets(stco ? *stco : *co64, 4);
  const int offsetBytes = stco ? 4 : 8;
  const uint64_t chunks = offsets.number(4);
  // Refuses a count larger than the table behind it before the vector is sized from it.
  if (!offsets.ok() || offsets.left() / offsetBytes < chunks) return std::nullopt;
  std::vector<uint64_t> chunkOffsets(chunks);
  for (auto& offset : chunkOffsets) offset = offsets.number(offsetBytes);

  // Runs of chunks holding the same number of pictures each.
  Reader runs(*stsc, 4);
  const uint64_t runCount = runs.number(4);
  if (!runs.ok() || runs.left() / 12 < runCount) return std::nullopt;
  std::vector<std::pair<uint64_t, uint64_t>> firstChunkAndCount(runCount);
  // Three numbers a run: its first chunk, the pictures in each chunk, and a description index that
  // is passed over.
  for (auto& [first, perChunk] : firstChunkAndCount) {
    first = runs.number(4);
    perChunk = runs.number(4);
    runs.skip(4);
  }
  uint64_t sample = 0;
  for (size_t i = 0; i < firstChunkAndCount.size() && sample < count; ++i) {
    const auto [first, perChunk] = firstChunkAndCount[i];
    // A run lasts until the next one's first chunk. With 4 chunks and runs (1, 3) and (3, 2),
    // chunks 1 and 2 hold three pictures each and chunks 3 and 4 two each, 10 in all.
    const uint64_t last = i + 1 < firstChunkAndCount.size() ? firstChunkAndCount[i + 1].first - 1 : chunks;
    // Chunks count from 1 and first chunks must rise. A next run starting at 0 makes `last` wrap
    // to a huge number, which the test against `chunks` refuses.
    if (first < 1 || last > chunks || (i > 0 && first <= firstChunkAndCount[i - 1].first)) return std::nullopt;
    for (uint64_t chunk = first; chunk <= last && sample < count; ++chunk) {
      uint64_t offset = chunkOffsets[chunk - 1];
      for (uint64_t k = 0; k < perChunk && sample < count; ++k, ++sample) {
        auto& frame = track.frames[sample];
        // Compared by subtraction, because offset + size could wrap for a 64-bit offset near the
        // top of its range.
        if (offset > fileSize || frame.size > fileSize - offset) return std::nullopt;
        frame.offset = offset;
        offset += frame.size;
      }
    }
  }
  // The chunks hold fewer pictures than the size table lists, so some would have no place in the
  // file.
  if (sample < count) return std::nullopt;

  // Each picture shows for its time-to-sample delta.
  Reader times(*stts, 4);
  const uint64_t timeRuns = times.number(4);
  if (!times.ok() || times.left() / 8 < timeRuns) return std::nullopt;
  uint64_t t = 0;
  sample = 0;
  // Time adds up in whole ticks and is divided only at the end, so rounding does not build up. At
  // 600 ticks a second, runs (2, 300) and (1, 600) give starts 0, 0.5 and 1.0.
  for (uint64_t i = 0; i < timeRuns && sample < count; ++i) {
    const uint64_t n = times.number(4);
    const uint64_t delta = times.number(4);
    for (uint64_t k = 0; k < n && sample < count; ++k, ++sample) {
      track.frames[sample].start = static_cast<double>(t) / static_cast<double>(timescale);
      t += delta;
    }
  }
  // Pictures the time table leaves out all start where it ends, which keeps the starts in rising
  // order for the search in frameIndexAt().
  for (; sample < count; ++sample) track.frames[sample].start = static_cast<double>(t) / static_cast<double>(timescale);
  return track;
}

// The low `bytes` bytes of `v`, highest first: be(258, 4) gives 00 00 01 02. Higher bytes are
// dropped.
std::string be(uint64_t v, int bytes) {
  std::string out(static_cast<size_t>(bytes), '\0');
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) out[static_cast<size_t>(i)] = static_cast<char>(v & 0xFF);
  return out;
}

// The size counts its own 8 header bytes as well as the body.
std::string makeBox(std::string_view type, const std::string& body) {
  return be(8 + body.size(), 4) + std::string(type) + body;
}

std::string fullBox(std::string_view type, uint32_t flags, const std::string& body) {
  return makeBox(type, be(0, 1) + be(flags, 3) + body);
}

// The identity transformation of movie and track headers.
std::string unityMatrix() { return be(0x00010000, 4) + be(0, 12) + be(0x00010000, 4) + be(0, 12) + be(0x40000000, 4); }

// Fields have fixed widths, so the length depends on the number of pictures and not on the values,
// which lets write() measure the box with a start of 0.
std::string movieBox(const std::vector<std::string>& pictures, Size size, int framesPerSecond, uint64_t dataStart) {
  const uint64_t count = pictures.size();
  // Whole milliseconds, cut off: 3 pictures at 2 a second give 1500, one picture at 3 a second
  // gives 333.
  const uint64_t millis = count * 1000 / static_cast<uint64_t>(framesPerSecond);
  const uint64_t width = static_cast<uint64_t>(size.width);
  const uint64_t height = static_cast<uint64_t>(size.height);
  const std::string mvhd = fullBox("mvhd", 0,
                                   be(0, 8) + be(1000, 4) + be(millis, 4) + be(0x00010000, 4) + be(0x0100, 2) +
                                       be(0, 10) + unityMatrix() + be(0, 24) + be(2, 4));
  const std::string tkhd = fullBox("tkhd", 3,
                                   be(0, 8) + be(1, 4) + be(0, 4) + be(millis, 4) + be(0, 8) + be(0, 8) +
                                       unityMatrix() + be(width << 16, 4) + be(height << 16, 4));
  // The track's timescale is the frame rate, so a picture lasts exactly one tick and a single time
  // run of delta 1 covers them all.
  const std::string mdhd = fullBox("mdhd", 0,
                                   be(0, 8) + be(static_cast<uint64_t>(framesPerSecond), 4) + be(count, 4) +
                                       be(0x55C4, 2) + be(0, 2));  // language "und"
  // The length of 13 takes in the string's closing zero byte.
  const std::string hdlr = fullBox("hdlr", 0, be(0, 4) + "vide" + be(0, 12) + std::string("VideoHandler", 13));
  const std::string vmhd = fullBox("vmhd", 1, be(0, 8));
  const std::string dinf = makeBox("dinf", fullBox("dref", 0, be(1, 4) + fullBox("url ", 1, "")));
  // A counted string: the first byte is the length, 12, and the field is filled up to 32 bytes.
  std::string compressor = "\x0CPhoto - JPEG";
  compressor.resize(32, '\0');
  const std::string entry =
      makeBox("jpeg", be(0, 6) + be(1, 2) + be(0, 16) + be(width, 2) + be(height, 2) + be(0x00480000, 4) +
                          be(0x00480000, 4) + be(0, 4) + be(1, 2) + compressor + be(0x0018, 2) + be(0xFFFF, 2));
  std::string sizes;
  for (const std::string& picture : pictures) sizes += be(picture.size(), 4);
  const std::string stbl =
      makeBox("stbl", fullBox("stsd", 0, be(1, 4) + entry) + fullBox("stts", 0, be(1, 4) + be(count, 4) + be(1, 4)) +
                          fullBox("stsc", 0, be(1, 4) + be(1, 4) + be(count, 4) + be(1, 4)) +
                          fullBox("stsz", 0, be(0, 4) + be(count, 4) + sizes) +
                          fullBox("stco", 0, be(1, 4) + be(dataStart, 4)));
  const std::string trak = makeBox("trak", tkhd + makeBox("mdia", mdhd + hdlr + makeBox("minf", vmhd + dinf + stbl)));
  return makeBox("moov", mvhd + trak);
}

}  // namespace

std::optional<MovieFile> MovieFile::read(const std::string& filePath) {
  auto bytes = files::read(filePath);
  if (!bytes) return std::nullopt;
  return parse(std::move(*bytes));
}

std::optional<MovieFile> MovieFile::parse(std::string bytes) {
  MovieFile file;
  // The bytes move in before views are taken of them. Frames keep offsets rather than views, so
  // they stay right when the object itself is moved.
  file.bytes_ = std::move(bytes);
  const std::string_view s = file.bytes_;
  auto moov = box(s, "moov");
  if (!moov) return std::nullopt;
  auto mvhd = box(*moov, "mvhd");
  if (!mvhd || mvhd->empty()) return std::nullopt;
  const bool v1 = (*mvhd)[0] == 1;
  Reader header(*mvhd, v1 ? 20 : 12);
  const uint64_t timescale = header.number(4);
  const uint64_t duration = header.number(v1 ? 8 : 4);
  if (!header.ok() || timescale == 0) return std::nullopt;
  file.duration_ = static_cast<double>(duration) / static_cast<double>(timescale);
  for (std::string_view trak : boxes(*moov, "trak")) {
    // A track that is of another kind or damaged is passed over; without a usable one the file
    // still comes back, with its length only.
    if (auto track = motionJpegTrack(trak, s.size())) {
      file.pictureSize_ = track->size;
      file.frames_ = std::move(track->frames);
      break;
    }
  }
  return file;
}

std::string MovieFile::write(const std::vector<std::string>& jpegPictures, Size size, int framesPerSecond) {
  framesPerSecond = std::max(1, framesPerSecond);
  const std::string ftyp = makeBox("ftyp", "isom" + be(512, 4) + "isomiso2mp41");
  // The movie box comes first, so a player knows the clip before its data;
  // its size does not depend on where the data starts.
  const uint64_t dataStart = ftyp.size() + movieBox(jpegPictures, size, framesPerSecond, 0).size() + 8;
  std::string data;
  for (const std::string& picture : jpegPictures) data += picture;
  // Built a second time, now with the real start: the 8 added to dataStart are the data box's
  // header, so the offset points at the first picture.
  return ftyp + movieBox(jpegPictures, size, framesPerSecond, dataStart) + makeBox("mdat", data);
}

std::optional<size_t> MovieFile::frameIndexAt(double seconds) const {
  if (frames_.empty()) return std::nullopt;
  // Finds the first frame that starts later; the one before it is showing. With starts 0, 0.5 and
  // 1.0, a time of 0.5 finds index 2 and gives 1.
  auto after = std::upper_bound(frames_.begin(), frames_.end(), seconds,
                                [](double t, const Frame& frame) { return t < frame.start; });
  return after == frames_.begin() ? 0 : static_cast<size_t>(after - frames_.begin() - 1);
}

ImagePtr MovieFile::picture(size_t index) const {
  if (index >= frames_.size()) return nullptr;
  const Frame& frame = frames_[index];
  return Image::decode(std::string_view(bytes_).substr(frame.offset, frame.size));
}

}  // namespace pf
