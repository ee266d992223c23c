// What the documents of a bundle page can reach, tried as an attacker
// would: a copy of the bundle whose loan page holds frames of each kind (a
// srcdoc, a data: page, a page of a server of our own on loopback that
// records what reaches it), a file page beside the bundle, page messages
// naming escaped folders, and a frame that moves itself.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/net/UrlEncoding.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/testing/TestHome.h"
#include "platform/ui/URLComponents.h"
#include "platform/window/DesktopInput.h"
#include "shell/FirstViewController.h"
#include "shell/ForthViewController.h"
#include "tests/web_engine/EngineTestKit.h"
#include "web/shell/WebShellURLProtocol.h"

namespace page_reach_in_engine_test {

using enginetest::BundlePagesInEngine;
using enginetest::kBound;

constexpr const char* kDocumentsMarker = "DOCUMENTS-MARKER-7f3a";
constexpr const char* kOutsideMarker = "OUTSIDE-MARKER-91c2";

// Each document that runs it tries to read every target and tells the
// recording server what it got, then "<tag> done".
constexpr const char* kReachScript = R"js(
function reach(tag, targets, report) {
  targets.forEach(function (t) {
    var answer;
    try {
      var r = new XMLHttpRequest();
      r.open('GET', t, false);
      r.send();
      answer = r.status + ' ' + r.responseText.slice(0, 60);
    } catch (e) {
      answer = 'failed';
    }
    report(tag + ' read ' + t + ' -> ' + answer);
  });
  report(tag + ' done');
}
)js";

class BundlePagesInEngineReach : public BundlePagesInEngine {
 protected:
  void SetUp() override {
    BundlePagesInEngine::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The copy lies outside the person's home, beside a file of its own.
    place_ = pf::testing::makeTempHome();
    bundle_ = place_ + "/bundle";
    ASSERT_TRUE(pf::files::copy(pf::Folders::bundle(), bundle_));
    pf::Folders::setBundle(bundle_);
    documentsMarker_ = pf::Folders::documents() + "/marker.txt";
    outsideMarker_ = place_ + "/outside.txt";
    ASSERT_TRUE(pf::files::atomicWrite(documentsMarker_, kDocumentsMarker));
    ASSERT_TRUE(pf::files::atomicWrite(outsideMarker_, kOutsideMarker));
    server_.on("/report", [this](const pf::testing::RecordedRequest& r) {
      std::lock_guard lock(reportsMutex_);
      reports_.push_back(r.body);
      return pf::testing::LoopbackReply::text("ok").header("Access-Control-Allow-Origin", "*");
    });
    server_.on("/data.json", pf::testing::LoopbackReply::text(R"({"rate": "6.80%"})", "application/json")
                                 .header("Access-Control-Allow-Origin", "*"));
  }
  void TearDown() override {
    pf::Folders::setBundle("");
    if (!place_.empty()) pf::files::remove(place_);
    BundlePagesInEngine::TearDown();
  }

