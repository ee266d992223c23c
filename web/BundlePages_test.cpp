/*
 * Checks that the bundled pages and the native side agree on names. Regular expressions pull the
 * ids and the service and action pairs out of the page text, which are then held against the
 * bridge's map and the shell's commands. The first case also sends each id through a recording
 * page and reads the answer; the second only looks the names up and runs no action.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>

#include "platform/foundation/Files.h"
#include "platform/foundation/Regex.h"
#include "platform/ui/RecordingWebPage.h"
#include "web/WebTestKit.h"
#include "web/openCtl.h"

namespace bundle_pages_test {

// encodeURIComponent, as the bundle's script escapes the arguments.
std::string encodeURIComponent(const std::string& text) {
  static const std::string keep = "-_.!~*'()";
  std::string out;
  // The byte must be unsigned: a negative char is undefined for isalnum. Text in UTF-8 gets one
  // escape per byte, so a three-byte character becomes nine characters.
  for (unsigned char c : text) {
    if (std::isalnum(c) || keep.find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminator: "&" is 0x26 and gives "%26".
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

std::string page(const std::string& relative) {
  // An unreadable file comes back as an empty text, which the callers' first assertion turns into
  // a failure.
  return pf::files::read(pf::Folders::bundlePath("www/" + relative)).value_or("");
}

class BundlePages : public webtest::WebFixture {};

// The module pages call every page plug-in between them (sendMessage by
// its own operation), each by an id the bridge maps, and each answers
// through the stand-in without an error.
TEST_F(BundlePages, TheModulePagesCallEveryPagePluginTheBridgeMaps) {
  std::string scripts;
  for (const char* file :
       {"plat/index/index.html", "plat/mall/index.html", "plat/xdt/index.html", "plat/ggt/index.html", "js/pages.js"}) {
    const std::string text = page(file);
    ASSERT_FALSE(text.empty()) << file;
    if (std::string(file).ends_with(".html")) {
      EXPECT_NE(text.find("<script src=\"../../js/juyue.js\"></script>"), std::string::npos) << file;
      EXPECT_NE(text.find("<script src=\"../../js/pages.js\"></script>"), std::string::npos) << file;
      EXPECT_NE(text.find("id=\"back\""), std::string::npos) << file << ": no way back";
    }
    scripts += text;
  }
  const pf::Regex call(R"re(external\.callFunction\("(\w+)")re");
  std::set<std::string> ids;
  // Only calls that write their id as a literal in double quotes are found; the set folds repeated
  // calls into one.
  for (const auto& m : call.findAll(scripts)) ids.insert(m.group(scripts, 1));
  EXPECT_NE(scripts.find("external.sendMessage("), std::string::npos);
  // This id has a function of its own in the script, so the pattern above cannot collect it. It is
  // added by hand once a call to it has been found.
  ids.insert("sendMessage");
  const auto mapped = ExternalJSBridge::instance()->pluginDic();
  std::set<std::string> all;
  for (const auto& [id, cls] : mapped) all.insert(id);
  // Equality works both ways: an id that the bridge does not map fails, and so does a mapped one
  // that no page calls.
  EXPECT_EQ(ids, all);

  auto web = std::make_shared<pf::WebView>(pf::Rect{0, 0, 320, 480});
  web->loadRequest(pf::HttpRequest::get("file://" + pf::Folders::bundlePath("www/plat/index/index.html")));
  pf::RunLoop::main().drain();
  auto stand = web->recordingPage();
  pf::HostTable::shared().set("iplookup.juyue.com.cn", "127.0.0.1:9");  // nothing listens: "0.0.0.0"
  for (const auto& id : ids) {
    if (id == "sendMessage") continue;
    SCOPED_TRACE(id);
    // The URL the script builds for external.callFunction(id, {}).
    const std::string url = "js-invoke://external:callFunction@" + encodeURIComponent(nlohmann::json{id, "{}"}.dump());
    // Answers pile up in received(), and one may arrive only while the loop runs. Waiting for the
    // count to grow keeps the previous id's answer from being taken for this one.
    const size_t before = stand->received().size();
    stand->fetch(url);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return stand->received().size() > before; }, 15));
    const auto& got = stand->received().back().result;
    ASSERT_TRUE(got.ok());
    auto body = nlohmann::json::parse(got.body);
    // The answer only has to be JSON without an "error" key; its content is not compared.
    EXPECT_FALSE(body.contains("error")) << got.body;
  }
  // Checked through the engine's message list instead of an answer. The four texts of the array
  // become the four members of the message, in the same order.
  stand->fetch("js-invoke://external:sendMessage@" + encodeURIComponent(R"(["index","","50002",""])"));
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        return !engine->messages.empty() && engine->messages.back() == Message{"index", "", "50002", ""};
      },
      5));
}

TEST_F(BundlePages, EveryButtonOfTheAccountPageNamesAServiceAndActionOfTheShell) {
  const std::string html = page("plat/open/index.html");
  ASSERT_NE(html.find("<script src=\"../../js/juyue.js\"></script>"), std::string::npos);
  auto screen = std::make_shared<openCtl>();
  screen->setStartPage("plat/open/index.html");
  // Each call names the service, then the action (the operation's name).
  const pf::Regex call(R"re("(\w+)", "(\w+P[lL]ugin)")re");
  std::set<std::string> services;
  for (const auto& m : call.findAll(html)) {
    // Group 2 ends in "Plugin" or "PLugin", as the pattern accepts both spellings.
    const std::string service = m.group(html, 1), action = m.group(html, 2);
    SCOPED_TRACE(service);
    // A missing service must end the test here, since the next check dereferences the plugin.
    auto plugin = screen->getCommandInstance(service);
    ASSERT_TRUE(plugin);
    EXPECT_TRUE(plugin->hasAction(action)) << action;
    services.insert(service);
  }
  // Counts different services, so a second button for the same one adds nothing. It also fails if
  // the pattern stops matching the page.
  EXPECT_EQ(services.size(), 26u);
}

}  // namespace bundle_pages_test
