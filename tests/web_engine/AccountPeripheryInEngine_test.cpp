// The account page's location, certificate, photo and witness sections in
// the browser engine: each button's call goes through the page's script
// and the shell to its plug-in, and what the plug-in answers shows in the
// page. Servers are on loopback, named through the host table.
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LocationService.h"
#include "platform/net/HostTable.h"
#include "platform/ui/ImagePickerController.h"
#include "tests/web_engine/EngineTestKit.h"
#include "tools/demo_server/DemoHttpServer.h"
#include "tools/demo_server/ImageServlet.h"
#include "tools/demo_server/WitnessServlet.h"
#include "web/CarmeraPlugin.h"
#include "web/MMLocationManager.h"
#include "web/OverlayViewConroller.h"
#include "web/cert/CertTestKit.h"
#include "web/cert/VXCertLib.h"
#include "web/witness/VXChatControllerAC.h"
#include "web/witness/WitnessPlugins.h"

namespace account_periphery_in_engine_test {

using enginetest::BundlePagesInEngine;
using enginetest::kBound;
namespace files = pf::files;

// The account-opening screen on its start page, in the engine.
class BundlePagesInEngineAccount : public BundlePagesInEngine {
 protected:
  void SetUp() override {
    BundlePagesInEngine::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    clock = pf::installManualClock(1700000000);
    screen = std::make_shared<openCtl>();
    screen->init(AppContextImpl::instance());
    show(screen);
    web = screen->webView();
    ASSERT_TRUE(std::dynamic_pointer_cast<pf::EngineWebPage>(web->page()));
    waitForLoad(web, "document.querySelectorAll('#photoButtons button').length === 3");
  }
  void TearDown() override {
    // The screen keeps its plug-ins and they their screens: all go before
    // the servers the fixture's members hold.
    if (window) pf::ViewController::setRootViewController(window, nullptr);
    web.reset();
    screen.reset();
    pf::RunLoop::main().drain();
    BundlePagesInEngine::TearDown();
  }
  // Presentations and dismissals slide to their end.
  void settle() { pf::RunLoop::main().advanceManualClock(*clock, clock->now() + 1); }
  // Calls a shell service from the page as its buttons do, answering into
  // the answer line of the button with the label.
  void exec(const std::string& label, const std::string& service, const std::string& action,
            const nlohmann::json& argument) {
    const std::string line = answerLineScript(label);
    const std::string l = nlohmann::json(label).dump();
    script(web, line + ".textContent=''");
    script(web, "juyueShell.exec(show(" + line + "," + l + "),show(" + line + "," + l + "+' 失败')," +
                    nlohmann::json(service).dump() + "," + nlohmann::json(action).dump() + ",[" + argument.dump() +
                    "])");
  }
  // The JSON after "label: " in an answer line; discarded when none.
  static nlohmann::json answerJson(const std::string& answer, const std::string& label) {
    const std::string head = label + ": ";
    if (answer.rfind(head, 0) != 0) return nlohmann::json::value_t::discarded;
    return nlohmann::json::parse(answer.substr(head.size()), nullptr, false);
  }

  // Made by the tests that need one; they outlive the screen, whose
  // plug-ins may still be talking to them.
  std::unique_ptr<demo::DemoHttpServer> server;
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<openCtl> screen;
  std::shared_ptr<pf::WebView> web;
};

// The page asks where the user is; the answer comes later, through the
// location helper's completions, into the page's getLocationInfo. The
// place's names carry a blank, a quote and a backslash, which a page
// script literal must keep.
TEST_F(BundlePagesInEngineAccount, TheLocationSectionShowsThePlaceTheHelperFound) {
  MMLocationManager::resetShared();
  pf::LocationSource::reset();
  const pf::Coordinate where{22.5431, 114.0579};
  pf::LocationSource::setPlaces(
      {{where, {{"State", "广东 省"}, {"City", "深圳\"市\\"}, {"SubLocality", "福田区"}, {"Street", "深南大道"}}}});

  click(web, "获取位置");
  // The call ends at once with an empty result: no callback of the page runs.
  auto helper = MMLocationManager::shareLocation();
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return helper->mapView() && helper->mapView()->showsUserLocation(); },
                                           kBound));
  EXPECT_TRUE(logged("plugin - getLocationInfo.end"));
  EXPECT_EQ(script(web, "document.getElementById('location').textContent"), "");

  pf::LocationSource::pushLocation(where);
  const std::string shown = waitForText(web, "location", [](const std::string& t) { return !t.empty(); });
  EXPECT_EQ(shown, "广东 省 深圳\"市\\ (22.543100, 114.057900)");
  EXPECT_EQ(answerText(web, "获取位置"), "");
  // A place was found, so locating stopped; the values are kept for the
  // next launch.
  EXPECT_FALSE(helper->mapView());
  EXPECT_EQ(helper->lastAddress(), "广东 省深圳\"市\\福田区深南大道");
  scrollTo(web, "location");
  snapshot("engine_open_location");
  MMLocationManager::resetShared();
  pf::LocationSource::reset();
}

