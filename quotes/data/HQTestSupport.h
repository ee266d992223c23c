#pragma once

// Test support of the quote data tests: fixture replies and captured log
// lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/testing/TestHome.h"

namespace hqtest {

// A reply of quotes/data/testdata/, parsed.
inline nlohmann::json fixture(const std::string& name) {
  std::optional<std::string> text = pf::files::read(pf::testing::sourceDir() + "/quotes/data/testdata/" + name);
  if (!text) ADD_FAILURE() << "missing fixture " << name;
  return nlohmann::json::parse(text.value_or("null"));
}

// The log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    previous_ = pf::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~LogCapture() { pf::setLogSink(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // How many lines start with the prefix.
  size_t count(std::string_view prefix) const {
    size_t n = 0;
    for (const auto& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
  }

  std::vector<std::string> lines;

 private:
  pf::LogSink previous_;
};

}  // namespace hqtest
