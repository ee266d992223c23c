#include "platform/foundation/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Folders.h"

namespace pf::files {
namespace files_test {

std::string at(const std::string& name) { return join(Folders::tmp(), name); }

TEST(Files, AtomicWriteReplacesWholeFilesAndLeavesNoTemporaries) {
  std::string path = at("deep/er/HQ.bin");
  const std::string bytes("\x00\x01 binary \xFF", 11);
  ASSERT_TRUE(atomicWrite(path, bytes));  // makes the missing folders
  EXPECT_EQ(read(path), bytes);
  EXPECT_EQ(size(path), 11u);

  ASSERT_TRUE(atomicWrite(path, "short"));
  EXPECT_EQ(read(path), "short");
  ASSERT_TRUE(atomicWrite(path, ""));
  EXPECT_EQ(read(path), "");
  EXPECT_EQ(list(at("deep/er")), std::vector<std::string>{"HQ.bin"});

  // A folder in the way is not replaced, and no temporary is left beside it.
  ASSERT_TRUE(makeDirs(at("folder/inner")));
  EXPECT_FALSE(atomicWrite(at("folder"), "x"));
  EXPECT_TRUE(isDirectory(at("folder/inner")));
  EXPECT_EQ(list(Folders::tmp()), (std::vector<std::string>{"deep", "folder"}));
  // Nor can a file stand in for a folder.
  EXPECT_FALSE(atomicWrite(join(path, "child"), "x"));
  EXPECT_EQ(read(path), "");
}

TEST(Files, NamesUpToTheLimitAreWrittenWholeAndInPieces) {
  std::string chinese76, chinese85;
  for (int i = 0; i < 76; ++i) chinese76 += "文";
  for (int i = 0; i < 85; ++i) chinese85 += "文";
  // The longest names a folder takes: 255 bytes, some cut only between
  // characters.
  for (const std::string& name :
       {std::string(255, 'a'), chinese76 + ".txt", chinese85, std::string(254, 'b') + "\xff"}) {
    ASSERT_LE(name.size(), 255u);
    const std::string folder = at("long" + std::to_string(name.size()) + name.substr(0, 1));
    const std::string path = join(folder, name);
    std::string error;
    EXPECT_TRUE(atomicWrite(path, "whole", &error)) << error;
    EXPECT_EQ(read(path), "whole");

    AtomicFileWriter writer(path);
    ASSERT_TRUE(writer.isOpen()) << writer.error();
    EXPECT_TRUE(writer.append("new "));
    EXPECT_TRUE(writer.append("contents"));
    // Under way: the old file, and a temporary that a start would clear.
    EXPECT_EQ(read(path), "whole");
    EXPECT_EQ(list(folder).size(), 2u);
    EXPECT_TRUE(exists(writer.temporaryPath()));
    EXPECT_TRUE(writer.commit()) << writer.error();
    EXPECT_EQ(read(path), "new contents");
    EXPECT_EQ(list(folder), std::vector<std::string>{name});

    {
      AtomicFileWriter dropped(path);
      EXPECT_TRUE(dropped.append("never"));
      AtomicFileWriter interrupted(path);
      EXPECT_TRUE(interrupted.append("killed"));
      EXPECT_EQ(removeInterruptedWrites(folder), 2u);
    }
    EXPECT_EQ(list(folder), std::vector<std::string>{name});
    EXPECT_EQ(read(path), "new contents");
  }
}

TEST(Files, BoundedReadsGiveUpOnLargeAndEndlessFiles) {
  ASSERT_TRUE(atomicWrite(at("small"), "12345678"));
  ASSERT_TRUE(atomicWrite(at("huge"), ""));
  ASSERT_EQ(::truncate(at("huge").c_str(), 2LL << 30), 0);  // 2 GB, sparse
  ASSERT_EQ(::symlink("/dev/zero", at("zero").c_str()), 0);
  ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
  const struct {
    const char* name;
    size_t bound;
    std::optional<std::string> read;
  } cases[] = {{"small", 8, "12345678"},      {"small", 7, std::nullopt},    {"small", 100, "12345678"},
               {"huge", 65536, std::nullopt}, {"zero", 65536, std::nullopt}, {"pipe", 65536, ""},
               {"missing", 8, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(read(at(c.name), c.bound), c.read) << c.name << " within " << c.bound;
}

TEST(Files, TheTemporariesOfInterruptedWritesAreRemovedAndNothingElse) {
  // What a write killed between creating its temporary and renaming it
  // leaves, in the home's folders, beside files that only look alike.
  const std::vector<std::string> leftovers = {"Library/Preferences/juyue.json.tmp13279310486311742371",
                                              "Documents/records.plist.tmp7", "deep/er/HQ.bin.tmp0"};
  const std::vector<std::string> kept = {
      "Library/Preferences/juyue.json", "Documents/notes.tmp", "Documents/a.tmp12x", "Documents/.tmp12",
      "Documents/report.tmp5.pdf",      "Documents/tmp123"};
  for (const auto& name : leftovers) ASSERT_TRUE(atomicWrite(at(name), "part"));
  for (const auto& name : kept) ASSERT_TRUE(atomicWrite(at(name), "whole"));
  ASSERT_TRUE(makeDirs(at("Library/Caches/x.tmp42")));  // a folder of that name stays

  EXPECT_EQ(removeInterruptedWrites(Folders::tmp()), leftovers.size());
  for (const auto& name : leftovers) EXPECT_FALSE(exists(at(name))) << name;
  for (const auto& name : kept) EXPECT_EQ(read(at(name)), "whole") << name;
  EXPECT_TRUE(isDirectory(at("Library/Caches/x.tmp42")));
  EXPECT_EQ(removeInterruptedWrites(Folders::tmp()), 0u);
  EXPECT_EQ(removeInterruptedWrites(at("missing")), 0u);
}

TEST(Files, CopyAndMoveNeverOverwrite) {
  ASSERT_TRUE(atomicWrite(at("a"), "A"));
  ASSERT_TRUE(atomicWrite(at("b"), "B"));
  EXPECT_FALSE(copy(at("a"), at("b")));
  EXPECT_FALSE(move(at("a"), at("b")));
  EXPECT_EQ(read(at("a")), "A");
  EXPECT_EQ(read(at("b")), "B");

  EXPECT_TRUE(copy(at("a"), at("c")));
  EXPECT_EQ(read(at("a")), "A");
  EXPECT_EQ(read(at("c")), "A");
  EXPECT_TRUE(move(at("c"), at("d")));
  EXPECT_FALSE(exists(at("c")));
  EXPECT_EQ(read(at("d")), "A");

  // Folders are copied with their content.
  ASSERT_TRUE(atomicWrite(at("tree/sub/leaf"), "L"));
  EXPECT_TRUE(copy(at("tree"), at("tree2")));
  EXPECT_EQ(read(at("tree2/sub/leaf")), "L");
  EXPECT_FALSE(copy(at("tree"), at("tree2")));
  EXPECT_TRUE(move(at("tree2"), at("tree3")));
  EXPECT_EQ(read(at("tree3/sub/leaf")), "L");
}

// A copy (a database seeded from the bundle, a file set aside) is a new
// file of the process: the file-creation mask keeps it from others, as it
// does every file the process makes, whatever the source allowed.
TEST(Files, ACopyTakesTheFileCreationMask) {
  const mode_t before = ::umask(077);
  ASSERT_TRUE(atomicWrite(at("seed/HQ.sqlite"), "S"));
  ASSERT_EQ(::chmod(at("seed/HQ.sqlite").c_str(), 0644), 0);
  ASSERT_EQ(::chmod(at("seed").c_str(), 0755), 0);
  EXPECT_TRUE(copy(at("seed/HQ.sqlite"), at("HQ.sqlite")));
  EXPECT_TRUE(copy(at("seed"), at("seed2")));
  ::umask(before);
  const auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  EXPECT_EQ(mode(at("HQ.sqlite")), 0600);
  EXPECT_EQ(mode(at("seed2")), 0700);
  EXPECT_EQ(mode(at("seed2/HQ.sqlite")), 0600);
  EXPECT_EQ(read(at("seed2/HQ.sqlite")), "S");
}

TEST(Files, MissingPathsAnswerPlainly) {
  std::string missing = at("nothing-here");
  EXPECT_FALSE(exists(missing));
  EXPECT_FALSE(isDirectory(missing));
  EXPECT_FALSE(size(missing).has_value());
  EXPECT_FALSE(read(missing).has_value());
  EXPECT_FALSE(modificationTime(missing).has_value());
  EXPECT_TRUE(list(missing).empty());
  EXPECT_TRUE(remove(missing));  // nothing to remove is not an error
  EXPECT_FALSE(copy(missing, at("x")));
  EXPECT_FALSE(move(missing, at("x")));
  EXPECT_FALSE(exists(at("x")));
}

TEST(Files, FoldersAreNotReadAsFiles) {
  ASSERT_TRUE(makeDirs(at("d/e/f")));
  EXPECT_TRUE(isDirectory(at("d/e/f")));
  EXPECT_TRUE(makeDirs(at("d/e/f")));  // already there
  EXPECT_FALSE(read(at("d")).has_value());
  ASSERT_TRUE(atomicWrite(at("file"), "x"));
  EXPECT_FALSE(makeDirs(at("file")));
  EXPECT_FALSE(makeDirs(at("file/sub")));
  EXPECT_TRUE(remove(at("d")));
  EXPECT_FALSE(exists(at("d")));
  EXPECT_TRUE(modificationTime(at("file")).has_value());
}

TEST(Files, ListsNamesSorted) {
  for (const char* name : {"b", "股票", "a", "C"}) ASSERT_TRUE(atomicWrite(at(std::string("l/") + name), ""));
  EXPECT_EQ(list(at("l")), (std::vector<std::string>{"C", "a", "b", "股票"}));
  EXPECT_EQ(join("/x/", "y"), "/x/y");
  EXPECT_EQ(join("/x", "y"), "/x/y");
}

}  // namespace files_test
}  // namespace pf::files
