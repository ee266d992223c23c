#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace pf {

// A font: a requested face name, a size in points and a weight. Whatever
// the name, every font is drawn with one pinned CJK-capable face (WenQuanYi
// Micro Hei from the system's font package), regular or synthetically bold,
// with hinting off, so text measures and lays out the same on every machine
// and at every scale. The requested name is kept for callers and records.
class Font {
 public:
  // The system font of 12 points.
  Font() = default;
  static Font systemFont(float size);
  static Font boldSystemFont(float size);
  // A face by name ("Helvetica", "ArialMT", "Arial", ...); a name that
  // contains "Bold" gives the bold weight.
  static Font named(std::string_view name, float size);

  // "System" and "System-Bold" for the system fonts, else the given name.
  const std::string& name() const { return name_; }
  float pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  Font withSize(float size) const;

  // Metrics of the pinned face at this size, in points: ascender above the
  // baseline (positive), descender below it (negative), and the height of
  // one line (which is also the height of measured single-line text before
  // rounding).
  float ascender() const;
  float descender() const;
  float lineHeight() const;

  friend bool operator==(const Font&, const Font&) = default;

  // The face every font is drawn with, and the file it is loaded from.
  static const char* pinnedFamily();
  static const char* pinnedFile();

 private:
  Font(std::string name, float size, bool bold) : name_(std::move(name)), size_(size), bold_(bold) {}
  std::string name_ = "System";
  float size_ = 12;
  bool bold_ = false;
};

std::ostream& operator<<(std::ostream& os, const Font& f);

}  // namespace pf
