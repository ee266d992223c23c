#include "platform/net/HostTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"

namespace pf {
namespace host_table_test {

TEST(HostTableTest, RewriteSendsMappedHostsToTheLocalServerKeepingPathAndQuery) {
  HostTable table;
  table.set("quote.example.com", "127.0.0.1:8081");
  struct Case {
    std::string in, out;
  } cases[] = {
      {"https://quote.example.com:8443/market/json?funcno=20001&market=SH",
       "http://127.0.0.1:8081/market/json?funcno=20001&market=SH"},
      {"http://QUOTE.Example.com/a", "http://127.0.0.1:8081/a"},
      {"http://quote.example.com", "http://127.0.0.1:8081/"},
      {"http://quote.example.com?x=1", "http://127.0.0.1:8081/?x=1"},
      {"http://user:pw@quote.example.com/p", "http://127.0.0.1:8081/p"},
      {"http://quote.example.com.evil.net/p", "http://quote.example.com.evil.net/p"},
      {"http://other.example.com/p", "http://other.example.com/p"},
      {"not a url", "not a url"},
  };
  for (const auto& c : cases) EXPECT_EQ(table.rewrite(c.in), c.out) << c.in;
  table.remove("quote.example.com");
  EXPECT_EQ(table.rewrite("http://quote.example.com/a"), "http://quote.example.com/a");
}

TEST(HostTableTest, LoadReadsEntriesAndSkipsMalformedOnesWithALogLine) {
  std::vector<std::string> lines;
  setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  HostTable table;
  EXPECT_TRUE(table.load(" quote.example.com=127.0.0.1:8081 , info.example.com=127.0.0.1:9000,"));
  EXPECT_EQ(table.lookup("quote.example.com"), "127.0.0.1:8081");
  EXPECT_EQ(table.lookup("INFO.example.com"), "127.0.0.1:9000");
  EXPECT_TRUE(lines.empty());

  EXPECT_FALSE(
      table.load("a.com=127.0.0.1,b.com=127.0.0.1:70000,=127.0.0.1:1,c.com,d.com=1.2.3.4:80/x,e.com=127.0.0.1:81"));
  setLogSink({});
  EXPECT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.front(), "JUYUE_HOSTS: ignoring \"a.com=127.0.0.1\" (expected host=address:port)");
  for (const char* host : {"a.com", "b.com", "c.com", "d.com"}) EXPECT_EQ(table.lookup(host), std::nullopt) << host;
  EXPECT_EQ(table.lookup("e.com"), "127.0.0.1:81");
}

TEST(HostTableTest, ItsTextReadsBackToTheSameTable) {
  HostTable table;
  EXPECT_EQ(table.spec(), "");
  table.set("Quote.Example.com", "127.0.0.1:8081");
  table.set("info.example.com", "localhost:9000");
  EXPECT_EQ(table.spec(), "info.example.com=localhost:9000,quote.example.com=127.0.0.1:8081");
  HostTable copy;
  EXPECT_TRUE(copy.load(table.spec()));
  EXPECT_EQ(copy.spec(), table.spec());
  EXPECT_EQ(copy.rewrite("https://QUOTE.example.com/a?b=1"), "http://127.0.0.1:8081/a?b=1");
}

TEST(HostTableTest, SharedTableComesFromTheEnvironment) {
  setenv("JUYUE_HOSTS", "trade.example.com=127.0.0.1:9100", 1);
  HostTable::shared().reloadFromEnvironment();
  EXPECT_EQ(HostTable::shared().rewrite("https://trade.example.com/servlet/json?funcNo=901931"),
            "http://127.0.0.1:9100/servlet/json?funcNo=901931");
  unsetenv("JUYUE_HOSTS");
  HostTable::shared().reloadFromEnvironment();
  EXPECT_EQ(HostTable::shared().lookup("trade.example.com"), std::nullopt);
}

}  // namespace host_table_test
}  // namespace pf
