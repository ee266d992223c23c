// The account page's location, certificate, photo and witness sections in
// the browser engine: each button's call goes through the page's script
// and the shell to its plug-in, and what the plug-in answers shows in the
// page. Servers are on loopback, named through the host table.
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/LocationService.h"
#include "platform/net/HostTable.h"
#include "platform/testing/LoopbackServer.h"
#include "platform/ui/ImagePickerController.h"
#include "tests/web_engine/EngineTestKit.h"
#include "tools/demo_server/CertAuthorityServlet.h"
#include "tools/demo_server/DemoHttpServer.h"
#include "tools/demo_server/ImageServlet.h"
#include "tools/demo_server/WitnessServlet.h"
#include "web/CarmeraPlugin.h"
#include "web/CertPlugins.h"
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
    waitForLoad(web, "document.querySelectorAll('#photo-section button').length === 3");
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
  // The page again, as a new load (its requests then follow a host table
  // changed since).
  void reloadPage() {
    script(web, "window.replaced = true");  // the document now goes
    web->loadRequest(pf::HttpRequest::get("file://" + screen->startPagePath()));
    waitForLoad(web, "!window.replaced && document.querySelectorAll('#photo-section button').length === 3");
  }
  // Presentations and dismissals slide to their end.
  void settle() { pf::RunLoop::main().advanceManualClock(*clock, clock->now() + 1); }
  // Made by the tests that need one; they outlive the screen, whose
  // plug-ins may still be talking to them.
  std::unique_ptr<demo::DemoHttpServer> server;
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<openCtl> screen;
  std::shared_ptr<pf::WebView> web;
};

// The page asks where the user is; the answer comes later, through the
// location helper's completions, into the page's getLocationInfo, beside
// the button. The place's names carry a blank, a quote and a backslash,
// which a page script literal must keep. Without a fix the page hears why.
TEST_F(BundlePagesInEngineAccount, TheLocationStepShowsThePlaceTheHelperFoundOrWhyNot) {
  MMLocationManager::resetShared();
  pf::LocationSource::reset();
  const pf::Coordinate where{22.5431, 114.0579};
  pf::LocationSource::setPlaces(
      {{where, {{"State", "广东 省"}, {"City", "深圳\"市\\"}, {"SubLocality", "福田区"}, {"Street", "深南大道"}}}});

  click(web, "获取位置");
  // The call ends at once with an empty result: the page waits.
  auto helper = MMLocationManager::shareLocation();
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return helper->mapView() && helper->mapView()->showsUserLocation(); },
                                           kBound));
  EXPECT_TRUE(logged("plugin - getLocationInfo.end"));
  EXPECT_EQ(answerText(web, "获取位置"), "正在定位…");

  pf::LocationSource::pushLocation(where);
  EXPECT_EQ(waitForAnswer(web, "获取位置"), "广东 省 深圳\"市\\（22.543100, 114.057900）");
  // A place was found, so locating stopped; the values are kept for the
  // next launch.
  EXPECT_FALSE(helper->mapView());
  EXPECT_EQ(helper->lastAddress(), "广东 省深圳\"市\\福田区深南大道");
  scrollTo(web, "location");
  snapshot("engine_open_location");

  // Nothing to locate with: after the wait for a first fix, why not.
  click(web, "获取位置");
  ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return helper->mapView() != nullptr; }, kBound));
  pf::RunLoop::main().advanceManualClock(*clock, clock->now() + pf::LocationService::kFirstFixSeconds);
  EXPECT_EQ(waitForAnswer(web, "获取位置"), "定位失败：暂时无法确定您的位置：本机没有位置来源");
  EXPECT_EQ(script(web, answerLineScript("获取位置") + ".className"), "answer bad");
  MMLocationManager::resetShared();
  pf::LocationSource::reset();
}

