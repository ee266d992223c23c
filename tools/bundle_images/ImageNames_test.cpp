// Every image the application's sources name must be in the bundle, so a
// screen never silently draws nothing.
//
// An image name is (1) a string literal ending in ".png" in the sources of
// the application's folders (not the platform layer, tools, tests, benches
// or fuzz targets), unless it is a URL, a format ("%d.png"), a path piece
// ("/x.png", ".png", a piece joined by +) or the line reads or writes a Documents or snapshot
// file; and (2) the literal given to an image lookup (Image::named,
// ImageHelper::localImage) without an extension, which stands for ".png".
// Names built at run time (themes, numbered icons) cannot be seen here.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/testing/TestHome.h"

namespace image_names_test {

namespace fs = std::filesystem;

const char* const kLookups[] = {"Image::named(", "localImage("};
// Calls whose ".png" literals name files outside the bundle.
const char* const kFileCalls[] = {"getImageFromDocumentByImgName(",
                                  "saveImage(",
                                  "writeImage(",
                                  "writePng(",
                                  "writeSnapshot(",
                                  "writeWindowSnapshot("};
const char* const kSkippedFolders[] = {"platform", "tools", "tests", "bench", "fuzz", "scripts", "cmake", "resources"};

std::vector<std::string> imageNames(const std::string& line) {
  std::vector<std::string> names;
  std::string trimmed = line.substr(std::min(line.size(), line.find_first_not_of(" \t")));
  if (trimmed.starts_with("//") || trimmed.starts_with("*") || trimmed.starts_with("/*")) return names;
  for (const char* call : kFileCalls) {
    if (line.find(call) != std::string::npos) return names;
  }
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), literal); it != std::sregex_iterator(); ++it) {
    std::string text = (*it)[1];
    size_t before = static_cast<size_t>(it->position());
    size_t after = line.find_first_not_of(" \t", before + static_cast<size_t>(it->length()));
    // A lookup of the literal alone: "theme/" + colour + "/bg" is built at run time.
    bool lookup = after != std::string::npos && line[after] == ')';
    bool called = false;
    for (const char* call : kLookups) {
      size_t len = std::strlen(call);
      called = called || (before >= len && line.compare(before - len, len, call) == 0);
    }
    lookup = lookup && called;
    // A piece joined to others ("nav" + n + "_over.png") is a name built at run time.
    size_t prev = before == 0 ? std::string::npos : line.find_last_not_of(" \t", before - 1);
    bool joined =
        (prev != std::string::npos && line[prev] == '+') || (after != std::string::npos && line[after] == '+');
    if (text.empty() || joined || text.find("://") != std::string::npos || text.find('%') != std::string::npos ||
        text.starts_with("/") || text.starts_with(".")) {
      continue;
    }
    if (text.ends_with(".png")) {
      names.push_back(text);
    } else if (lookup && text.find('.') == std::string::npos) {
      names.push_back(text + ".png");
    }
  }
  return names;
}

TEST(ImageNames, TheRuleFindsLookupsAndPngLiteralsOnly) {
  struct Case {
    const char* line;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {R"~(auto a = ImageHelper::localImage("back_vx.png");)~", {"back_vx.png"}},
      {R"~(auto a = pf::Image::named("tab/quote");)~", {"tab/quote.png"}},
      {R"~(const char* kIcons[] = {"nav1.png", "nav2.png"};)~", {"nav1.png", "nav2.png"}},
      {R"~(setTitle("行情"); image("up.png");)~", {"up.png"}},
      {R"~(label->setText("Image::named(\"x\")");)~", {}},
      {R"~(url = "https://static.example.com/a.png";)~", {}},
      {R"~(name = pf::format("icon%d.png", i);)~", {}},
      {R"~(path = dir + "/face.png";)~", {}},
      {R"~(ImageHelper::saveImage(image, "avatar.png");)~", {}},
      {R"~(window->writeWindowSnapshot(folder + "quotes.png");)~", {}},
      {R"~(// draws "old.png" no more)~", {}},
      {R"~(auto t = pf::Image::named("theme/" + color + "/bg.png");)~", {}},
      {R"~({"Seleted", "nav" + std::to_string(n) + "_over.png"},)~", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(imageNames(c.line), c.names) << c.line;
}

TEST(ImageNames, EveryImageTheSourcesNameIsInTheBundle) {
  fs::path root = pf::testing::sourceDir();
  ASSERT_TRUE(fs::is_directory(root / "platform")) << root;
  std::set<std::string> skipped(std::begin(kSkippedFolders), std::end(kSkippedFolders));
  std::vector<std::string> missing;
  int names = 0;
  for (const auto& top : fs::directory_iterator(root)) {
    std::string folder = top.path().filename().string();
    if (!top.is_directory() || folder.starts_with(".") || folder.starts_with("build") || skipped.contains(folder)) {
      continue;
    }
    for (const auto& entry : fs::recursive_directory_iterator(top.path())) {
      std::string file = entry.path().string();
      if (!entry.is_regular_file() || file.ends_with("_test.cpp") ||
          !(file.ends_with(".cpp") || file.ends_with(".h"))) {
        continue;
      }
      auto text = pf::files::read(file);
      ASSERT_TRUE(text) << file;
      std::istringstream lines(*text);
      std::string line;
      for (int number = 1; std::getline(lines, line); ++number) {
        for (const std::string& name : imageNames(line)) {
          ++names;
          std::string twice = name.substr(0, name.size() - 4) + "@2x.png";
          if (!pf::files::exists(pf::Folders::bundlePath(name)) || !pf::files::exists(pf::Folders::bundlePath(twice))) {
            missing.push_back(fs::relative(file, root).string() + ":" + std::to_string(number) + ": " + name);
          }
        }
      }
    }
  }
  std::string list;
  for (const auto& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "images named in the sources but not drawn into the bundle " << pf::Folders::bundle()
                               << " (add them to resources/images/*.json):" << list;
  RecordProperty("image_names", names);
}

}  // namespace image_names_test