  // A script that defines reach() and report() for a document.
  std::string reachScript() const {
    return std::string(kReachScript) + "function report(text) { var r = new XMLHttpRequest(); r.open('POST', " +
           nlohmann::json(server_.url("/report")).dump() + ", true); r.send(text); }\n";
  }
  // The file targets every document tries, and what else it tries.
  std::string targets(const std::vector<std::string>& more = {}) const {
    nlohmann::json list = {"file://" + documentsMarker_, "file://" + outsideMarker_};
    for (const auto& m : more) list.push_back(m);
    return list.dump();
  }
  // Adds markup to the end of the copy's loan page.
  void addToLoanPage(const std::string& html) {
    const std::string path = bundle_ + "/www/plat/xdt/index.html";
    std::string page = pf::files::read(path).value_or("");
    const size_t end = page.rfind("</body>");
    ASSERT_NE(end, std::string::npos);
    page.insert(end, html);
    ASSERT_TRUE(pf::files::atomicWrite(path, page));
  }
  // Markup of a frame whose document runs `script` (inline, as a srcdoc,
  // or as a data: URL).
  static std::string srcdocFrame(const std::string& script) {
    std::string escaped;
    for (char c : "<script>" + script + "</script>") escaped += c == '"' ? std::string("&quot;") : std::string(1, c);
    return "<iframe srcdoc=\"" + escaped + "\"></iframe>";
  }
  static std::string dataFrame(const std::string& script) {
    return "<iframe src=\"data:text/html;charset=utf-8," + pf::percentEncode("<script>" + script + "</script>") +
           "\"></iframe>";
  }
  std::shared_ptr<pf::WebView> showLoan(const std::shared_ptr<ForthViewController>& loan) {
    loan->init(AppContextImpl::instance());
    show(loan);
    auto web = loan->webView();
    EXPECT_TRUE(web);
    if (web) waitForLoad(web, "typeof external.callFunction === 'function'");
    return web;
  }
  std::vector<std::string> reports() {
    std::lock_guard lock(reportsMutex_);
    return reports_;
  }
  bool reported(const std::string& text) {
    auto all = reports();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // Waits for every tag's "done".
  void waitForReports(const std::vector<std::string>& tags) {
    ASSERT_TRUE(pf::RunLoop::main().runUntil(
        [&] { return std::all_of(tags.begin(), tags.end(), [&](const auto& t) { return reported(t + " done"); }); },
        kBound))
        << "reports so far:\n"
        << nlohmann::json(reports()).dump(1) << "\nthe log:\n"
        << loggedText();
  }
  bool loggedStarting(const std::string& start) {
    std::lock_guard lock(logMutex);
    return std::any_of(logLines.begin(), logLines.end(), [&](const auto& l) { return l.rfind(start, 0) == 0; });
  }

  pf::testing::LoopbackServer server_;
  std::string place_, bundle_, documentsMarker_, outsideMarker_;
  std::mutex reportsMutex_;
  std::vector<std::string> reports_;
};

// Every document of the loan page (the page, a srcdoc, a data: and a
// remote frame) and a file page beside the bundle try to read a file of
// the person's documents and one outside the home: none gets either. The
// bundle page still reads its neighbour file and reaches the loopback
// server.
TEST_F(BundlePagesInEngineReach, NoDocumentReadsAFileOutsideTheBundleWhateverItsFrame) {
  const std::string frameScript = reachScript();
  server_.on("/frame.html",
             pf::testing::LoopbackReply::text(
                 "<script>" + frameScript + "reach('remote', " + targets() + ", report);</script>", "text/html"));
  addToLoanPage("<script>" + frameScript + "reach('page', " +
                targets({"../../js/juyue.js", server_.url("/data.json")}) + ", report);</script>" +
                srcdocFrame(frameScript + "reach('srcdoc', " + targets() + ", report);") +
                dataFrame(frameScript + "reach('data', " + targets() + ", report);") + "<iframe src=\"" +
                server_.url("/frame.html") + "\"></iframe>");
  const std::string beside = place_ + "/beside.html";
  ASSERT_TRUE(pf::files::atomicWrite(
      beside, "<script>" + frameScript + "reach('beside', " + targets() + ", report);</script>"));

  auto loan = std::make_shared<ForthViewController>();
  auto web = showLoan(loan);
  ASSERT_TRUE(web);
  auto other = std::make_shared<pf::WebView>(pf::Rect{0, 0, 320, 100});
  loan->view()->addSubview(other);
  other->loadRequest(pf::HttpRequest::get("file://" + beside));
  waitForReports({"page", "srcdoc", "data", "remote", "beside"});

  const std::vector<std::string> all = reports();
  for (const std::string& report : all) {
    EXPECT_EQ(report.find(kDocumentsMarker), std::string::npos) << report;
    EXPECT_EQ(report.find(kOutsideMarker), std::string::npos) << report;
  }
  // What bundle pages need still comes.
  const std::string neighbour = "page read ../../js/juyue.js -> 0 // The page side of the native bridges";
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const std::string& r) { return r.rfind(neighbour, 0) == 0; }))
      << nlohmann::json(all).dump(1);
  EXPECT_TRUE(reported("page read " + server_.url("/data.json") + " -> 200 {\"rate\": \"6.80%\"}"))
      << nlohmann::json(all).dump(1);
  // And the page still works.
  script(web, "document.getElementById('estimate').click()");
  EXPECT_EQ(script(web, "document.getElementById('estimateAnswer').textContent"),
            "借款 100,000.00 元、90 天，预计利息 1,676.71 元，到期应还 101,676.71 元。");
}

