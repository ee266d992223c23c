/*
 * Checks the bridge from both ends: "js-invoke" URLs loaded on behalf of a given document, and
 * page plug-ins called directly by their id. JsInvoke adds the bridge and a load helper to the
 * shared web fixture, and PagePlugins adds a shorthand for callFunction. Effects are read from
 * stored items, the log, the engine's recorded messages and a recording page. Messages to the
 * engine arrive on the main run loop, so a test drains it before counting them.
 */
#include "web/ExternalJSBridge.h"

#include <gtest/gtest.h>

#include <thread>

#include "Classes/AppEgine/Core/Other/StringHelper.h"
#include "platform/foundation/Files.h"
#include "platform/net/UrlEncoding.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/RecordingWebPage.h"
#include "platform/ui/WebView.h"
#include "store/StorageUtil.h"
#include "web/PublicIPLookup.h"
#include "web/WebTestKit.h"
#include "web/XIdeaWebInterface.h"
#include "web/shell/ScriptLiteral.h"

namespace external_js_bridge_test {

using webtest::WebFixture;

std::string url(const std::string& object, const std::string& method, const std::string& args,
                const std::string& scheme = "js-invoke") {
  return scheme + "://" + object + ":" + method + "@" + pf::percentEncode(args);
}

class JsInvoke : public WebFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first, because making the bridge reads "HtmlPlugin.xml" from whatever
    // bundle folder is set at that moment.
    WebFixture::SetUp();
    bridge = ExternalJSBridge::instance();
  }
  // The load as the web view hands it on: asked for by `document`.
  pf::URLLoadResult load(const std::string& u, const std::string& document) {
    pf::HttpRequest r = pf::HttpRequest::get(u);
    // The asking document decides whether a call runs, so each load has to state it.
    r.requestingDocumentURL = document;
    return pf::URLSchemeRegistry::instance().loadSynchronously(r);
  }
  std::shared_ptr<ExternalJSBridge> bridge;
};