// Create a key and request, install what the page got back from a test
// authority, sign, clear: each answer shows in the page.
TEST_F(BundlePagesInEngineAccount, TheCertificateSectionCreatesInstallsSignsAndClears) {
  const std::string user = "10001";
  const std::string created = press(web, "创建证书请求");
  const nlohmann::json request = answerJson(created, "创建证书请求");
  ASSERT_TRUE(request.is_object()) << created;
  EXPECT_EQ(request.value("r", ""), "8231");
  EXPECT_EQ(request.value("code", "").size(), 32u);
  const std::string pkcs10 = request.value("pkcs10", "");
  ASSERT_FALSE(pkcs10.empty());

  // The page's own install button sends no certificate: nothing installed.
  EXPECT_EQ(press(web, "安装证书"), "安装证书: \"\"");

  // The authority issues the certificate for the page's request.
  const std::string der = certtest::unbase64(pkcs10);
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  ossl::X509Req parsed(d2i_X509_REQ(nullptr, &p, static_cast<long>(der.size())));
  ASSERT_TRUE(parsed);
  certtest::TestCA ca;
  ossl::X509Ptr leaf = ca.leaf(X509_REQ_get0_pubkey(parsed.get()));
  exec("安装证书", "InitZs", "initZsPlugin",
       {{"content", certtest::base64(certtest::bundle({leaf.get(), ca.intermediate.get(), ca.root.get()}))},
        {"userId", user}});
  EXPECT_EQ(waitForAnswer(web, "安装证书"), "安装证书: \"OK\"");

  const std::string signedAnswer = press(web, "签名");
  const nlohmann::json signature = answerJson(signedAnswer, "签名");
  ASSERT_TRUE(signature.is_object()) << signedAnswer;
  EXPECT_EQ(signature.value("medid", ""), "m1");
  const std::string ciphertext = signature.value("ciphertext", "");
  ASSERT_FALSE(ciphertext.empty());
  // The signature verifies against the authority over the page's text.
  const std::string tmp = pf::Folders::tmp();
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "sig.der"), certtest::unbase64(ciphertext)));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "content.txt"), "开户协议已阅读"));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "ca.pem"),
                                 certtest::pem(ca.intermediate.get()) + certtest::pem(ca.root.get())));
  auto verify =
      certtest::run("openssl cms -verify -binary -inform DER -in '" + files::join(tmp, "sig.der") + "' -CAfile '" +
                    files::join(tmp, "ca.pem") + "' -out /dev/null -content '" + files::join(tmp, "content.txt") + "'");
  EXPECT_EQ(verify.status, 0) << verify.output;
  snapshot("engine_open_certificate_signed");

  // Clearing never answers; signing then fails.
  click(web, "清除证书");
  const std::string key = files::join(files::join(pf::Folders::documents(), user), "pri.key");
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !files::exists(key); }, kBound));
  EXPECT_EQ(answerText(web, "清除证书"), "");
  EXPECT_EQ(press(web, "签名").rfind("签名 失败", 0), 0u);
  snapshot("engine_open_certificate_cleared");
}

// Each section answers in its own line, in sight of the button that asked:
// on this long page a certificate's answer at the page's top would be a
// screen or more away from the certificate buttons.
TEST_F(BundlePagesInEngineAccount, EachSectionAnswersInItsOwnLineNextToTheButtonThatAsked) {
  struct Case {
    std::string button, answerStart;
  };
  const std::vector<Case> cases = {
      {"版本", "版本: {\"version\":"},
      {"签名", "签名 失败"},  // no certificate yet
      {"创建证书请求", "创建证书请求: {\"code\":"},
  };
  const float screenHeight = web->bounds().height();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    script(web, "[].forEach.call(document.querySelectorAll('.answer'),function(e){e.textContent='';})");
    EXPECT_EQ(press(web, c.button).rfind(c.answerStart, 0), 0u);
    EXPECT_EQ(script(web,
                     "[].filter.call(document.querySelectorAll('.answer'),function(e){return e.textContent;})"
                     ".length"),
              "1");
    // The button and the whole answer line fit in one screen together.
    const std::string span = script(web,
                                    "(function(b,l){var r=b.getBoundingClientRect(),a=l.getBoundingClientRect();"
                                    "return Math.max(r.bottom,a.bottom)-Math.min(r.top,a.top);})(" +
                                        buttonScript(c.button) + "," + answerLineScript(c.button) + ")");
    ASSERT_FALSE(span.empty());
    EXPECT_LE(std::stof(span), screenHeight);
  }
  scrollTo(web, "certButtons");
  snapshot("engine_open_certificate_answer");
}