// A key and request made in the page, the certificate issued by the
// certification service (a loopback demo authority) and installed, the
// agreement signed, the signature checked by the service and by openssl,
// the state asked, the files cleared: each answer beside its button.
TEST_F(BundlePagesInEngineAccount, TheCertificateStepsRequestInstallSignVerifyAndClear) {
  server = std::make_unique<demo::DemoHttpServer>("ca");
  auto authority = demo::CertAuthorityServlet::install(*server);
  pf::HostTable::shared().set(demo::CertAuthorityServlet::kHost, server->address());
  reloadPage();
  const std::string user = "10001";

  EXPECT_EQ(press(web, "安装证书"), "请先生成证书请求");
  EXPECT_EQ(press(web, "签署协议"), "签名失败：没有可用的证书，请先安装证书");
  const std::string created = press(web, "生成证书请求");
  const std::string pkcs10 = script(web, "cert.request");
  ASSERT_FALSE(pkcs10.empty());
  EXPECT_EQ(created, "证书请求已生成（" + std::to_string(pkcs10.size()) + " 个字符）查看请求" + pkcs10);
  // The whole request is there to see: nothing cuts the line.
  EXPECT_EQ(script(web, "getComputedStyle(" + answerLineScript("生成证书请求") + ").overflow"), "visible");

  EXPECT_EQ(press(web, "安装证书"), "证书已安装，签发给客户 " + user);
  EXPECT_EQ(server->lastRequest().param("funcNo"), "501560");
  EXPECT_EQ(server->lastRequest().param("pkcs10"), pkcs10);
  EXPECT_EQ(press(web, "证书状态"), "本机已安装证书");
  const std::string signedAnswer = press(web, "签署协议");
  const std::string signature = script(web, "cert.signature");
  ASSERT_FALSE(signature.empty());
  EXPECT_EQ(signedAnswer, "已签署《证券账户开户协议》（签名 " + std::to_string(signature.size()) + " 个字符）");
  EXPECT_EQ(press(web, "验证签名"), "签名有效，签署人为客户 " + user);

  // openssl agrees, against the authority's root.
  const std::string tmp = pf::Folders::tmp();
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "sig.der"), certtest::unbase64(signature)));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "content.txt"), script(web, "AGREEMENT")));
  ASSERT_TRUE(files::atomicWrite(files::join(tmp, "ca.pem"), authority->rootPem()));
  auto verify =
      certtest::run("openssl cms -verify -binary -inform DER -in '" + files::join(tmp, "sig.der") + "' -CAfile '" +
                    files::join(tmp, "ca.pem") + "' -out /dev/null -content '" + files::join(tmp, "content.txt") + "'");
  EXPECT_EQ(verify.status, 0) << verify.output;
  scrollTo(web, "cert");
  snapshot("engine_open_certificate_signed");

  // Cleared: the state says so, the answers it made untrue are gone, and
  // nothing signs any more.
  EXPECT_EQ(press(web, "清除证书"), "证书已清除");
  for (const char* untrue : {"安装证书", "签署协议", "验证签名", "证书状态"})
    EXPECT_EQ(answerText(web, untrue), "") << untrue;
  EXPECT_FALSE(files::exists(files::join(files::join(pf::Folders::documents(), user), "pri.key")));
  EXPECT_EQ(press(web, "证书状态"), "本机没有可用的证书");
  EXPECT_EQ(press(web, "签署协议"), "签名失败：没有可用的证书，请先安装证书");
  EXPECT_EQ(press(web, "验证签名"), "请先签署协议");
  snapshot("engine_open_certificate_cleared");

  // Installed again: what the clear, the last look and the failed
  // signature said goes.
  press(web, "生成证书请求");
  EXPECT_EQ(press(web, "安装证书"), "证书已安装，签发给客户 " + user);
  for (const char* untrue : {"清除证书", "证书状态", "签署协议"}) EXPECT_EQ(answerText(web, untrue), "") << untrue;

  // A service that does not answer: the install says why.
  pf::HostTable::shared().set(demo::CertAuthorityServlet::kHost, "127.0.0.1:1");
  reloadPage();
  press(web, "生成证书请求");
  EXPECT_EQ(press(web, "安装证书"), "证书申请失败：无法连接服务器");

  // A service that takes the request and never answers: once the page's
  // time-out (made short here) has passed, the install says the same.
  pf::testing::LoopbackServer silent;
  silent.on("/servlet/json", pf::testing::LoopbackReply::text("{}").delayed(600));
  pf::HostTable::shared().set(demo::CertAuthorityServlet::kHost, "127.0.0.1:" + std::to_string(silent.port()));
  reloadPage();
  press(web, "生成证书请求");
  script(web, "SERVLET_TIMEOUT_MS = 300");
  EXPECT_EQ(press(web, "安装证书"), "证书申请失败：无法连接服务器");
  EXPECT_EQ(silent.requestCount(), 1u);
}