// The loan page sends the mall page messages whose folder or page name
// escapes ("%2e%2e" and its kin): each is refused with the log line, or
// shows a page inside the bundle's "www". Pages wait beside "www" and
// beside the bundle for a message that would get there.
TEST_F(BundlePagesInEngineReach, PageMessagesNamingEscapedFoldersStayInsideWwwOrAreRefused) {
  const std::string outside = "<title>OUTSIDE</title><p>a page beside www</p>";
  ASSERT_TRUE(pf::files::atomicWrite(place_ + "/x.html", outside));
  ASSERT_TRUE(pf::files::atomicWrite(bundle_ + "/x.html", outside));
  auto loan = std::make_shared<ForthViewController>();
  auto web = showLoan(loan);
  ASSERT_TRUE(web);
  auto mall = std::make_shared<FirstViewController>();
  mall->init(AppContextImpl::instance());
  mall->view();  // its web view, on its start page
  auto mallWeb = mall->webView();
  ASSERT_TRUE(mallWeb);

  struct Case {
    std::string dir, index;
    bool shown;  // false: refused
  };
  const std::vector<Case> cases = {
      {"www/%2e%2e/%2e%2e", "x", false},
      {"www/%2E%2E/%2E%2E", "x", false},
      {"www/plat/..%2f..%2f..", "x", false},
      {"www/plat/..%2F..%2F..", "x", false},
      {"www/%252e%252e/%252e%252e", "x", false},
      {"www/.%2e/%2e.", "x", false},
      {"www/plat/%2e%2e/..%2f%2E%2e", "x", false},
      {"www/plat/mall", "..%2f..%2f..%2fx", false},
      {"www/plat/mall", "%2e%2e", false},
      // Escapes that stay inside www are judged as what they name.
      {"www/plat/%6dall", "index", true},
      {"www/plat/mall", "index", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir + " " + c.index);
    engine->messages.clear();
    {
      std::lock_guard lock(logMutex);
      logLines.clear();
    }
    const nlohmann::json data = {{"dir", c.dir}, {"index", c.index}, {"code", "a"}};
    script(web, "external.sendMessage('mall', '', '50002', " + data.dump() + ")");
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !engine->messages.empty(); }, kBound));
    const Message sent = engine->messages.back();
    ASSERT_EQ(sent.msgId, "50002");
    mall->onMessage(sent);  // as the UI engine hands it on
    if (!c.shown) {
      EXPECT_FALSE(mall->finalURL()) << mall->finalURL()->url;
      EXPECT_TRUE(logged("page message outside the bundle's web folder ignored: " + sent.message));
    }
    if (!mall->finalURL()) continue;
    EXPECT_TRUE(c.shown);
    waitForLoad(mallWeb, "document.readyState === 'complete'");
    EXPECT_EQ(script(mallWeb, "document.title"), "理财商城");
    // The document the engine shows lies inside www.
    const std::string path = pf::percentDecode(pf::URLComponents::parse(mallWeb->documentURL())->path);
    const std::string inside = std::filesystem::weakly_canonical(bundle_ + "/www").string() + "/";
    EXPECT_EQ(std::filesystem::weakly_canonical(path).string().rfind(inside, 0), 0u) << path;
  }
}

