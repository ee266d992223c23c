/*
 * Pins down how the envelope readings judge the same replies, what reaches rows, results and info,
 * and how the quote members are read. The cases run the text and the integer reading side by side,
 * because the two can disagree on one "error_no".
 */
#include "trade/ServletEnvelope.h"

#include <gtest/gtest.h>

namespace servlet_envelope_test {

using Json = nlohmann::json;

TEST(ServletEnvelopeTest, EachReaderHasItsSuccessRule) {
  struct Case {
    const char* reply;
    bool text;     // trade and information readers
    bool integer;  // video-witness reader
  };
  // The number 0 fails the text reading but passes the integer one; 0.5 passes there too, as it
  // truncates to 0, and so does "abc", which has no leading number.
  const Case cases[] = {
      {R"({"error_no":"0"})", true, true},    {R"({"error_no":0})", false, true},
      {R"({"error_no":"00"})", false, true},  {R"({"error_no":"-1"})", false, false},
      {R"({"error_no":"abc"})", false, true}, {R"({"error_no":-1})", false, false},
      {R"({"error_no":0.5})", false, true},   {R"({})", false, true},
      {R"({"error_no":null})", false, true},
  };
  for (const auto& c : cases) {
    // Names the reply in a failure message, since the cases share the same two checks.
    SCOPED_TRACE(c.reply);
    Json reply = Json::parse(c.reply);
    EXPECT_EQ(ServletEnvelope::readText(reply).success, c.text);
    EXPECT_EQ(ServletEnvelope::readInteger(reply).success, c.integer);
  }
  // No envelope at all is a failure for every reader.
  for (const Json& none : {Json(), Json::array({1}), Json("0")}) {
    EXPECT_FALSE(ServletEnvelope::readText(none).delivered);
    // Without the early return a missing "error_no" would read as 0 and make this a success.
    EXPECT_FALSE(ServletEnvelope::readInteger(none).success);
  }
}

TEST(ServletEnvelopeTest, RowsAreAListWhateverCame) {
  EXPECT_EQ(ServletEnvelope::readText(Json::parse(R"({"results":[{"a":"1"}]})")).rows, Json::parse(R"([{"a":"1"}])"));
  auto object = ServletEnvelope::readText(Json::parse(R"({"results":{"a":"1"}})"));
  EXPECT_EQ(object.rows, Json::array());
  // The object is still reachable through results although rows ignores it.
  EXPECT_EQ(object.results, Json::parse(R"({"a":"1"})"));
  EXPECT_EQ(ServletEnvelope::readText(Json::object()).rows, Json::array());
  // The message: a text, a number's text, or nothing.
  EXPECT_EQ(ServletEnvelope::readText(Json::parse(R"({"error_info":"超时"})")).info, "超时");
  EXPECT_EQ(ServletEnvelope::readText(Json::parse(R"({"error_info":404})")).info, "404");
  EXPECT_EQ(ServletEnvelope::readText(Json::parse(R"({"error_info":null})")).info, std::nullopt);
}

TEST(ServletEnvelopeTest, QuoteEnvelopeReadsItsErrorNumberAsAnInteger) {
  EXPECT_EQ(ServletEnvelope::quoteErrorNo(Json::parse(R"({"errorNo":-1})")), -1);
  EXPECT_EQ(ServletEnvelope::quoteErrorNo(Json::parse(R"({"errorNo":"-3"})")), -3);
  EXPECT_EQ(ServletEnvelope::quoteErrorNo(Json::parse(R"({})")), 0);
  EXPECT_EQ(ServletEnvelope::quoteErrorInfo(Json::parse(R"({"errorInfo":"ok"})")), "ok");
  EXPECT_EQ(ServletEnvelope::quoteErrorInfo(Json()), std::nullopt);
}

}  // namespace servlet_envelope_test