// A request removes the installed certificate before it makes the new key:
// one that then fails leaves no certificate either, and the page takes
// back the install and asks for a new request.
TEST_F(BundlePagesInEngineAccount, ARequestThatFailsTakesBackTheInstalledCertificate) {
  server = std::make_unique<demo::DemoHttpServer>("ca");
  auto authority = demo::CertAuthorityServlet::install(*server);
  pf::HostTable::shared().set(demo::CertAuthorityServlet::kHost, server->address());
  reloadPage();
  const std::string folder = files::join(pf::Folders::documents(), "10001");

  press(web, "生成证书请求");
  ASSERT_EQ(press(web, "安装证书"), "证书已安装，签发给客户 10001");
  ASSERT_EQ(press(web, "证书状态"), "本机已安装证书");
  // A folder where the new key would go: the request cannot be written.
  ASSERT_TRUE(files::remove(files::join(folder, "pri.key")));
  ASSERT_TRUE(files::makeDirs(files::join(folder, "pri.key")));
  EXPECT_EQ(press(web, "生成证书请求"),
            "生成证书请求失败：" + CreateKeyPlugin::failure(VXCertLib::kCreateReadBackFailed));
  EXPECT_EQ(answerText(web, "安装证书"), "原证书已随新请求作废，请重新生成证书请求");
  EXPECT_EQ(answerText(web, "证书状态"), "");
  EXPECT_FALSE(files::exists(files::join(folder, "cert00.cer")));
  EXPECT_EQ(press(web, "证书状态"), "本机没有可用的证书");
  EXPECT_EQ(press(web, "签署协议"), "签名失败：没有可用的证书，请先安装证书");
  EXPECT_EQ(press(web, "安装证书"), "请先生成证书请求");
}

// Each answer stands beside the button that asked, the only answer shown,
// on the button's own line.
TEST_F(BundlePagesInEngineAccount, EachAnswerStandsBesideTheButtonThatAsked) {
  for (const std::string button : {"应用版本", "签署协议", "生成证书请求", "网络可用"}) {
    SCOPED_TRACE(button);
    script(web, "[].forEach.call(document.querySelectorAll('.answer'),function(e){e.textContent='';})");
    EXPECT_FALSE(press(web, button).empty());
    EXPECT_EQ(script(web,
                     "[].filter.call(document.querySelectorAll('.answer'),function(e){return e.textContent;})"
                     ".length"),
              "1");
    // The answer starts on the button's line, to its right.
    const std::string beside = script(web,
                                      "(function(b,l){var r=b.getBoundingClientRect(),a=l.getBoundingClientRect();"
                                      "return a.left>=r.right&&a.top<r.bottom&&a.top>=r.top-4;})(" +
                                          buttonScript(button) + "," + answerLineScript(button) + ")");
    EXPECT_EQ(beside, "true");
  }
  scrollTo(web, "cert");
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

  EXPECT_EQ(answerText(web, "拍摄头像"), "请拍摄");
  tapId("imagePicker.shutter");
  EXPECT_EQ(waitForAnswer(web, "拍摄头像"), "上传成功");
  // The preview stands in the answer of the photo it shows.
  const std::string preview = "var i=" + answerLineScript("拍摄头像") + ".querySelector('img.photo');";
  ASSERT_TRUE(pf::RunLoop::main().runUntil(
      [&] { return script(web, preview + "i.complete&&i.naturalWidth>0") == "true"; }, kBound));
  EXPECT_EQ(script(web, preview + "i.src.indexOf('data:image/jpg;base64,')"), "0");
  EXPECT_EQ(script(web, preview + "i.naturalWidth+'x'+i.naturalHeight"), "120x160");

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
  scrollTo(web, "photo-section");
  snapshot("engine_open_photo_uploaded");
}

// The witness button opens the call screen over the page with the page's
// customer and branch; the screen joins the (loopback) queue with them.
TEST_F(BundlePagesInEngineAccount, TheWitnessButtonOpensTheCallScreenWithThePagesCustomer) {
  server = std::make_unique<demo::DemoHttpServer>("witness");
  auto servlet = demo::WitnessServlet::install(*server, "127.0.0.1:1");  // no call: no room server
  pf::HostTable::shared().set(demo::WitnessServlet::kHost, server->address());

  click(web, "开始视频见证");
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
  // No plug-in result: the page waits for the witness to end.
  EXPECT_EQ(answerText(web, "开始视频见证"), "视频见证进行中…");
}

}  // namespace account_periphery_in_engine_test
