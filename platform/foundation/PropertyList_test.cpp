/*
 * Checks the conversion between property lists and JSON in both directions, then the file
 * functions built on it. Most tests compare whole JSON values after a parse, or after a serialize
 * and a second parse, so a loss in either direction shows up. The file tests work in the documents
 * folder and need their paths to be absent at the start. Where a log line is part of the
 * behaviour, LogCapture takes the place of the log sink.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Log.h"

namespace pf::plist {
namespace property_list_test {

using nlohmann::json;

// Captures log lines for the length of a test.
class LogCapture {
 public:
  LogCapture() {
    previous_ = setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  // The sink holds a pointer to this object, so it must be replaced before the object goes.
  ~LogCapture() { setLogSink(previous_); }
  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

// Covers text split between an entity and CDATA, a string of one space, an integer that fits only
// uint64_t, a number padded with blanks, and Base64 wrapped over two lines.
TEST(PropertyList, ReadsEveryKind) {
  const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//X//DTD PLIST 1.0//EN" "PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>video_branch_id</key>
	<string>8888</string>
	<key>escaped &amp; cdata</key>
	<string>a&lt;b <![CDATA[<raw>]]></string>
	<key>blank</key>
	<string> </string>
	<key>empty</key>
	<string/>
	<key>count</key>
	<integer>-42</integer>
	<key>huge</key>
	<integer>18446744073709551615</integer>
	<key>ratio</key>
	<real> 1.5 </real>
	<key>on</key>
	<true/>
	<key>off</key>
	<false/>
	<key>when</key>
	<date>2015-03-02T02:00:00Z</date>
	<key>bytes</key>
	<data>
	AAEC
	/w==
	</data>
	<key>themes</key>
	<array>
		<string>默认</string>
		<dict/>
		<array/>
	</array>
</dict>
</plist>)";
  ParseResult r = parse(xml);
  ASSERT_TRUE(r.ok()) << r.error;
  json expected = {
      {"video_branch_id", "8888"},
      {"escaped & cdata", "a<b <raw>"},
      {"blank", " "},
      {"empty", ""},
      {"count", -42},
      {"huge", 18446744073709551615ull},
      {"ratio", 1.5},
      {"on", true},
      {"off", false},
      {"when", makeDate(1425261600)},
      {"bytes", makeData(std::string("\x00\x01\x02\xFF", 4))},
      {"themes", json::array({"默认", json::object(), json::array()})},
  };
  EXPECT_EQ(r.value, expected);
  // The length is passed because the bytes begin with a NUL, where a plain literal would end.
  EXPECT_EQ(dataBytes(r.value["bytes"]), std::string("\x00\x01\x02\xFF", 4));
  EXPECT_EQ(dateSeconds(r.value["when"]), 1425261600);
  // A bare value without the <plist> wrapper reads too.
  EXPECT_EQ(parse("<array><integer>1</integer></array>").value, json::array({1}));
}

TEST(PropertyList, WritesWhatItReadsBack) {
  json value = {
      {"text", "股票 & <tag> \"quoted\""},
      {"controls", "line1\r\nline2\ttab"},
      {"n", -7},
      {"big", 18446744073709551615ull},
      {"x", 0.1},
      {"flags", {true, false}},
      {"when", makeDate(1425261600)},
      {"raw", makeData(std::string("\x00\xFF\x10", 3))},
      {"nested", {{"list", json::array({json::object(), "", 3.25})}}},
  };
  // The carriage return in "controls" survives only because it is written as a character
  // reference; an XML reader turns a raw "\r\n" into "\n".
  ParseResult back = parse(serialize(value));
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.value, value);

  // Property lists hold no nulls: they are left out, everything else stays.
  json withNulls = {{"keep", 1}, {"drop", nullptr}, {"list", {1, nullptr, 2}}};
  // "drop" disappears with its key, and the list closes up from three elements to two.
  EXPECT_EQ(parse(serialize(withNulls)).value, (json{{"keep", 1}, {"list", {1, 2}}}));
  // Dates keep whole seconds, the property-list form's precision, and the
  // form's four-digit years.
  EXPECT_EQ(dateSeconds(parse(serialize(makeDate(1425261600.75))).value), 1425261600);
  // A date long before 1970 has negative seconds and a year with a leading zero, and both must
  // survive the round trip.
  json early = parse("<date>0766-03-02T02:00:00Z</date>").value;
  ASSERT_TRUE(isDate(early));
  EXPECT_EQ(parse(serialize(early)).value, early);
  // A value far outside the range is clamped to the last second of the year 9999.
  EXPECT_EQ(dateSeconds(parse(serialize(makeDate(1e300))).value), 253402300799);
}

TEST(PropertyList, MalformedInputIsReportedNotThrown) {
  std::string deep;
  // Well-formed XML, so it is the depth limit of 256 in Reader that must refuse it, before 5000
  // nested calls can build up.
  for (int i = 0; i < 5000; ++i) deep += "<array>";
  for (int i = 0; i < 5000; ++i) deep += "</array>";
  const std::string cases[] = {
      "",
      "not xml at all",
      "<plist><dict><key>a</key><string>b</string></dict>",  // cut short
      "<plist><dict><key>a</key></dict></plist>",            // key without value
      "<plist><dict><string>b</string></dict></plist>",      // value without key
      "<plist><integer>12x</integer></plist>",
      "<plist><integer></integer></plist>",
      "<plist><real>fast</real></plist>",
      "<plist><date>yesterday</date></plist>",
      "<plist><date>2015-13-02T02:00:00Z</date></plist>",
      "<plist><date>2015-+3-02T02:00:00Z</date></plist>",
      "<plist><data>!!!!</data></plist>",
      "<plist><set/></plist>",
      "<plist version=\"1.0\"></plist>",
      "bplist00\x01\x02",
      deep,
  };
  for (const auto& xml : cases) {
    ParseResult r = parse(xml);
    EXPECT_FALSE(r.ok()) << xml.substr(0, 60);
    // A failed parse must hand out no half-built value.
    EXPECT_TRUE(r.value.is_null());
  }
}

TEST(PropertyList, Base64) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\0\xFF\xFE", 3), "AP/+"}};
  for (const auto& c : cases) {
    EXPECT_EQ(base64Encode(c.bytes), c.text);
    EXPECT_EQ(base64Decode(c.text), c.bytes);
  }
  // White space is skipped wherever it stands, even inside a group of four.
  EXPECT_EQ(base64Decode(" Zm\n9v\t"), "foo");
  EXPECT_EQ(base64Decode("Zm8"), "fo");  // padding may be missing
  // In order: too few bits for a byte, five symbols, data after the padding, the same inside one
  // group, three padding signs, and a character outside the alphabet.
  for (const char* bad : {"Z", "Zm9v=", "Zg==Zg==", "Zg=a", "Z===", "Zm9*"}) {
    EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
  }
}

// A second member or a value of the wrong type makes an ordinary dictionary. The "!!" case has the
// right shape, so only dataBytes turns it down.
TEST(PropertyList, DataAndDateFormsAreOnlyTheirExactShape) {
  EXPECT_TRUE(isData(makeData("x")));
  EXPECT_FALSE(isData(json{{"$data", "eA=="}, {"other", 1}}));
  EXPECT_FALSE(isData(json{{"$data", 5}}));
  EXPECT_FALSE(dataBytes(json{{"$data", "!!"}}).has_value());
  EXPECT_TRUE(isDate(makeDate(0)));
  EXPECT_FALSE(isDate(json{{"$date", "2015"}}));
  EXPECT_FALSE(dateSeconds("2015").has_value());
}

// What the reader takes for data or a date, and what a dictionary that only
// looks like one: a load and save gives back the same property list, and no
// value stops a save.
TEST(PropertyList, DictionariesShapedLikeDataOrDatesStayDictionaries) {
  // Builds a dictionary of one entry; value is raw XML and is inserted as it stands.
  auto dict = [](const char* key, const char* value) {
    return std::string("<dict><key>") + key + "</key>" + value + "</dict>";
  };
  struct Case {
    std::string xml;
    bool data, date;
  } cases[] = {
      {"<data>AAEC</data>", true, false},
      {"<date>2015-03-02T02:00:00Z</date>", false, true},
      {dict("$data", "<string>AAEC</string>"), false, false},
      {dict("$data", "<string>not Base64!</string>"), false, false},
      {dict("$date", "<integer>1425261600</integer>"), false, false},
      {dict("$$data", "<string>AAEC</string>"), false, false},
      {dict("$date", "<dict><key>$data</key><string>x</string></dict>"), false, false},
  };
  for (const auto& c : cases) {
    ParseResult first = parse(c.xml);
    ASSERT_TRUE(first.ok()) << c.xml << ": " << first.error;
    // A file's "$data" dictionary arrives as "$$data", so isData is false even when its text is
    // good Base64, as in the third case.
    EXPECT_EQ(isData(first.value), c.data) << c.xml;
    EXPECT_EQ(isDate(first.value), c.date) << c.xml;
    std::string saved = serialize(first.value);
    // The saved text holds a <dict> exactly when the source was neither data nor a date, which
    // shows that no dictionary was turned into one of them.
    EXPECT_EQ(saved.find("<dict>") != std::string::npos, !c.data && !c.date) << saved;
    ParseResult again = parse(saved);
    ASSERT_TRUE(again.ok()) << saved;
    // Comparing the second load with the first shows that the added "$" does not pile up: "$$data"
    // is saved as "$data" and read as "$$data" again. In the last case this happens at both
    // levels.
    EXPECT_EQ(again.value, first.value) << saved;
  }
  // A JSON value of the data shape whose text is no Base64 is saved as the
  // dictionary it is, never dereferenced as bytes.
  std::string saved = serialize(json{{"cfg", {{"$data", "%%%"}}}});
  EXPECT_NE(saved.find("<key>$data</key>"), std::string::npos) << saved;
}

TEST(PropertyList, ControlCharactersAreWrittenAsXmlAllows) {
  LogCapture log;
  // The length of 8 counts the NUL after "a", which would otherwise end the string.
  json value = {{"bell\x07", std::string("a\0"
                                         "b\x1F"
                                         "\r\n\tc",
                                         8)}};
  std::string saved = serialize(value);
  EXPECT_EQ(saved.find("&#x0;"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("&#x7;"), std::string::npos) << saved;
  for (char c : saved) {
    auto u = static_cast<unsigned char>(c);
    // A raw carriage return fails here too, since it has to appear as a character reference.
    EXPECT_TRUE(u >= 0x20 || c == '\n' || c == '\t') << "raw control character " << int(u);
  }
  ParseResult back = parse(saved);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.value, (json{{"bell\uFFFD", "a\uFFFDb\uFFFD\r\n\tc"}}));
  // One line for the whole document, counting 3: the bell in the key, the NUL and 0x1F. The
  // carriage return, line feed and tab are kept and so not counted.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("3 control"), std::string::npos) << log.lines[0];
}

TEST(PropertyList, FilesReadWriteAndMissing) {
  std::string path = files::join(Folders::documents(), "userInfo.plist");
  EXPECT_EQ(read(path).status, ReadStatus::kMissing);
  // A missing file gives an empty dictionary and is not treated as damage.
  EXPECT_EQ(loadDictionary(path), json::object());
  json value = {{"k", "v"}, {"n", 1}};
  ASSERT_TRUE(write(path, value));
  ReadResult r = read(path);
  EXPECT_EQ(r.status, ReadStatus::kOk);
  EXPECT_EQ(r.value, value);
  EXPECT_EQ(loadDictionary(path), value);
  // path is a regular file by now, so nothing can be created beneath it and the write has to
  // report failure.
  EXPECT_FALSE(write(files::join(path, "inside-a-file.plist"), value));
}

TEST(PropertyList, MalformedStoreIsSetAsideAndReplacedByAnEmptyOne) {
  LogCapture log;
  std::string path = files::join(Folders::documents(), "tempuserInfo.plist");
  // The dict and plist elements are never closed, so the XML parser itself refuses the text.
  const std::string broken = "<plist><dict><key>login_state</key><string>1</string>";
  ASSERT_TRUE(files::atomicWrite(path, broken));

  EXPECT_EQ(loadDictionary(path), json::object());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(path), std::string::npos);
  EXPECT_NE(log.lines[0].find(".corrupt"), std::string::npos);
  EXPECT_EQ(files::read(path + ".corrupt"), broken);
  EXPECT_EQ(files::read(path), broken);  // nothing is lost before the next save

  // A second bad file does not overwrite the first copy; a dictionary is
  // required at the top.
  ASSERT_TRUE(files::atomicWrite(path, "<plist><array/></plist>"));
  // This file parses, but its top is an array, so it takes the other way into the same handling.
  // ".corrupt" is already in use, and the copy goes to ".corrupt.1".
  EXPECT_EQ(loadDictionary(path), json::object());
  EXPECT_EQ(files::read(path + ".corrupt"), broken);
  EXPECT_EQ(files::read(path + ".corrupt.1"), "<plist><array/></plist>");
  EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace property_list_test
}  // namespace pf::plist