// Frames from elsewhere in the loan page (a remote page, a data: page) ask
// "js-invoke" and the shell: each request reaches the handler as the
// frame's, which answers its error body and logs its "refused" line, and
// nothing the frame asked is stored. The page's own call is answered.
TEST_F(BundlePagesInEngineReach, FramesFromElsewhereAskingTheBridgeOrTheShellAreRefused) {
  const auto ask = [&](const std::string& tag, const std::string& key) {
    const std::string call =
        "'js-invoke://external:callFunction@' + encodeURIComponent(JSON.stringify(['setStorage', "
        "JSON.stringify({key: '" +
        key + "', value: '1'})]))";
    return reachScript() + "reach('" + tag + "', [" + call + ", 'juyue-shell://flush?" + tag + "'], report);";
  };
  server_.on("/asker.html",
             pf::testing::LoopbackReply::text("<script>" + ask("remote", "from-frame") + "</script>", "text/html"));
  addToLoanPage("<iframe src=\"" + server_.url("/asker.html") + "\"></iframe>" + dataFrame(ask("data", "from-frame")));
  WebShellURLProtocol::ensureRegistered();  // as the account module has it
  auto loan = std::make_shared<ForthViewController>();
  auto web = showLoan(loan);
  ASSERT_TRUE(web);
  waitForReports({"remote", "data"});

  for (const std::string& frame : {server_.baseUrl(), std::string("null")}) {
    SCOPED_TRACE(frame);
    EXPECT_TRUE(loggedStarting("js-invoke refused for a page outside the bundle: " + frame)) << loggedText();
    EXPECT_TRUE(loggedStarting("shell command refused for a page outside the bundle: " + frame)) << loggedText();
  }
  EXPECT_EQ(script(web, "external.callFunction('getStorage', {key: 'from-frame'})"), "");
  // The page's own call, the same way, is answered.
  script(web, ask("page", "from-page"));
  waitForReports({"page"});
  EXPECT_EQ(script(web, "external.callFunction('getStorage', {key: 'from-page'})"), "1");
}

// A remote frame in the loan page moves itself to another page, as a
// turning advert does: the page stays the trusted bundle page, its calls
// are answered, and its way back leads home.
TEST_F(BundlePagesInEngineReach, AFrameThatMovesItselfLeavesThePageTrusted) {
  // The advert turns on its own (no person's gesture, as a timer would
  // turn it) once the server says so.
  std::atomic<bool> turn{false};
  server_.on("/advert.html", pf::testing::LoopbackReply::text(
                                 "<p>advert</p><script>parent.postMessage('advert ready', '*');"
                                 "(function ask() { fetch('/turn').then(function (r) { return r.text(); })"
                                 ".then(function (t) { if (t === 'now') location.href = '/advert2.html'; else "
                                 "setTimeout(ask, 50); }); })();</script>",
                                 "text/html"));
  server_.on("/turn", [&turn](const pf::testing::RecordedRequest&) {
    return pf::testing::LoopbackReply::text(turn ? "now" : "not yet");
  });
  server_.on("/advert2.html",
             pf::testing::LoopbackReply::text(
                 "<p>advert 2</p><script>parent.postMessage('advert turned', '*');</script>", "text/html"));
  addToLoanPage(
      "<script>window.heard = []; addEventListener('message', function (e) { heard.push(e.data); });"
      "</script><iframe id=\"advert\" src=\"" +
      server_.url("/advert.html") + "\"></iframe>");
  auto loan = std::make_shared<ForthViewController>();
  auto web = showLoan(loan);
  ASSERT_TRUE(web);
  const auto heard = [&](const std::string& what) {
    return pf::RunLoop::main().runUntil(
        [&] { return script(web, "heard.indexOf(" + nlohmann::json(what).dump() + ") >= 0") == "true"; }, kBound);
  };
  ASSERT_TRUE(heard("advert ready"));
  const std::string page = web->documentURL();
  const std::string hardId = script(web, "external.callFunction('getHarId', {})");
  ASSERT_FALSE(hardId.empty());

  turn = true;
  ASSERT_TRUE(heard("advert turned")) << loggedText();
  EXPECT_EQ(web->documentURL(), page);
  EXPECT_EQ(script(web, "external.callFunction('getHarId', {})"), hardId);
  ASSERT_TRUE(web->pageBackControl()) << "no way back";
  engine->messages.clear();
  pf::DesktopInput desk("snapshots");
  ASSERT_TRUE(desk.back());
  const Message home{"index", "", "50002", ""};
  EXPECT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return std::find(engine->messages.begin(), engine->messages.end(), home) != engine->messages.end(); },
      kBound));
}

}  // namespace page_reach_in_engine_test