// Each case gives a URL, the document that asks for it and the exact body expected. A refused call
// is still a successful load whose body is a JSON error, so ok() holds for every case; for foreign
// documents the stored item shows that nothing ran.
TEST_F(JsInvoke, UrlsAnswerTheirBodiesAndOnlyBundlePagesRunAnything) {
  const std::string page = bundlePage();
  // The second element is itself JSON text inside the JSON array, hence the escaped quotes. Run by
  // setStorage, it stores the number 1 under "a".
  const std::string setA = R"(["setStorage","{\"key\":\"a\",\"value\":1}"])";
  struct Case {
    const char* name;
    std::string url;
    std::string document;
    std::string body;
  };
  const std::string notFound = R"({"error":"method not found:external.callFunction"})";
  const std::vector<Case> cases = {
      {"callFunction stores", url("external", "callFunction", setA), page, "{}"},
      {"callFunction answers", url("external", "callFunction", R"(["getStorage","{\"key\":\"a\"}"])"), page,
       "{\n  \"result\": 1\n}"},
      {"sendMessage with four", url("external", "sendMessage", R"(["index","","50002",""])"), page,
       "{\n  \"result\": \"index------50002---\"\n}"},
      {"sendMessage with a list", url("external", "sendMessage", R"([["index","","50002",{"a":1}]])"), page,
       "{\n  \"result\": \"index------50002---{\\\"a\\\":1}\"\n}"},
      {"escaped parts", url("ext%65rnal", "call%46unction", R"(["getStorage","{\"key\":\"a\"}"])"), page,
       "{\n  \"result\": 1\n}"},
      {"trailing colon", url("external", "callFunction:", setA), page,
       R"({"error":"method not found:external.callFunction:"})"},
      {"unknown object", url("internal", "callFunction", setA), page,
       R"({"error":"method not found:internal.callFunction"})"},
      {"unclosed array", url("external", "callFunction", R"(["getStorage","{}")"), page, notFound},
      {"not an array", url("external", "callFunction", R"({"a":1})"), page, notFound},
      {"one argument", url("external", "callFunction", R"(["getStorage"])"), page, notFound},
      {"sendMessage with three", url("external", "sendMessage", R"(["index","","50002"])"), page,
       R"({"error":"method not found:external.sendMessage"})"},
      {"any other operation", url("external", "loadHtmlXML", R"(["HtmlPlugin.xml"])"), page,
       R"({"error":"method not found:external.loadHtmlXML"})"},
      {"unmapped id", url("external", "callFunction", R"(["noSuchPlugin","{}"])"), page, "{}"},
      {"remote page", url("external", "callFunction", setA), "http://127.0.0.1:9/index.html", notFound},
      {"text or bytes", url("external", "callFunction", setA), "", notFound},
      {"documents file", url("external", "callFunction", setA),
       "file://" + pf::files::join(pf::Folders::documents(), "index.html"), notFound},
      {"climbing out of the bundle", url("external", "callFunction", setA),
       "file://" + pf::Folders::bundlePath("www/../../index.html"), notFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts with {"a": 1} stored, so that getStorage has something to answer. The item
    // is removed for the storing case, and for foreign documents, where an item found afterwards
    // would prove that the call had run.
    StorageUtil::setItemWithKey("htmlData", nlohmann::json{{"a", 1}});
    if (std::string(c.name) == "callFunction stores") StorageUtil::removeItem("htmlData");
    if (c.document != page) StorageUtil::removeItem("htmlData");
    auto result = load(c.url, c.document);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.body, c.body);
    EXPECT_EQ(result.response.mimeType, "text/plain");
    EXPECT_EQ(result.response.expectedContentLength, static_cast<int64_t>(result.body.size()));
    EXPECT_FALSE(result.response.cacheAllowed);
    if (c.document != page) {
      EXPECT_TRUE(StorageUtil::getItemByKey("htmlData").is_null()) << "nothing ran";
    }
  }
  // Comes from the "unmapped id" case, whose body is the same "{}" as that of a successful store,
  // so only the log tells them apart.
  EXPECT_TRUE(logged("插件不存在"));
  pf::RunLoop::main().drain();
  // The two accepted sendMessage cases make the two messages; the one with three arguments was
  // refused. The second message comes from the list form, whose {"a":1} reaches the engine as
  // indented JSON text although the URL's answer shows it compact.
  ASSERT_EQ(engine->messages.size(), 2u);
  EXPECT_EQ(engine->messages[1].message, "{\n  \"a\": 1\n}");

  // The scheme is taken in exactly this case.
  auto upper = load(url("external", "callFunction", setA, "JS-INVOKE"), page);
  ASSERT_FALSE(upper.ok());
  EXPECT_EQ(upper.error->code, pf::WebError::kUnsupportedURL);
}

// The same call is fetched twice through a real web view. From an HTML text it is refused, even
// though a bundle page is given as its base URL; after the bundle page itself has been loaded it
// runs and stores the value.
TEST_F(JsInvoke, AWebViewStampsTheDocumentSoAPageOfTheBundleIsHeardAndAnHtmlTextIsNot) {
  auto web = std::make_shared<pf::WebView>(pf::Rect{0, 0, 320, 480});
  auto page = web->recordingPage();
  const std::string call = url("external", "callFunction", R"(["setStorage","{\"key\":\"k\",\"value\":\"v\"}"])");
  web->loadHTMLString("<script></script>", bundlePage());
  page->fetch(call);
  // The answer arrives while the run loop is running, so the loop is kept going until the page has
  // received it; the ASSERT guards the element access that follows.
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->received().size() == 1; }, 5));
  EXPECT_EQ(page->received()[0].result.body, R"({"error":"method not found:external.callFunction"})");
  EXPECT_TRUE(StorageUtil::getItemByKey("htmlData").is_null());

  web->loadRequest(pf::HttpRequest::get(bundlePage()));
  page->fetch(call);
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return page->received().size() == 2; }, 5));
  EXPECT_EQ(page->received()[1].result.body, "{}");
  EXPECT_EQ(StorageUtil::getItemByKey("htmlData"), (nlohmann::json{{"k", "v"}}));
}