// A picture file of `width` × `height`: a light face-like oval on blue.
void writePicture(const std::string& folder, const std::string& name, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x - width / 2.0) / (width * 0.3), dy = (y - height * 0.45) / (height * 0.3);
      pixels[static_cast<size_t>(y) * width + x] = dx * dx + dy * dy < 1 ? 0xFFF0C8A0 : 0xFF2060C0;
    }
  }
  auto image = pf::Image::fromPixels(width, height, std::move(pixels));
  ASSERT_TRUE(image);
  ASSERT_TRUE(files::makeDirs(folder));
  ASSERT_TRUE(files::atomicWrite(files::join(folder, name), image->jpegData(0.9f)));
}

// The page asks for the customer's face: the front camera shows with the
// framing overlay, the picture taken goes to the image servlet, and the
// page gets the servlet's answer with a small preview.
TEST_F(BundlePagesInEngineAccount, ThePhotoSectionTakesUploadsAndPreviewsTheFace) {
  server = std::make_unique<demo::DemoHttpServer>("image");
  auto servlet = demo::ImageServlet::install(*server);
  pf::HostTable::shared().set(demo::ImageServlet::kHost, server->address());
  writePicture(pf::ImagePickerController::cameraFolder(pf::ImagePickerController::CameraDevice::Front), "face.jpg", 480,
               640);

  click(web, "拍摄头像");
  std::shared_ptr<WebShellCameraPicker> picker;
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        return (picker = std::dynamic_pointer_cast<WebShellCameraPicker>(screen->presentedViewController())) != nullptr;
      },
      kBound));
  settle();
  EXPECT_EQ(picker->sourceType(), pf::ImagePickerController::SourceType::Camera);
  EXPECT_EQ(picker->cameraDevice(), pf::ImagePickerController::CameraDevice::Front);
  auto plugin = std::dynamic_pointer_cast<CarmeraPlugin>(screen->getCommandInstance("Carmera"));
  ASSERT_TRUE(plugin && plugin->overlay());
  EXPECT_EQ(picker->cameraOverlayView(), plugin->overlay()->view());
  EXPECT_TRUE(pf::ScriptedSession::findIdentifier(window, "imagePicker.shutter"));
  snapshot("engine_open_photo_picker");

  tapId("imagePicker.shutter");
  EXPECT_EQ(waitForAnswer(web, "拍摄头像"), "拍摄头像: null");
  const std::string state = waitForText(web, "photoState", [](const std::string& t) { return !t.empty(); });
  EXPECT_EQ(state, "3: 上传成功");
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return script(web, "var i=document.getElementById('photo');i.complete&&i.naturalWidth>0") == "true"; },
      kBound));
  EXPECT_EQ(script(web, "document.getElementById('photo').src.indexOf('data:image/jpg;base64,')"), "0");
  EXPECT_EQ(script(web, "var i=document.getElementById('photo');i.naturalWidth+'x'+i.naturalHeight"), "120x160");

  ASSERT_EQ(servlet->uploads().size(), 1u);
  const auto upload = servlet->uploads().front();
  EXPECT_EQ(upload.funcNo, "501526");
  EXPECT_EQ(upload.field("user_id"), "10001");
  EXPECT_EQ(upload.field("img_type"), "3");
  EXPECT_EQ(upload.cookie("clientinfo"), "ios|3.1");
  EXPECT_EQ(upload.cookie("JSESSIONID"), "demo");
  EXPECT_EQ(upload.fileName, "10001_3.jpg");
  settle();
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  scrollTo(web, "photoState");
  snapshot("engine_open_photo_uploaded");
}

// The witness button opens the call screen over the page with the page's
// customer and branch; the screen joins the (loopback) queue with them.
TEST_F(BundlePagesInEngineAccount, TheWitnessButtonOpensTheCallScreenWithThePagesCustomer) {
  server = std::make_unique<demo::DemoHttpServer>("witness");
  auto servlet = demo::WitnessServlet::install(*server, "127.0.0.1:1");  // no call: no room server
  pf::HostTable::shared().set(demo::WitnessServlet::kHost, server->address());

  click(web, "视频见证");
  std::shared_ptr<VXChatControllerAC> call;
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] {
        return (call = std::dynamic_pointer_cast<VXChatControllerAC>(screen->presentedViewController())) != nullptr;
      },
      kBound));
  auto plugin = std::dynamic_pointer_cast<VideoWitnessPlugin>(screen->getCommandInstance("VideoWitness"));
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->mainCtl(), call);
  EXPECT_EQ(call->userId(), "10086");
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !server->requests().empty(); }, kBound));
  const auto join = server->requests().front();
  EXPECT_EQ(join.param("funcNo"), "501570");
  EXPECT_EQ(join.param("user_id"), "10086");
  EXPECT_EQ(join.param("nick_name"), "张三");
  EXPECT_EQ(join.param("org_id"), "91");
  settle();
  snapshot("engine_open_witness");
  // The page gets no plug-in result.
  EXPECT_EQ(answerText(web, "视频见证"), "");
}

}  // namespace account_periphery_in_engine_test
