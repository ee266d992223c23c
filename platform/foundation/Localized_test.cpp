/*
 * Tests for the localized string lookup, at two levels. The StringsTable tests feed text straight
 * to the parser, while the LocalizedStringTest fixture writes table files into a temporary bundle
 * folder and asks through localizedString, which reads them from there. The fallback to the key is
 * checked for each way a lookup can miss.
 */
#include "platform/foundation/Localized.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/testing/TestHome.h"

namespace pf {
namespace localized_test {

TEST(StringsTable, ParsesEntriesCommentsAndEscapes) {
  auto table = strings::parse(
      "/* crash alert */\n"
      "\"退出\" = \"Quit\";\n"
      "// line comment\n"
      "\"a \\\"b\\\"\"=\"line1\\nline2\\\\\" ;\n");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->size(), 2u);
  EXPECT_EQ(table->at("退出"), "Quit");
  // The table text holds backslash escapes; the parsed key and value hold real quotes, a newline
  // and one backslash.
  EXPECT_EQ(table->at("a \"b\""), "line1\nline2\\");
}

TEST(StringsTable, RefusesBrokenText) {
  // In order: no closing semicolon, no equals sign, unclosed value, unclosed comment, unquoted
  // key.
  for (const char* text : {"\"a\" = \"b\"", "\"a\" \"b\";", "\"a\" = \"b;", "/* open", "a = \"b\";"}) {
    EXPECT_FALSE(strings::parse(text)) << text;
  }
  // Text without entries still parses, so an empty table differs from a failed one.
  EXPECT_TRUE(strings::parse("  \n/* nothing */ "));
}

class LocalizedStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bundle_ = testing::makeTempHome();
    Folders::setBundle(bundle_);
    strings::clearCache();
  }
  void TearDown() override {
    Folders::setBundle("");
    strings::clearCache();
    files::remove(bundle_);
  }
  std::string bundle_;
};

TEST_F(LocalizedStringTest, AnswersTheEntryOrTheKey) {
  ASSERT_TRUE(files::atomicWrite(files::join(bundle_, "Localizable.strings"), "\"忽略\" = \"Ignore\";\n"));
  ASSERT_TRUE(files::atomicWrite(files::join(bundle_, "Broken.strings"), "\"忽略\" = "));
  EXPECT_EQ(localizedString("忽略"), "Ignore");
  EXPECT_EQ(localizedString("退出"), "退出");             // no entry
  EXPECT_EQ(localizedString("忽略", "Missing"), "忽略");  // no table
  EXPECT_EQ(localizedString("忽略", "Broken"), "忽略");   // table that does not parse
}

}  // namespace localized_test
}  // namespace pf