TEST_F(JsInvoke, LaterItemsOfThePluginFileWinAndBrokenFilesChangeNothing) {
  EXPECT_EQ(bridge->pluginDic().at("getStorage"), "GetStoragePlugin");
  const std::string bundle = pf::Folders::bundle();
  const std::string dir = pf::files::join(pf::Folders::tmp(), "bundle");
  pf::files::makeDirs(dir);
  // One file covers three rules: a repeated id, an item without a class and an element that is not
  // an item. The next one breaks off inside a tag, and "missing.xml" is not written at all.
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(dir, "twice.xml"),
                                     R"(<plugins><item id="x" class="A"/><item id="x" class="B"/>)"
                                     R"(<item id="noClass"/><other id="y" class="C"/></plugins>)"));
  ASSERT_TRUE(pf::files::atomicWrite(pf::files::join(dir, "broken.xml"), "<plugins><item id=\"z\""));
  pf::Folders::setBundle(dir);
  bridge->loadHtmlXML("twice.xml");
  bridge->loadHtmlXML("broken.xml");
  bridge->loadHtmlXML("missing.xml");
  // Put back before the checks, so that only the three loads above use the temporary bundle.
  pf::Folders::setBundle(bundle);
  auto dic = bridge->pluginDic();
  // "x" was mapped to "A" first and to "B" by the later item. That it is still "B" also shows that
  // the two failed loads did not clear the map.
  EXPECT_EQ(dic.at("x"), "B");
  EXPECT_EQ(dic.count("noClass"), 0u);
  EXPECT_EQ(dic.count("y"), 0u);
  EXPECT_EQ(dic.count("z"), 0u);
  // A mapped class that nobody registered.
  EXPECT_TRUE(bridge->callFunction("x", "{}").is_null());
  EXPECT_TRUE(logged("插件对应的类不存在"));
}

// Each literal is compared with its exact expected form and then parsed as JSON back to the text
// it came from, which shows that escaping loses nothing.
TEST(ScriptLiterals, EveryValueReadsBackAndNothingEndsTheLiteralOrTheScript) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const std::vector<Case> cases = {
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir", R"("C:\\dir")"},
      {"a/b", R"("a/b")"},
      {"two words", R"("two words")"},
      {"line\nbreak\r", R"("line\nbreak\r")"},
      {"sep\u2028par\u2029", R"("sep\u2028par\u2029")"},
      {"</script><script>alert(1)</script>", R"("<\/script><script>alert(1)<\/script>")"},
      {"it's", R"("it's")"},
      {"中文\t", R"("中文\t")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.literal);
    const std::string literal = ScriptLiteral::quoted(c.text);
    EXPECT_EQ(literal, c.literal);
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), c.text);
  }
  // A lone 0xFF is not valid UTF-8 and becomes U+FFFD, the bytes EF BF BD. It cannot read back as
  // the input, so it stands outside the table.
  EXPECT_EQ(ScriptLiteral::quoted(std::string("\xff", 1)), "\"\xEF\xBF\xBD\"");
}

// The data passes through two layers, first JSON text and then a script literal. A double quote
// inside a value therefore ends up as three backslashes and a quote, and the line breaks of the
// indented JSON as \n. Null data becomes an empty literal.
TEST_F(JsInvoke, ModuleMessagesGoIntoTheCurrentPageAsLiterals) {
  auto web = std::make_shared<pf::WebView>();
  // Registering also makes the view current, which is what onMessage writes into.
  bridge->registorWebView(web, "FirstWebView");
  bridge->onMessage("index", "", "50002", nlohmann::json{{"a", "x' \"y\"</script>"}});
  bridge->onMessage("index", "", "50002", nullptr);
  EXPECT_EQ(web->recordingPage()->scripts(),
            (std::vector<std::string>{R"(sendMessage("index","","50002","{\n  \"a\": \"x' \\\"y\\\"<\/script>\"\n}");)",
                                      R"(sendMessage("index","","50002","");)"}));
  EXPECT_EQ(ExternalJSBridge::removeNewLine(" \t a\n b \r\n"), "ab");
  EXPECT_EQ(ExternalJSBridge::removeNewLine(""), "");
}

// ---- page plug-ins

class PagePlugins : public JsInvoke {
 protected:
  // Hands the parameters over as JSON text, the form used in the URLs above, not as a JSON object.
  nlohmann::json call(const std::string& id, const nlohmann::json& params = nlohmann::json::object()) {
    return bridge->callFunction(id, params.dump());
  }
};

// Follows one dictionary through adding, reading and removing. A missing key is answered with an
// empty text by getStorage but with null by getIsActived.
TEST_F(PagePlugins, StorageKeepsPageValuesInOneDictionary) {
  EXPECT_EQ(call("getStorage", {{"key", "never"}}), "");
  call("setStorage", {{"key", "a"}, {"value", "1"}});
  call("setStorage", {{"key", "b"}, {"value", {{"n", 2}}}});
  EXPECT_EQ(StorageUtil::getItemByKey("htmlData"), (nlohmann::json{{"a", "1"}, {"b", {{"n", 2}}}}));
  // Setting a key without a value removes it; "b" has to survive that.
  call("setStorage", {{"key", "a"}});
  EXPECT_EQ(StorageUtil::getItemByKey("htmlData"), (nlohmann::json{{"b", {{"n", 2}}}}));
  EXPECT_EQ(call("getStorage", {{"key", "b"}}), (nlohmann::json{{"n", 2}}));
  EXPECT_EQ(call("getStorage", {{"key", "a"}}), "");
  // Data that is not JSON names no key.
  EXPECT_EQ(bridge->callFunction("getStorage", "not json"), "");

  call("setIsActived", {{"key", "phone"}, {"value", "13800000000"}});
  EXPECT_EQ(call("getIsActived", {{"key", "phone"}}), "13800000000");
  EXPECT_TRUE(call("getIsActived", {{"key", "nothing"}}).is_null());
}

// Goes through the three outcomes in turn: the vendor identifier at 7.0, the address of "en0" at
// 6.1, and null when there is no such interface. An id that was found is also kept under "hardID".
TEST_F(PagePlugins, HardwareIdIsTheVendorIdFromSevenElseTheCachedAddressOfEn0) {
  pf::Device::setSystemVersion("7.0");
  EXPECT_EQ(call("getHarId"), pf::Device::vendorIdentifier());
  EXPECT_EQ(StorageUtil::getItemByKey("hardID"), pf::Device::vendorIdentifier());

  pf::Device::setSystemVersion("6.1");
  pf::Device::NetworkInterface en0{"en0", false, true, std::array<uint8_t, 6>{0x00, 0x1c, 0xab, 0x0d, 0xef, 0x42}, {}};
  // The source captures en0 by reference, so the later change of en0.mac alters what the device
  // reports without a new source being set.
  pf::Device::setInterfaceSource([&] { return std::vector<pf::Device::NetworkInterface>{en0}; });
  EXPECT_EQ(call("getHarId"), "00-1C-AB-0D-EF-42");
  EXPECT_EQ(StorageUtil::getItemByKey("DEVICE_MAC_ADDR"), "00-1C-AB-0D-EF-42");
  // The device would now give 01-02-03-04-05-06, so getting the old text back shows that the cache
  // is asked first.
  en0.mac = std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(call("getHarId"), "00-1C-AB-0D-EF-42") << "read from the cache";

  // The cached address would still answer the next call, and an old "hardID" would hide that a
  // failed read stores nothing, so both go.
  StorageUtil::removeItem("DEVICE_MAC_ADDR");
  StorageUtil::removeItem("hardID");
  pf::Device::setInterfaceSource([] { return std::vector<pf::Device::NetworkInterface>{}; });
  EXPECT_TRUE(call("getHarId").is_null());
  EXPECT_TRUE(StorageUtil::getItemByKey("hardID").is_null());
  EXPECT_TRUE(logged("Error: if_nametoindex error/n"));
}

// The calls are made on a second thread to show that they may come from there while the messages
// still arrive on the main one.
TEST_F(PagePlugins, ModuleMessagesReachTheEngineOnTheMainRunLoop) {
  const std::string page = bundlePage();
  std::string body;
  std::thread loader([&] {
    body = load(url("external", "sendMessage", R"(["index","","50002",""])"), page).body;
    load(url("external", "callFunction", R"(["hideBar",""])"), page);
    load(url("external", "callFunction", R"(["switchPage",""])"), page);
    load(url("external", "sendMessage", R"([["index","","50002"]])"), page);  // too short: nothing sent
  });
  // Once joined, all four calls have returned while the main loop has not yet been drained. The
  // empty list checked below therefore means that messages wait for that loop.
  loader.join();
  EXPECT_EQ(body, "{\n  \"result\": \"index------50002---\"\n}");
  EXPECT_TRUE(engine->messages.empty()) << "nothing reaches screens from the loading thread";
  pf::RunLoop::main().drain();
  // Four loads give three messages, in the order of the calls: sendMessage, hideBar, then
  // switchPage. The list with two elements adds none.
  ASSERT_EQ(engine->messages.size(), 3u);
  EXPECT_EQ(engine->messages[0], (Message{"index", "", "50002", ""}));
  EXPECT_EQ(engine->messages[1], (Message{"", "", "1002", "close"}));
  EXPECT_EQ(engine->messages[2], (Message{"index", "", "50002", ""}));
  EXPECT_EQ(engine->onMain, (std::vector<bool>{true, true, true}));
}

// Both calls are made before the loop is drained, so the single opened URL shows that the two
// spaces were skipped and the real address was not.
TEST_F(PagePlugins, AgreementsOpenOutsideUnlessTheUrlIsBlank) {
  call("readAgreement", {{"url", "  "}});
  call("readAgreement", {{"url", "http://www.juyue.com.cn/agreement.html"}});
  pf::RunLoop::main().drain();
  EXPECT_EQ(pf::Application::shared().openedURLs(),
            (std::vector<std::string>{"http://www.juyue.com.cn/agreement.html"}));
}

TEST_F(PagePlugins, PublicAddressComesFromTheLookupPageOnLoopback) {
  pf::testing::LoopbackServer server;
  std::string reply = R"(var returnCitySN = {"cip": "203.0.113.7", "cid": "310000", "cname": "上海市"};)";
  // The handler captures reply by reference, so each assignment below changes what the next lookup
  // receives.
  server.on("/cityjson", [&](const pf::testing::RecordedRequest&) { return pf::testing::LoopbackReply::text(reply); });
  // Directs the lookup's host name to the local server, whose port is known only at run time.
  pf::HostTable::shared().set("iplookup.juyue.com.cn", "127.0.0.1:" + std::to_string(server.port()));
  const std::string mac = "|" + StringHelper::getCurrentMAC();
  EXPECT_EQ(call("getMacIp"), "203.0.113.7" + mac);
  reply = "var returnCitySN = nothing;";
  EXPECT_EQ(call("getMacIp"), "0.0.0.0" + mac);
  reply = R"({"cid": "310000"})";
  EXPECT_EQ(call("getMacIp"), "0.0.0.0" + mac);

  server.on("/cityjson", [](const pf::testing::RecordedRequest&) {
    return pf::testing::LoopbackReply::text("{\"cip\":\"1.1.1.1\"}").delayed(30);
  });
  EXPECT_EQ(PublicIPLookup::fetchBlocking(0.3), "0.0.0.0");
  EXPECT_EQ(PublicIPLookup::kTimeoutSeconds, 8);
}

}  // namespace external_js_bridge_test
